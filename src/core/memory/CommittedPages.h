// The pages one call has already found committed, so that a later pointer of the same call
// that lies within one of them costs no second query: a mod's key built on its stack beside
// the value it passes, or a key and a text that are both constants of the mod. Kept for one
// call only; memory found committed then may be released before the next. A walk over a list
// of game records keeps a wider one for the walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/CommittedMemory.h"

template <size_t Capacity>
class BasicCommittedPages {
public:
    // Committed memory is handed out in whole pages on every system the loader runs on.
    static constexpr uintptr_t kPage = 4096;

    // Memory::IsCommitted, answered from the pages known when the range lies within one of them.
    bool Check(const void* address, size_t length) {
        const auto start = reinterpret_cast<uintptr_t>(address);
        const bool onePage = address != nullptr && length != 0 && length <= kPage &&
                             start / kPage == (start + length - 1) / kPage;
        if (onePage) {
            for (size_t i = 0; i < count_; ++i) {
                if (pages_[i] == start / kPage) return true;
            }
        }
        if (!Memory::IsCommitted(address, length)) return false;
        if (onePage && count_ < Capacity) pages_[count_++] = start / kPage;
        return true;
    }

private:
    uintptr_t pages_[Capacity] = {};
    size_t count_ = 0;
};

using CommittedPages = BasicCommittedPages<4>;
