// The detour of the game's App_Shutdown, through which the loader is torn down with the game
// when the game exits by itself: the teardown first, then the game's own routine, then the
// final step. The hook cannot come off while its own detour runs, so the teardown only marks
// its removal as deferred and the detour takes it out once the game's routine has returned.
#pragma once

namespace AppShutdownHook {

// Boot, last: locates App_Shutdown, checks its first 6 bytes, detours it and keeps the
// teardown, the game's routine and the final step. True at once when placed before; false,
// with its ERROR line, when the routine was not located, opens differently or cannot be
// hooked: the loader is then torn down only by Vestrel_Shutdown.
bool Install();

// The teardown's step for this hook: inside the detour the removal is deferred; otherwise the
// hook is removed and the stored routines forgotten. Nothing when the hook is not placed.
void Uninstall();

// Whether the hook is placed now.
bool Installed();

}  // namespace AppShutdownHook
