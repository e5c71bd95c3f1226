// The editor's frame: the detours of Entities_Update, Scene_RenderWorld, Scene_DrawObjects and
// LevelEditor_Draw, the key routine's slot, the draw phases and the frame callback. The two
// required hooks are placed together or not at all.
#pragma once

#include <cstdint>

namespace EditorDetours {

// Entities_Update then Scene_RenderWorld, each ERROR-logged when it cannot be placed; false
// (neither placed) when one of them is not.
bool PlaceRequired();
// Each logs its own WARN when not placed.
void PlaceEditorDraw();
void PlaceObjectsDraw();
void PatchKeySlot();
// Once at install: the frame callback joins the frame-callback list.
void JoinFrame();

// Draw phase p's handlers: 0 and 1 only the holder's, 2 every mod's.
void DrawPhase(int32_t phase);

// Shutdown: every hook taken out and the key slot given its pointer back.
void Remove();

}  // namespace EditorDetours
