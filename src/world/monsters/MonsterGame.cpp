// Calls into the game at its fixed addresses. Every routine is checked mapped and every record
// checked readable before it is handed on: a game that moved on answers a failure, not a fault.
#include "world/monsters/MonsterGame.h"

#include "core/frame/GameStatic.h"
#include "core/game/GameRoutine.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/AnimRecords.h"
#include "world/shared/GameGlobal.h"

namespace {

using GrowRoutine = GameMonsterType*(__attribute__((cdecl)) *)(GameMonsterType** table,
                                                               int32_t* count);
using SequenceRoutine = int32_t(__attribute__((cdecl)) *)(void* anim, const char* name,
                                                          void* block, void* position,
                                                          int32_t zero);

}  // namespace

namespace MonsterGame {

// Kept here so the rest of the monsters code reaches the name lookup through one place; resolver
// is the address at which the lookup routine is held, not the routine itself.
void* Lookup(uint32_t resolver, const char* name) { return GameGlobal::Lookup(resolver, name); }

// All three addresses have to resolve before the game's routine runs, so a half-found table is not
// grown. The routine gets the addresses of the table and count words, not their values, and can
// therefore change both.
GameMonsterType* GrowTable() {
    const auto grow = GameRoutineAt<GrowRoutine>(MonsterAddresses::kTableGrow);
    auto** table = GameStatic<GameMonsterType*>::Now(MonsterAddresses::kTypeTable);
    int32_t* count = GameStatic<int32_t>::Now(MonsterAddresses::kTypeCount);
    if (grow == nullptr || table == nullptr || count == nullptr) return nullptr;
    GameMonsterType* record = grow(table, count);
    // The whole record span is checked, so a non-null answer can be written field by field by the
    // caller.
    return Memory::IsCommitted(record, kMonsterTypeSize) ? record : nullptr;
}

// Three answers come out of one call: -1, 0 and 1. A plain truth test would take -1 for a side, so
// compare with 1. Which side was met is lost, since a nonzero answer of 4 also becomes 1.
int32_t Step(GameEntity* entity, int32_t dx, int32_t dy, int32_t flag) {
    const auto step = GameRoutineAt<EntityStepRoutine>(WorldAddresses::kEntityStep);
    if (step == nullptr) return -1;
    return step(&entity->positionWord, dx, dy, flag, entity->frameTime, 0) != 0 ? 1 : 0;
}

// True says the routine was called, not that the sequence was found: its own answer is dropped.
// The entity must be valid on entry, as the addresses of its fields are handed over.
bool SetSequence(void* anim, const char* name, GameEntity* entity) {
    const auto start = GameRoutineAt<SequenceRoutine>(AnimAddresses::kAnimSetSequence);
    if (start == nullptr) return false;
    start(anim, name, &entity->animBlock, entity->position, 0);
    return true;
}

void CountKill() {
    if (int32_t* kills = GameStatic<int32_t>::Now(MonsterAddresses::kKillCount)) ++*kills;
}

// An unmapped counter and a count of no kills both answer 0.
int32_t KillCount() {
    const int32_t* kills = GameStatic<int32_t>::Now(MonsterAddresses::kKillCount);
    return kills != nullptr ? *kills : 0;
}

}  // namespace MonsterGame
