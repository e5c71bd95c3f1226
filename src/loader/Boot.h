// Bringing the loader up inside the game, in its fixed order of steps.
#pragma once

namespace Boot {

// Runs the boot sequence on the caller's thread. True at once while booted.
bool Run();

// Set as soon as the log has been opened, or found impossible to open; cleared as the last
// action of the teardown.
bool IsBooted();
void ClearBooted();

}  // namespace Boot
