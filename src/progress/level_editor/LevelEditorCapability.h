// The "level_editor" capability: the LevelEditorInterface table. Its install places the two
// required detours (Entities_Update and Scene_RenderWorld) and fourteen optional ones, patches
// the editor's key slot and joins the frame; a mod's drop withdraws its hold, screen changes,
// handlers, brush edits, brushes and groups; the uninstall puts every game object back and
// zeroes the table.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace LevelEditorCapability {

bool Install();
// A mod's unload; safe twice and for a mod that never used the editor.
void DropMod(ModHandle& handle);
// Handlers and brushes whose routines lie in a library being freed.
void DropCode(const CodeRange& code);
void Uninstall();

const ::LevelEditorInterface& Table();

}  // namespace LevelEditorCapability
