// What the mod screen's parts share: its state between frames and during one draw. Private to
// the ModScreen files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/shared/VirtualScreen.h"

struct GameTexture;
struct ModManifest;

namespace ModScreen {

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

struct State {
    bool open = false;
    int selected = 0;
    int hovered = -1;
    bool byteSaved = false;
    uint8_t savedByte = 0;
    // One entry per mod ever asked, a failed load kept as null.
    std::vector<std::pair<std::string, GameTexture*>> icons;
    // During a draw only.
    void* device = nullptr;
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

// The text (ModScreenText.cpp).
bool FontLoaded();
float GlyphHeight();
// A text's width in units at that scale; 0 without the font.
float TextWidth(const char* text, float scale);
void DrawCentred(uint32_t colour, const std::string& text, float x, float y, float scale);
void DrawTile(const ModManifest& manifest, int index, float x, float y, bool hasIcon);
void DrawDetails(const ModManifest& manifest);

}  // namespace ModScreen
