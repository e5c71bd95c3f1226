// What the loader knows of one game menu element by itself: its kind, told by the size of
// the tracked-allocator block it lives in, and the game's layout of its rectangle from an
// anchor, alignment flags and a size.
#pragma once

#include <cstdint>

namespace MenuElement {

// Element kinds; 10 to 12 are records of a menu's arrays, known only from where they lie.
enum Kind : uint32_t {
    kUnknown = 0,
    kItem = 1,
    kLogo = 2,
    kTextButton = 3,
    kImageButton = 4,
    kHotkeyButton = 5,
    kCastleButton = 6,
    kList = 7,
    kSlider = 8,
    kTable = 9,
    kImage = 10,
    kAnimatedImage = 11,
    kStaticText = 12,
};

// Offsets of the fields the layout works on.
constexpr uint32_t kRectOffset = 660;          // left, top, right, bottom
constexpr uint32_t kCaptionRectOffset = 676;   // four floats
constexpr uint32_t kAnchorOffset = 1464;       // x, y
constexpr uint32_t kCentreOffset = 1472;       // x, y
constexpr uint32_t kAlignOffset = 1480;        // flags
constexpr uint32_t kLogoSizeOffset = 1896;     // width, height

// The kind of an element from the tracked allocator's header in front of it: 0 without the
// allocator's mark or for a block size of no element kind.
uint32_t KindFromBlock(const uint8_t* element);

// Stores the rectangle and its centre.
void SetRectAndCentre(uint8_t* element, const float (&rect)[4]);
// Lays the rectangle out around the anchor by the alignment flags, then the centre.
void Layout(uint8_t* element, float width, float height);
// A logo's rectangle, also stored as its caption rectangle: from the anchor up by the logo's
// height, right by its width.
void LayoutLogo(uint8_t* element);

// Rectangle width and height.
float Width(const uint8_t* element);
float Height(const uint8_t* element);

}  // namespace MenuElement
