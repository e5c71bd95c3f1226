// Where spawning and placing (MonsterSpawning) and kinds, take-overs, touches and kills
// (MonsterKinds) meet the monsters table: the slots each fills, the steps each adds to a mod's
// unload in the order the table's drop runs them, and their part of the uninstall.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace MonsterSpawning {

// Tries Monster_SpawnPlacement, then Monster_ParseSpawn (logging what fails), and fills
// slots 14, 15, 17, 41, 42, 55 and 56 always, 10 and 11 when both are hooked, 46 to 48 when
// the spawn is. Answers whether Monster_SpawnPlacement is hooked.
bool FillSlots(MonstersInterface& table);
// Drop step 1: the current room's monsters of the mod's taught names get their species think.
void RestoreTaughtThinks(ModHandle* mod);
// Drop step 5.
void DropSpawnListeners(ModHandle* mod);
// Drop step 7.
void DropTaughtNames(ModHandle* mod);
// Handlers and listeners whose routine lies in the code.
void DropCode(const CodeRange& code);
// Its hooks removed and its lists emptied.
void Uninstall();

}  // namespace MonsterSpawning

namespace MonsterKinds {

// Fills slots 49 to 52 (and adds the level tick) when spawnHooked, 53 and 54 when the placement
// slot is taken, 29 and 30 when Monster_Kill is hooked, 31 and 32 when all six touches are.
void FillSlots(MonstersInterface& table, bool spawnHooked);
// Drop step 2: the live placements of the mod's kinds in the loaded level taken out.
void RetireKindPlacements(ModHandle* mod);
// Drop step 3: the mod's kind instances and kinds.
void DropKinds(ModHandle* mod);
// Drop step 4: the mod's take-overs and name take-overs give the think routines back.
void GiveBackTakeOvers(ModHandle* mod);
// Drop step 8: the mod's kill and touch listeners.
void DropListeners(ModHandle* mod);
void DropCode(const CodeRange& code);
// Before the uninstall empties the lists: no entity keeps a think or touch routine of the
// loader's.
void PutBackRoutines();
// Its hooks removed and its lists emptied.
void Uninstall();

}  // namespace MonsterKinds
