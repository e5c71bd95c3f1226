// The spawn path's two detours. Monster_SpawnPlacement asks the spawn listeners, spawns kinds
// and taught names itself and hands every other monster to the game, then gives take-overs
// their relay; Monster_ParseSpawn fills the movement fields of a taught name's placement. Both
// run inside the game's room building: guarded, and falling through to the game's routine
// whenever they cannot tell what a mod wants.
#include <cstring>

#include "core/crash/Guard.h"
#include "core/game/GameRoutine.h"
#include "core/memory/CommittedMemory.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterKindList.h"
#include "world/monsters/MonsterListeners.h"
#include "world/monsters/MonsterRelays.h"
#include "world/monsters/SpawnHooks.h"
#include "world/monsters/TakeOvers.h"
#include "world/monsters/TaughtNames.h"

namespace {

// The game's script block readers, C calling convention: the key finder (block, key) makes the
// key current when present; the float reader (block, float[4]) reads its four numbers.
constexpr uint32_t kScriptFindKey = 0x421560;
constexpr uint32_t kScriptReadFloats = 0x421740;
using FindKey = int32_t(__attribute__((cdecl)) *)(void* block, const char* key);
using ReadFloats = int32_t(__attribute__((cdecl)) *)(void* block, float* numbers);
using SpawnRoutine = void(__attribute__((cdecl)) *)(MonsterPlacement* placement);

// The body is read up to its placement count, as the game lays it out.
constexpr size_t kBodyReadable = 9856;

enum class Spawned { Forward, ByGame, Done };

MonsterPlacement* LiveMonster(MonsterPlacement* placement) {
    return Memory::IsCommitted(placement, kMonsterPlacementSize) &&
                   placement->placementClass == kMonsterClass && placement->live != 0
               ? placement
               : nullptr;
}

void ApplySpawnSpeedAndFacing(MonsterPlacement* placement) {
    GameEntity* entity = LivingMonsters::StandingOn(placement);
    if (entity == nullptr) return;
    const MonsterSpecies::Row* species = MonsterSpecies::Of(entity);
    if (placement->spawnSpeed != 0.0f && species != nullptr && species->usesEntitySpeed) {
        entity->speed = placement->spawnSpeed;
    }
    entity->facing = placement->dir < 0 ? -1 : 1;
}

Spawned SpawnTaught(MonsterPlacement* placement, const TaughtNames::Name& taught) {
    const uintptr_t routine = TaughtNames::MovementSpawnRoutine(taught.kind.c_str());
    if (routine == 0) return Spawned::Done;
    reinterpret_cast<SpawnRoutine>(routine)(placement);
    ApplySpawnSpeedAndFacing(placement);
    GameEntity* entity = LivingMonsters::StandingOn(placement);
    if (taught.handler != nullptr && entity != nullptr) TakeOvers::PutRelay(entity);
    MonsterListeners::NotifyAppear(placement);
    return Spawned::Done;
}

Spawned Decide(MonsterPlacement* record) {
    MonsterPlacement* placement = LiveMonster(record);
    if (placement == nullptr) return Spawned::Forward;
    if (!MonsterListeners::AskSpawn(placement)) return Spawned::Done;
    uint32_t kind = 0;
    if (const MonsterKindList::Instance* instance = MonsterKindList::InstanceOf(placement)) {
        kind = instance->kind;
    } else if ((kind = MonsterKindList::KindNamed(LivingMonsters::Printable(placement->name))) !=
               0) {
        MonsterKindList::InstanceFor(placement, kind);
    }
    if (kind != 0) {
        MonsterKindList::Spawn(placement, kind);
        MonsterListeners::NotifyAppear(placement);
        return Spawned::Done;
    }
    if (const TaughtNames::Name* found =
            TaughtNames::Find(LivingMonsters::Printable(placement->name))) {
        const TaughtNames::Name taught = *found;
        return SpawnTaught(placement, taught);
    }
    return Spawned::ByGame;
}

void AfterGame(MonsterPlacement* placement) {
    ApplySpawnSpeedAndFacing(placement);
    TakeOvers::RelayOnSpawn(LivingMonsters::StandingOn(placement), placement);
    MonsterListeners::NotifyAppear(placement);
}

// The last placement of the room, when it is a monster's the room file just gave it.
MonsterPlacement* LastMonsterOf(void* room) {
    auto* body = static_cast<RoomBody*>(room);
    if (!Memory::IsCommitted(body, kBodyReadable) || body->placementCount <= 0 ||
        !Memory::IsCommittedArray(body->placements, body->placementCount, sizeof(Placement*))) {
        return nullptr;
    }
    auto* last = reinterpret_cast<MonsterPlacement*>(body->placements[body->placementCount - 1]);
    return Memory::IsCommitted(last, kMonsterPlacementSize) && last->placementClass == kMonsterClass
               ? last
               : nullptr;
}

void FillFromBlock(MonsterPlacement* placement, const char* kind, void* block) {
    if (!MovementFields::SkullLike(kind) && std::strcmp(kind, "bat") != 0) return;
    const auto find = GameRoutineAt<FindKey>(kScriptFindKey);
    const auto read = GameRoutineAt<ReadFloats>(kScriptReadFloats);
    float numbers[4] = {};
    if (find == nullptr || read == nullptr || find(block, "pos") == 0 ||
        read(block, numbers) == 0) {
        return;
    }
    MovementFields::Fill(placement, kind, numbers[2], numbers[3]);
}

}  // namespace

namespace MonsterDetours {

uint32_t SpawnPlacement(MonsterPlacement* placement) {
    const Spawned spawned = Guard::Run("the mods hearing a monster spawn", Spawned::Forward,
                                       [&] { return Decide(placement); });
    if (spawned == Spawned::Done) return 0;
    const SpawnHooks::SpawnRoutine original = SpawnHooks::OriginalSpawn();
    const uint32_t result = original != nullptr ? original(placement) : 0;
    if (spawned == Spawned::ByGame) {
        Guard::Run("the mods hearing a monster appear", [&] { AfterGame(placement); });
    }
    return result;
}

void ParseSpawn(void* room, uint32_t word, void* block) {
    const SpawnHooks::ParseRoutine original = SpawnHooks::OriginalParse();
    if (original != nullptr) original(room, word, block);
    Guard::Run("a taught monster's movement", [&] {
        if (!TaughtNames::Any() || room == nullptr || block == nullptr) return;
        MonsterPlacement* placement = LastMonsterOf(room);
        if (placement == nullptr) return;
        const TaughtNames::Name* taught =
            TaughtNames::Find(LivingMonsters::Printable(placement->name));
        if (taught == nullptr) return;
        const std::string kind = taught->kind;
        FillFromBlock(placement, kind.c_str(), block);
    });
}

}  // namespace MonsterDetours
