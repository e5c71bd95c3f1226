// The game's routines and globals the monsters capability calls and reads, each found at its
// address and checked mapped before it is used. Nothing here keeps state.
#pragma once

#include <cstdint>
#include <cstring>

#include "api/OxelHost.h"
#include "world/monsters/MonsterRecords.h"
#include "world/shared/ModRecord.h"

namespace MonsterGame {

// The game's lookup by name through the routine held at resolver; null for a null or empty
// name, an unmapped routine or a name the game does not know.
void* Lookup(uint32_t resolver, const char* name);

// MonsterTable_Grow on the table's two words: the new last record, or null.
GameMonsterType* GrowTable();

// WorldAddresses::kEntityStep on the entity by its frame time; -1 when it is not mapped, else 1
// when the routine answered a side, 0 when it answered none.
int32_t Step(GameEntity* entity, int32_t dx, int32_t dy, int32_t flag);
// Anim_SetSequence(anim, name, entity + 0x4A0, entity + 0x124, 0); false when unmapped.
bool SetSequence(void* anim, const char* name, GameEntity* entity);
// The kill counter raised by one, when mapped.
void CountKill();
int32_t KillCount();

// A mod's sized record copied in: at most the struct, at least its size word, and only what
// is readable as far as its size word says.
template <typename Record>
bool ReadRecord(const Record* given, Record& out) {
    if (!ModRecord::Readable(given, 4)) return false;
    uint32_t size = 0;
    std::memcpy(&size, given, sizeof size);
    if (!ModRecord::Readable(given, size < sizeof out ? size : sizeof out)) return false;
    return ModRecord::Read(given, 4, out);
}

}  // namespace MonsterGame
