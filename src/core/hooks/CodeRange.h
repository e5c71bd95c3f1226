// The image of a mod library about to be freed. Whatever routine lies inside it must not be
// called afterwards, so every list that keeps a mod's routine withdraws the entries whose
// routine it holds, whichever handle they were registered with.
#pragma once

#include <cstdint>

struct CodeRange {
    uintptr_t begin = 0;  // the image's first byte
    uintptr_t end = 0;    // one past its last

    // Whether a routine (or any address) lies inside the image.
    template <typename Routine>
    bool Holds(Routine routine) const {
        const auto address = reinterpret_cast<uintptr_t>(routine);
        return address >= begin && address < end;
    }
};
