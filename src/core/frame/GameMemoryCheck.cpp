#include "core/frame/GameMemoryCheck.h"

#include "core/frame/CheckedThisFrame.h"

namespace GameMemoryCheck {

namespace {

// Direct-mapped: two addresses that share a line take turns, each still checked at most once a
// frame while the other is not asked about in between.
constexpr uintptr_t kLines = 64;
CheckedThisFrame lines[kLines];

}  // namespace

bool Readable(uintptr_t address, size_t size) {
    return lines[(address >> 4) % kLines].Check(reinterpret_cast<const void*>(address), size);
}

}  // namespace GameMemoryCheck
