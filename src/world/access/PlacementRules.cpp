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

int32_t SavedSizeOf(uint32_t placementClass) {
    switch (placementClass) {
        case 2:  // door: its 12 bytes at +4
            return 12;
        case 9:   // bonus: its byte at +4
        case 10:  // monster: its live byte at +0x54
        case 11:  // note: its byte at +4
            return 1;
        default:
            return 0;
    }
}

}  // namespace PlacementRules
