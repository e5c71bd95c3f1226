// The game's routines and globals the bonuses capability calls and reads, each found at its
// fixed address and checked mapped before it is called. Nothing here keeps state.
#pragma once

#include <cstdint>

#include "world/bonuses/BonusRecords.h"

namespace BonusGame {

// The game's lookup by name through the routine held at resolver (kTextureByName, ...); null
// for a null or empty name, an unmapped routine, or a name the game does not know.
void* Lookup(uint32_t resolver, const char* name);

// BonusRes_FindByResId called at its address (its detour, when placed, runs first).
BonusType* FindByResId(const char* id);
// The table-grow routine: the new last record, or null.
BonusType* GrowTable();
// The score routine on the running game's record: false when the record is not readable for
// 3040 bytes, has no player, or the routine is not mapped.
bool AddScore(int32_t points, const float* position);
// The placement copier (a game-owned copy of 188 bytes) and the room's adder.
BonusPlacement* CopyPlacement(const BonusPlacement& record);
bool AddPlacement(RoomBody* body, BonusPlacement* placement);
// Whether the copier and the adder are mapped.
bool PlacementRoutinesMapped();
// A free entity from the game's pool, or null.
GameEntity* NewEntity();
// The chain sound for a chain count and its volume: false when there is none.
bool ChainSound(int32_t count, void*& sound, float& volume);
// The game's sound-play routine pointer: false when there is none.
bool PlaySound(void* sound, const float* position, float volume);

// The level's counters of items left, lowered when a bonus is taken.
void CountDown(uint32_t counter);

}  // namespace BonusGame
