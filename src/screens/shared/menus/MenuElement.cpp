// Element kinds by block size and the element layout. The allocator's header sits 280 bytes
// before every block it hands out, its mark first and the block's size 8 bytes further on;
// the header is read only when it is there to be read.
#include "MenuElement.h"

#include <cstring>

#include "core/memory/CommittedMemory.h"

namespace MenuElement {

namespace {

// Tells an element's kind from its allocator header and computes its rectangle. Layout and
// LayoutLogo each turn the anchor and a size into four edges, then hand them to SetRectAndCentre,
// which stores rectangle and centre together; Width and Height read the stored rectangle back.
constexpr uint32_t kMarkDistance = 280;
constexpr uint32_t kSizeDistance = 272;
constexpr uint16_t kBlockMark = 0xAFAF;

struct SizeKind {
    uint32_t size;
    uint32_t kind;
};

// The first entry of equal size wins, so each size must stay unique for its kind to be found.
constexpr SizeKind kBlockSizes[] = {
    {1988, kItem},         {1904, kLogo},   {2488, kTextButton}, {2012, kImageButton},
    {3028, kHotkeyButton}, {8992, kCastleButton}, {2220, kList}, {1928, kSlider},
    {160, kTable},
};

constexpr uint32_t kAlignCentreX = 0x4;
constexpr uint32_t kAlignRight = 0x2;
constexpr uint32_t kAlignCentreY = 0x20;
constexpr uint32_t kAlignBottom = 0x8;

// Copies bytes instead of casting the pointer, so the offset need not be aligned for a float.
float FloatAt(const uint8_t* element, uint32_t offset) {
    float value;
    std::memcpy(&value, element + offset, sizeof value);
    return value;
}

void StoreFloats(uint8_t* element, uint32_t offset, const float* values, size_t count) {
    std::memcpy(element + offset, values, count * sizeof(float));
}

// One axis of the rectangle: centred on the anchor, ending at it, or starting at it.
void Span(float at, float size, bool centred, bool ending, float& low, float& high) {
    // Centring is tested first and wins when both flags are set. For an anchor at 100 and size 40
    // the span is 80 to 120 centred, 60 to 100 ending and 100 to 140 starting.
    if (centred) {
        low = at - size / 2;
        high = at + size / 2;
    } else if (ending) {
        low = at - size;
        high = at;
    } else {
        low = at;
        high = at + size;
    }
}

}  // namespace

// Edges come in the order low x, low y, high x, high y: {10, 20, 50, 40} gives the centre (30,
// 30). Writing both here keeps the centre in step with the rectangle.
void SetRectAndCentre(uint8_t* element, const float (&rect)[4]) {
    StoreFloats(element, kRectOffset, rect, 4);
    const float centre[2] = {(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2};
    StoreFloats(element, kCentreOffset, centre, 2);
}

uint32_t KindFromBlock(const uint8_t* element) {
    const uint8_t* header = element - kMarkDistance;
    // An address below 280 has no room for a header, and the subtraction would wrap round. The
    // range checked ends at the element, so it holds both the mark and the size word.
    if (element == nullptr || reinterpret_cast<uintptr_t>(element) < kMarkDistance ||
        !Memory::IsCommitted(header, kMarkDistance)) {
        return kUnknown;
    }
    uint16_t mark;
    std::memcpy(&mark, header, sizeof mark);
    // Without the mark, the bytes 8 further on need not be a size, and a chance match would give a
    // wrong kind.
    if (mark != kBlockMark) return kUnknown;
    uint32_t size;
    std::memcpy(&size, element - kSizeDistance, sizeof size);
    for (const SizeKind& entry : kBlockSizes) {
        if (entry.size == size) return entry.kind;
    }
    return kUnknown;
}

// Takes the size from the caller and the anchor and flags from the element. Flags 0x24 centre both
// axes: anchor (100, 50) with size 40 by 20 gives {80, 40, 120, 60}. The element's memory is not
// checked here, so the caller must pass a readable and writable one.
void Layout(uint8_t* element, float width, float height) {
    const float x = FloatAt(element, kAnchorOffset);
    const float y = FloatAt(element, kAnchorOffset + 4);
    uint32_t flags;
    std::memcpy(&flags, element + kAlignOffset, sizeof flags);
    float rect[4];
    Span(x, width, (flags & kAlignCentreX) != 0, (flags & kAlignRight) != 0, rect[0], rect[2]);
    Span(y, height, (flags & kAlignCentreY) != 0, (flags & kAlignBottom) != 0, rect[1], rect[3]);
    SetRectAndCentre(element, rect);
}

// Ignores the alignment flags and takes the size from the element itself. The anchor is the low x
// and high y corner: (10, 100) with size 30 by 20 gives {10, 80, 40, 100}, stored as the caption
// rectangle too.
void LayoutLogo(uint8_t* element) {
    const float x = FloatAt(element, kAnchorOffset);
    const float y = FloatAt(element, kAnchorOffset + 4);
    const float width = FloatAt(element, kLogoSizeOffset);
    const float height = FloatAt(element, kLogoSizeOffset + 4);
    const float rect[4] = {x, y - height, x + width, y};
    StoreFloats(element, kCaptionRectOffset, rect, 4);
    SetRectAndCentre(element, rect);
}

// Derived from the stored rectangle, so it reflects the last layout and not a size set since.
float Width(const uint8_t* element) {
    return FloatAt(element, kRectOffset + 8) - FloatAt(element, kRectOffset);
}

float Height(const uint8_t* element) {
    return FloatAt(element, kRectOffset + 12) - FloatAt(element, kRectOffset + 4);
}

}  // namespace MenuElement
