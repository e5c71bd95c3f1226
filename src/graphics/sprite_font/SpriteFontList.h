// The sprite fonts the mods hold and the game fonts they draw over. A font is either a mod's
// own, whose data (in the game's layout) the loader keeps and whose glyphs name the textures
// the mod cut them from, or a wrapper of a game font's data. Glyph textures are checked
// against the game's texture list again before the game reads the font (Refresh), so a
// texture released since is never handed to it. A draw-over points a game font's record at
// a font's data and keeps the pointer it held.
// Invariant: no game font is left pointing at the data of a font that is gone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SpriteFontGame.h"
#include "api/OxelHost.h"

namespace SpriteFontList {

using SpriteFontGame::FontData;

struct ModFont {
    ModHandle* owner = nullptr;
    std::string name;
    uint32_t id = 0;
    FontData* gameData = nullptr;       // a wrapped game font's data; null for an own font
    std::unique_ptr<FontData> own;      // an own font's data
    std::vector<GameTexture*> textures; // the glyphs' distinct textures, in order of first use
    std::array<GameTexture*, 256> glyphTextures{};  // as the mod gave them
    std::vector<GameTexture*> live;     // what the data's texture array holds
    bool glyphsMatchLive = false;       // the glyphs' textures are those of live, as refreshed
    bool lineHeightFixed = false;

    FontData* Data() const { return gameData != nullptr ? gameData : own.get(); }
    bool Own() const { return gameData == nullptr; }
};

// A font of any mod, or null.
ModFont* Find(uint32_t id);
// The owner's own font (not a wrapper) with that id, or null.
ModFont* FindOwn(const ModHandle* owner, uint32_t id);

// A new own font: zero glyphs, first word 0x5555, line height 0, not fixed. Its id.
uint32_t Create(ModHandle* owner, const std::string& name);
// The owner's wrapper of that game font data, made when it has none. Its id.
uint32_t Wrap(ModHandle* owner, const std::string& name, FontData* gameData);
// Draw-overs of any mod that point a game font at the font's data are undone first; the
// font's queued texts go with it. False when there is no such font.
bool Destroy(uint32_t id);

// Glyph c of an own font cut from the texture's rectangle (pixels, rows from the top); the
// texture's size in pixels is given. The line height follows unless it was fixed.
void SetGlyph(ModFont& font, unsigned char c, GameTexture* texture, int32_t textureWidth,
              int32_t textureHeight, float x, float y, float width, float height, int32_t a,
              int32_t b);
void SetLineHeight(ModFont& font, float height);
// An own font's glyphs and texture array set to the textures that are still the game's.
void Refresh(ModFont& font);
void RefreshAll();

// Whether some mod draws over the game font of that name.
bool DrawnOver(const std::string& gameFontName);
// The game font's data as it was before any draw-over of it, or null with no draw-over.
FontData* DataBeforeDrawOver(const std::string& gameFontName);
// Points the game font at the data; the first draw-over of a name keeps what it held.
// False when the game has no such font or its record cannot be written.
bool BeginDrawOver(ModHandle* owner, const std::string& gameFontName, FontData* data);
// The owner's draw-over of that name undone; false when it has none.
bool StopDrawOver(const ModHandle* owner, const std::string& gameFontName);
// Every draw-over whose game font now points at the data is undone.
void UndoDrawOversOf(const FontData* data);

// A mod's unload: its draw-overs undone, then its fonts destroyed.
void DropMod(const ModHandle* owner);
// Shutdown: every draw-over undone, every font forgotten. The id counter goes on.
void Clear();

size_t FontCount();
size_t DrawOverCount();

}  // namespace SpriteFontList
