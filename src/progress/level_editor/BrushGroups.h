// The brush groups: the game's two (0 paints layer 0, 1 layer 1) and the mods' groups from 2
// on, the selected group the loader keeps, and the swap that puts a mod's group into the
// palette slot of its layer while it is selected (the game never knows more than two). Every
// brush array the game is handed comes from its tracked allocator, since the game may free or
// grow a group's array itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "progress/level_editor/EditorGame.h"

struct ModHandle;

namespace BrushGroups {

struct ModGroup {
    ModHandle* owner = nullptr;
    int32_t id = 0;
    int32_t layer = 0;
    EditorGame::GameBrushGroup object{};
    std::vector<EditorGame::GameBrush*> brushes;
    EditorGame::GameBrush** array = nullptr;  // the tracked array handed to the object
};

// The palette, readable over its 12 bytes; else null.
EditorGame::BrushPalette* GamePalette();
// The game's current brush and group through its routines, each readable; else null.
EditorGame::GameBrush* PaletteBrush(EditorGame::BrushPalette* palette);
EditorGame::GameBrushGroup* PaletteGroup(EditorGame::BrushPalette* palette);
// A group object's brush count: 0 outside 1 to 1023 or without an array.
int32_t CountOf(const EditorGame::GameBrushGroup* group);
// The group object of index g (a mods' group's own, the game's set aside, or the palette's);
// null when there is none.
EditorGame::GameBrushGroup* Lookup(int32_t g);
// The brush at index j of group g, readable; null otherwise.
EditorGame::GameBrush* BrushAt(int32_t g, int32_t j);

int32_t Count();  // mods' groups plus 2
int32_t Selected();
void Select(int32_t g);
// Puts the set-aside built-in groups back, then swaps in the selected mods' group, if any.
void ApplySelection();
// The built-in group of the layer set aside while a mods' group is swapped in; else null.
EditorGame::GameBrushGroup* SetAside(int32_t layer);
// Swaps the built-in group of the layer back into the palette for the length of a game
// routine, and the mods' group in again at the end.
class BuiltInBack {
public:
    BuiltInBack(EditorGame::BrushPalette* palette, int32_t layer);
    ~BuiltInBack();
    BuiltInBack(const BuiltInBack&) = delete;
    BuiltInBack& operator=(const BuiltInBack&) = delete;

private:
    EditorGame::BrushPalette* palette_;
    int32_t layer_;
    EditorGame::GameBrushGroup* swapped_ = nullptr;
};

// Mods' groups.
const std::vector<ModGroup*>& ModGroups();
ModGroup* FindModGroup(int32_t id);
int32_t AddGroup(ModHandle* owner, const std::string& name, int32_t layer);
// The group goes; its brushes' records are the caller's to drop first.
void RemoveGroup(int32_t id);

// The list a brush of group g joins (a mods' group's, or the built-in group's kept list,
// which starts as the game's own brushes at the first call); null when g has no object.
std::vector<EditorGame::GameBrush*>* ListOf(int32_t g);
// The group object of g brought in line with its list: array, count, selected index.
void Sync(int32_t g);

// Shutdown: group 0 selected and applied, the built-in groups given their game arrays back
// with selected index 0, every mods' group destroyed.
void Restore();

// The BrushGroup_Next detour.
void PlaceNextHook();
void RemoveNextHook();

}  // namespace BrushGroups
