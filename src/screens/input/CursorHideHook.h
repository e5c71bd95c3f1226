// The detour of the game's Cursor_Hide and the cursor override it obeys: while a mod (or the
// mod screen) decides, the game's hiding and showing is skipped. The override is -1 while the
// game decides, 0 hidden, 1 shown.
#pragma once

#include <cstdint>

namespace CursorHideHook {

// Detours Cursor_Hide when it opens with its 6 known bytes; false, nothing placed, otherwise.
bool Install();
bool Installed();

// A mod's choice: mode < 0 gives the cursor back to the game, otherwise it is shown (mode
// non-zero) or hidden and the game's hiding is skipped. False without the hook.
bool Show(int mode);
// The mod screen's: on shows the cursor and keeps the override it replaced; off brings that
// override back and hides the cursor. Nothing when already in that state; false without the
// hook.
bool Force(bool on);
int Override();

// The hook removed, the override back to the game.
void Uninstall();

}  // namespace CursorHideHook
