// The detours of the game's demo player: Demo_Active tells the state handlers when a demo
// starts and ends, Demo_GetMove tells the move handlers and lets drive handlers decide a move
// step's output, Demo_Break marks a demo broken, and Demo_LoadList keeps the mods' scripts
// in (and the level's own out) at every level load.
#pragma once

#include "progress/demo/DemoRecords.h"

namespace DemoDetours {

// Demo_Active; false, logged at ERROR, when it cannot be detoured.
bool PlaceRequired();
// The three others, each logged at WARN when it cannot be detoured.
void PlaceOptional();
// Every detour taken out; safe twice.
void Remove();

// Demo_Active through its trampoline: the list while a demo plays, else null.
DemoGame::DemoList* GameActive();

}  // namespace DemoDetours
