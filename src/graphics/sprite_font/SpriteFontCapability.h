// The "sprite_font" capability: the SpriteFontInterface table through which mods make fonts
// of their own from their textures or take the game's named fonts, queue texts drawn once a
// frame on the 640 x 480 virtual screen, and make a game font draw with one of theirs. A
// mod's fonts, texts and draw-overs go when it unloads; the game's fonts get their own data
// back at the latest at shutdown.
#pragma once

#include "SpriteFontGame.h"
#include "api/OxelHost.h"

namespace SpriteFontCapability {

// The install of "sprite_font": needs Font_Draw, Font_Measure and the 2-D phase's detour.
// With render installed the texts are drawn from its before-present list, else after the
// game's 2-D phase. INFO "Sprite font interface installed".
bool Install();
// Shutdown: the draw-overs undone, the lists emptied, the hook removed, the table zeroed.
void Uninstall();
// A mod's unload: its queued texts, its draw-overs, then its fonts.
void DropMod(ModHandle& handle);

// The first game font whose name equals the text exactly, or null.
SpriteFontGame::GameFont* FindGameFont(const char* name);
// Draws the queued texts and empties the queue.
void FlushText();

const ::SpriteFontInterface& Table();

}  // namespace SpriteFontCapability
