// What the mod screen's parts share: its state between frames and during one draw. Private to
// the ModScreen files.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ModScreenFont.h"
#include "graphics/shared/VirtualScreen.h"

struct GameTexture;
struct ModManifest;

namespace ModScreenCapability {

// The keys polled for their edges, as GetAsyncKeyState numbers them.
enum Key : int {
    kF10,
    kEscape,
    kLeft,
    kRight,
    kUp,
    kDown,
    kReturn,
    kSpace,
    kPageUp,
    kPageDown,
    kLeftButton,
    kKeyCount
};
constexpr int kVirtualKeys[kKeyCount] = {0x79, 0x1B, 0x25, 0x27, 0x26, 0x28,
                                         0x0D, 0x20, 0x21, 0x22, 0x01};

// The game's byte the screen holds at 1 while open, at the preferred base.
constexpr uintptr_t kHeldByteAddress = 0x680681;

// One text of the page as laid out: where it goes in units, y from the top.
struct PlacedText {
    uint32_t colour;  // ARGB
    std::string text;
    float x, y, scale;
};

// What a page's texts are laid out from. A manifest's own fields stay as they are while the
// mods discovered at boot are listed, so a tile is told by its index, its state and whether
// its icon shows; the details by the selection, its switch and its failure text.
struct PageShows {
    const void* font = nullptr;
    const void* textures = nullptr;
    float glyphHeight = 0;
    const ModManifest* mods = nullptr;
    size_t count = 0;
    int selected = -1;
    bool selectedOn = false;
    uint8_t tiles[6] = {};  // ModState * 2 + icon shown, per tile of the page
    std::string failure;

    bool operator==(const PageShows& o) const;
    bool operator!=(const PageShows& o) const { return !(*this == o); }
};

struct State {
    bool open = false;
    int selected = 0;
    int hovered = -1;
    bool byteSaved = false;
    uint8_t savedByte = 0;
    // One entry per mod ever asked, a failed load kept as null.
    std::vector<std::pair<std::string, GameTexture*>> icons;
    // The page's texts as last laid out, and what they were laid out from: wrapping and
    // measuring are done again only when that changes.
    std::vector<PlacedText> texts;
    PageShows laidOutFrom;
    // Texts' widths at the font's own size, as the font measured them: a move of the selection
    // lays the page out again, mostly from texts measured before. Kept for one loaded font
    // (its record and texture list) and one opening of the screen.
    std::unordered_map<std::string, float> widths;
    const void* widthsFont = nullptr;
    const void* widthsTextures = nullptr;
    // During a draw only; the font is checked once for it.
    void* device = nullptr;
    ModScreenFont::Checked font;
    VirtualScreen screen;
    bool wasDown[kKeyCount] = {};
};
State& Screen();

// The held byte where the game has it, or null.
uint8_t* HeldByte();

// The drawing, in 640 x 480 units with y from the top (ModScreenDraw.cpp).
void Begin2D(void* renderer);
void DrawRect(uint32_t colour, float x, float y, float w, float h);
// The icon bound through the renderer and drawn as a white quad; false when it has no
// device texture (any more).
bool DrawIcon(void* renderer, GameTexture* icon, float x, float y);
// Stage 0 switched to the texture times the diffuse colour, for the text.
void TextStage();
// Every cached icon given back to the game, the cache emptied.
void ReleaseIcons();

// The text (ModScreenText.cpp). Laying out places texts on the page (texts); drawing draws
// what was placed, each frame, with the frame's font.
bool FontLoaded();
float GlyphHeight();
// A text's width in units at that scale; 0 without the font.
float TextWidth(const char* text, float scale);
// Text on the page being laid out, y from the top; nothing without the font.
void PlaceText(uint32_t colour, const std::string& text, float x, float y, float scale);
void PlaceCentred(uint32_t colour, const std::string& text, float x, float y, float scale);
void PlaceTile(const ModManifest& manifest, int index, float x, float y, bool hasIcon);
void PlaceDetails(const ModManifest& manifest);
// The placed texts through the game's font routine.
void DrawPlaced();

}  // namespace ModScreenCapability
