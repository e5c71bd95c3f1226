// The monsters living in the current room and the monster placements of a room, as every
// monster operation finds them: the walks, the species table, the handle table and the
// name-and-cell text. Every walk checks each record readable before it reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "world/monsters/LivingWalk.h"
#include "world/monsters/MonsterRecords.h"

namespace LivingMonsters {

// Living monster index of the current room, or null.
GameEntity* At(int32_t index);
int32_t Count();
// -1 when the entity is not a living monster.
int32_t IndexOf(const GameEntity* entity);
// The entity's live monster placement, when the entity is a living monster.
MonsterPlacement* PlacementOf(const GameEntity* entity);
// Monster placement n of the room (negative: the current room), or null.
MonsterPlacement* PlacedAt(int32_t room, int32_t n);
int32_t PlacedCount(int32_t room);
// Its index among the current room's monster placements, or -1.
int32_t PlacedIndexOf(const MonsterPlacement* placement);
// The first current-room entity standing on the placement, or null.
GameEntity* StandingOn(const MonsterPlacement* placement);

// The handle table, rebuilt from the living monsters.
void RefreshHandles();
// Refreshed, then the table: the living monsters in list order with their placements, read in
// one walk.
const std::vector<LivingWalk::HandleEntry>& Handles();
// Refreshed, then the entity's handle; 0 when it has none.
uint32_t HandleOf(const GameEntity* entity);
// Refreshed, then the entity holding handle h; null when none.
GameEntity* EntityOfHandle(uint32_t handle);
void ForgetHandles();

// The text of a name field when printable, else "".
const char* Printable(const char* field);

}  // namespace LivingMonsters

// The nine species: who moves like what, by the think routine the game gives them.
namespace MonsterSpecies {

struct Row {
    const char* name;
    uint32_t think;        // at the preferred base
    bool usesEntitySpeed;  // the entity's own speed word drives it
};
const Row* Rows(int32_t& count);
const Row* ByName(const char* name);
// The species whose routine (shifted) is the entity's think; null when none.
const Row* Of(const GameEntity* entity);
// The row's routine shifted by the load delta; 0 when unmapped.
uintptr_t RoutineOf(const Row& row);

}  // namespace MonsterSpecies
