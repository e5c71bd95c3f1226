// Names and colours mods gave the game's brushes (and colours of their own brushes): what a
// brush had at the first change is kept, and put back when its owner (the mod that changed it
// last) unloads or gives both back.
#pragma once

#include <cstdint>

#include "progress/level_editor/EditorGame.h"

struct ModHandle;

namespace BrushEdits {

// The brush's name set; false when the brush does not answer the new name from its record.
bool SetName(ModHandle* owner, EditorGame::GameBrush* brush, const char* name);
// The kept name back, the name flag cleared.
void GiveNameBack(ModHandle* owner, EditorGame::GameBrush* brush);
// colour 0xAARRGGBB; 0 puts the kept colour back.
void SetColour(ModHandle* owner, EditorGame::GameBrush* brush, uint32_t colour);
// Every record of the owner undone and dropped.
void DropMod(const ModHandle* owner);
// Shutdown: every record undone and dropped.
void UndoAll();
// A brush that goes away: its record is dropped without touching it.
void Forget(const EditorGame::GameBrush* brush);

}  // namespace BrushEdits
