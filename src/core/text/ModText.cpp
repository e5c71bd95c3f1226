// Reading a mod's text page by page: each page is checked before it is searched for the
// text's zero, so a text that ends one byte before uncommitted memory is read whole and one
// that runs into it is refused.
#include "core/text/ModText.h"

#include <cstdint>
#include <cstring>

#include "core/memory/CommittedPages.h"
#include "core/text/PlainText.h"

namespace {

constexpr uintptr_t kPage = CommittedPages::kPage;

// Looks for the text's zero in its first budget bytes, each page checked before it is
// searched; TooLong when those bytes hold none.
ModText::Status Search(const char* text, size_t budget, std::string_view& out,
                       CommittedPages& pages) {
    using ModText::Status;
    out = {};
    if (text == nullptr) return Status::Null;
    size_t searched = 0;
    while (searched < budget) {
        const char* from = text + searched;
        const uintptr_t address = reinterpret_cast<uintptr_t>(from);
        size_t span = static_cast<size_t>(kPage - address % kPage);
        if (span > budget - searched) span = budget - searched;
        if (!pages.Check(from, span)) return Status::Unreadable;
        if (const void* zero = std::memchr(from, 0, span)) {
            out = std::string_view(text, static_cast<size_t>(static_cast<const char*>(zero) - text));
            return Status::Read;
        }
        searched += span;
    }
    return Status::TooLong;
}

}  // namespace

namespace ModText {

Status Read(const char* text, size_t limit, std::string_view& out) {
    CommittedPages pages;
    return Read(text, limit, out, pages);
}

Status Read(const char* text, size_t limit, std::string_view& out, CommittedPages& pages) {
    return Search(text, limit == SIZE_MAX ? limit : limit + 1, out, pages);
}

Status ReadAtMost(const char* text, size_t limit, std::string_view& out) {
    CommittedPages pages;
    const Status status = Search(text, limit, out, pages);
    if (status != Status::TooLong) return status;
    out = std::string_view(text, limit);
    return Status::Read;
}

bool ReadPlain(const char* text, size_t limit, std::string_view& out) {
    return Read(text, limit, out) == Status::Read && PlainText::IsPlain(out);
}

}  // namespace ModText
