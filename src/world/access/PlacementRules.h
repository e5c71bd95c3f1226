// The rules that read a placement without touching memory: which bytes are a printable name,
// and where a placement's saved part lies among the room's. Free of the game and the OS, so
// they are tested and timed on their own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace PlacementRules {

// The longest name a placement holds, its terminator included.
constexpr size_t kNameSpan = 64;

// True when the kNameSpan bytes at text hold a name: printable characters (0x20..0x7E), at
// least two of them, ended by a 0. A 0 before the second character or 64 characters without
// one are no name.
bool IsName(const char* text);

// The bytes the game keeps in a save for a placement of that class: a door 12, a bonus, a
// monster or a note 1, anything else (class 0 included: no placement) nothing.
int32_t SavedSizeOf(uint32_t placementClass);
// Where that saved part starts in the placement: a door's three words and a bonus's or note's
// byte at +4, a monster's live byte at +0x54; 0 for a class that keeps nothing.
uint32_t SavedOffsetOf(uint32_t placementClass);

struct SaveSpan {
    int32_t offset = 0;
    int32_t size = 0;
    uint32_t placementClass = 0;
    bool found = false;  // n lies below the count
};

// Where placement n's saved part lies among count placements, classAt(i) being the class of
// placement i (0 when there is none): the sum of the saved sizes of those before it.
template <typename ClassAt>
SaveSpan Locate(int32_t count, int32_t n, ClassAt&& classAt) {
    SaveSpan span;
    if (n < 0) return span;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t placementClass = classAt(i);
        const int32_t size = SavedSizeOf(placementClass);
        if (i == n) {
            span.size = size;
            span.placementClass = placementClass;
            span.found = true;
            return span;
        }
        span.offset += size;
    }
    span.offset = 0;
    return span;
}

}  // namespace PlacementRules
