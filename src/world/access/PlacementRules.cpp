/*
 * A bounded byte scan and two class lookups, with which World names placements and finds their
 * saved bytes.
 */
#include "world/access/PlacementRules.h"

namespace PlacementRules {

bool IsName(const char* text) {
    for (size_t i = 0; i < kNameSpan; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) return i >= 2;
        if (c < 0x20 || c > 0x7E) return false;
    }
    return false;
}

namespace {

constexpr uint32_t kDoor = 2;
constexpr uint32_t kBonus = 9;
constexpr uint32_t kMonster = 10;
constexpr uint32_t kNote = 11;

}  // namespace

// Locate sums these: after a door and a monster the next part starts at 12 + 1 = 13.
int32_t SavedSizeOf(uint32_t placementClass) {
    switch (placementClass) {
        case kDoor:
            return 12;
        case kBonus:
        case kMonster:
        case kNote:
            return 1;
        default:
            return 0;
    }
}

// A class given a size above needs its case here too, or World::SavedPartOf would answer the
// placement's start.
uint32_t SavedOffsetOf(uint32_t placementClass) {
    switch (placementClass) {
        case kDoor:
        case kBonus:
        case kNote:
            return 4;
        case kMonster:
            return 0x54;
        default:
            return 0;
    }
}

}  // namespace PlacementRules
