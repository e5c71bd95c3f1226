// The detour of the game's ScoreSaver_Save: scores.dat is written with the player's own
// entries, every mod's change undone for the write and made again after it.
#pragma once

namespace ScoreSaverHook {

// Places the detour, or logs at WARN what is lost without it.
void Place();
void Remove();

}  // namespace ScoreSaverHook
