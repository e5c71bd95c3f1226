// The committed-memory tests every pointer from a mod or a game record passes: the platform's
// one query, a single VirtualQuery on Windows and a probe per page in the test build. A text
// is probed a page at a time, so no byte past its zero is ever asked about.
#include <cstdint>
#include <cstring>

#include "core/Api.h"
#include "platform/Platform.h"

namespace {

// The smallest page any target has: a range inside one such page is in one system page.
constexpr uintptr_t kPage = 0x1000;

}  // namespace

namespace Api {

bool IsCommitted(const void* address, size_t length) {
    return Platform::IsCommittedRange(address, length);
}

bool IsCommittedText(const char* text, size_t limit, size_t& length) {
    if (text == nullptr) return false;
    size_t scanned = 0;
    while (scanned < limit) {
        const char* chunk = text + scanned;
        const uintptr_t address = reinterpret_cast<uintptr_t>(chunk);
        size_t size = kPage - (address & (kPage - 1));
        if (size > limit - scanned) size = limit - scanned;
        if (!IsCommitted(chunk, size)) return false;
        if (const void* zero = std::memchr(chunk, 0, size)) {
            length = scanned + static_cast<size_t>(static_cast<const char*>(zero) - chunk);
            return true;
        }
        scanned += size;
    }
    return false;
}

}  // namespace Api
