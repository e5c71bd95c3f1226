// The input capability's table: the game's key states and cursor, the mouse wheel, presses and
// holds on the player's behalf and the system cursor. The key bindings' slots are the
// bindings' own (InputBindings). The operations live in Input, since InputInterface is the
// table's own name.
#pragma once

#include "api/OxelHost.h"

namespace InputCapability {

// Forms the game's input addresses, joins PollKeyboard to the frame-callback list and the
// ageing to the post-update list, takes the keyboard-poll slot, fills the table, hooks
// Cursor_Hide and logs "Input interface installed"; false, with a WARN, when the game's input
// was not located. A poll slot or Cursor_Hide not taken costs only what needs it (WARN).
bool Install();

// The table as mods receive it; the bindings fill their slots into it.
InputInterface& Table();

int OXEL_CALL IsDown(ModHandle* handle, int key);
int OXEL_CALL WasPressed(ModHandle* handle, int key);
int OXEL_CALL WasReleased(ModHandle* handle, int key);
void OXEL_CALL GetCursor(ModHandle* handle, float* x, float* y);
void OXEL_CALL SetCursor(ModHandle* handle, float x, float y);
int OXEL_CALL GetStateFlagA(ModHandle* handle);
int OXEL_CALL IsReadingKeyboard(ModHandle* handle);
int OXEL_CALL GetWheel(ModHandle* handle);
int OXEL_CALL KeyCount(ModHandle* handle);
int OXEL_CALL GetStateFlagB(ModHandle* handle);
int OXEL_CALL Press(ModHandle* handle, int key);
int OXEL_CALL Hold(ModHandle* handle, int key, int on, int swallow);
int OXEL_CALL IsHeld(ModHandle* handle, int key);
int OXEL_CALL ShowSystemCursor(ModHandle* handle, int mode);

// The frame callback (and the stage's update detour): while the game leaves its key states to
// the loader and the console is closed, keys 0 to 254 are written from the presses and holds
// and the game's poll.
void PollKeyboard();
// The post-update routine: the window watched, the wheel's frame closed, the previous key
// states taken and the presses aged.
void Age();

// The mod screen's cursor: shown while on, the override before it back when off. False
// without the Cursor_Hide hook.
bool ForceSystemCursor(bool on);
// The stage's mouse claim: take succeeds only while no mod holds the mouse, give back only
// for its holder; while held the player's clicks are swallowed. False when the claim did not
// change, or without the keyboard poll.
bool TakeMouse(ModHandle* handle, bool take);

// A mod's unload: its mouse claim and its presses and holds.
void DropMod(ModHandle* handle);
// Shutdown: the window procedure and the poll slot put back while they hold ours, the hook
// removed, the state zeroed and the table zeroed.
void Uninstall();

}  // namespace InputCapability
