// The mods' brushes: objects of the game's brush class (GameBrush) whose nine-slot class
// table is the loader's, so the game draws, paints and writes them through the mod's handlers.
// Each sits in one group's list, in the order added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "progress/level_editor/EditorGame.h"

struct ModHandle;

namespace ModBrushes {

struct ModBrush {
    ModHandle* owner = nullptr;
    int32_t id = 0;
    int32_t group = 0;
    EditorGame::GameBrush* object = nullptr;
    std::string name;
    BrushDrawFunction draw = nullptr;
    BrushPaintFunction paint = nullptr;
    BrushWriteFunction write = nullptr;
    GameTexture* texture = nullptr;
    void* user = nullptr;
};

struct Made {
    ModHandle* owner;
    std::string label;
    GameTexture* texture;
    uint8_t paintCharacter;
    uint8_t paletteCharacter;
    int32_t group;
    BrushDrawFunction draw;
    BrushPaintFunction paint;
    void* user;
    int32_t mask;
    int32_t blockId;
    BrushWriteFunction write;
};

// A new brush (not yet in any group list); its id.
ModBrush& Add(const Made& made);
// The brush whose object this is, or null for a game brush.
ModBrush* Of(const EditorGame::GameBrush* object);
ModBrush* Find(const ModHandle* owner, int32_t id);
const std::vector<ModBrush*>& All();
// Takes the brush out of its group's list, brings the group in line and drops it.
void Remove(ModBrush* brush);
// Every brush of the group, whoever added it (the group's list goes with the group).
void DropGroup(int32_t group);
void RenumberGroup(int32_t from, int32_t to);
void DropMod(const ModHandle* owner);
// Brushes whose handlers lie in a library being freed.
void DropCode(const CodeRange& code);
// Shutdown: every brush object destroyed (the groups were restored before).
void Forget();

// Whether the brush draws anything: a draw handler or a texture.
bool Draws(const ModBrush& brush);
// Calls a brush's class slot as the game would.
void CallBlocks(EditorGame::GameBrush* brush, uint32_t slot, char* grid, uint32_t d, uint32_t e,
                uint32_t f);

}  // namespace ModBrushes
