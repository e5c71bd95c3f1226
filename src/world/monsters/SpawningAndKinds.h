// Where spawning and placing (MonsterSpawning) and kinds, take-overs, touches and kills
// (MonsterKinds) meet the monsters table: the slots each fills, the steps each adds to a mod's
// unload in the order the table's drop runs them, and their part of the uninstall.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace MonsterSpawning {

// Tries Monster_SpawnPlacement, then Monster_ParseSpawn (logging what fails), and fills Spawn,
// Place, SetMovement, OnAppear, ReleaseAppear, PlaceInRoom and RemovePlaced always,
// TeachSpawnName and SetSpawnNameCallback when both are hooked, OnSpawn, ReleaseSpawn and
// Unplace when the spawn is. Answers whether Monster_SpawnPlacement is hooked.
bool FillSlots(MonstersInterface& table);
// The drop's first step: the current room's monsters of the mod's taught names get their
// species think.
void RestoreTaughtThinks(ModHandle* mod);
// After the take-overs are given back: the mod's spawn listeners.
void DropSpawnListeners(ModHandle* mod);
// After the type backups are put back: the mod's taught spawn names.
void DropTaughtNames(ModHandle* mod);
// Handlers and listeners whose routine lies in the code.
void DropCode(const CodeRange& code);
// Its hooks removed and its lists emptied.
void Uninstall();

}  // namespace MonsterSpawning

namespace MonsterKinds {

// Fills TakeOverName, GiveBackName, TakeOver and GiveBack (and adds the level tick) when
// spawnHooked, RegisterKind and PlaceKind when the placement slot is taken, OnKill and
// ReleaseKill when Monster_Kill is hooked, OnTouch and ReleaseTouch when all six touches are.
void FillSlots(MonstersInterface& table, bool spawnHooked);
// After RestoreTaughtThinks: the live placements of the mod's kinds in the loaded level taken out.
void RetireKindPlacements(ModHandle* mod);
// Then the mod's kind instances and kinds.
void DropKinds(ModHandle* mod);
// Then the mod's take-overs and name take-overs give the think routines back.
void GiveBackTakeOvers(ModHandle* mod);
// After DropTaughtNames: the mod's kill and touch listeners.
void DropListeners(ModHandle* mod);
void DropCode(const CodeRange& code);
// Before the uninstall empties the lists: no entity keeps a think or touch routine of the
// loader's.
void PutBackRoutines();
// Its hooks removed and its lists emptied.
void Uninstall();

}  // namespace MonsterKinds
