// What of the monsters' lists belongs to which level. The world raises its stamp once a load is
// done, so what the game spawned while it loaded carries the stamp before, the load's window,
// and belongs to the level now loaded; without a level nothing belongs. Each change of the
// stamp is caught once, by the frame's tick or by the first lookup that comes before it.
#pragma once

#include <cstdint>

namespace MonsterLevel {

// Cheap while the stamp is the one last seen.
void Catch();
// The install: the stamp as it is now is the one seen.
void Reset();

}  // namespace MonsterLevel
