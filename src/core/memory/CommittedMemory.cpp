// The committed-memory tests every pointer from a mod or a game record passes: the platform's
// one query, a single VirtualQuery on Windows and a probe per page in the test build. A text
// is probed a page at a time by ModText, so no byte past its zero is ever asked about.
#include <cstdint>
#include <string_view>

#include "core/memory/CommittedMemory.h"
#include "core/text/ModText.h"
#include "platform/Platform.h"

namespace Memory {

bool IsCommitted(const void* address, size_t length) {
    return Platform::IsCommittedRange(address, length);
}

bool IsCommittedArray(const void* address, int64_t count, size_t size) {
    if (count < 1) return false;
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    if (size != 0 && bytes / size != static_cast<uint64_t>(count)) return false;
    return bytes <= SIZE_MAX && IsCommitted(address, static_cast<size_t>(bytes));
}

bool IsCommittedText(const char* text, size_t limit, size_t& length) {
    std::string_view read;
    if (limit == 0 || ModText::Read(text, limit - 1, read) != ModText::Status::Read) return false;
    length = read.size();
    return true;
}

}  // namespace Memory
