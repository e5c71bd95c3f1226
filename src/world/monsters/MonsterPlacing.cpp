// Placing, unplacing and re-moving monsters. Every placement the loader makes goes through the
// game's copier, so the game frees it with the room like its own.
#include "world/monsters/MonsterPlacing.h"

#include <algorithm>
#include <cstring>

#include "core/game/GameRoutine.h"
#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterTypes.h"
#include "world/monsters/SpawnHooks.h"
#include "world/monsters/TaughtNames.h"

namespace {

using KillRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);

// Counted in cells and used when a mod gives no positive distance; PlaceOfType scales it by 0.1,
// so 5 cells are stored as 0.5.
constexpr float kDefaultAttackCells = 5.0f;

// Copies at most 63 characters and writes no terminator, so the target must be zeroed beforehand,
// as StartPlacement does. A text of 70 characters loses its last 7; an unreadable one leaves the
// target as it was.
void CopyText(char (&to)[64], const char* text) {
    size_t length = 0;
    if (!Memory::IsCommittedText(text, 4096, length)) return;
    std::memcpy(to, text, std::min<size_t>(length, sizeof to - 1));
}

void Pair(float (&to)[2], float first, float second) {
    to[0] = first;
    to[1] = second;
}

// Decor is not counted as a kill. The counter lies in the game's own memory, so it is raised only
// when that address is committed.
void CountKill(const MonsterPlacement* placement) {
    if (placement->decor != 0) return;
    auto* counter =
        reinterpret_cast<int32_t*>(HostModule::GameAddress(MonsterAddresses::kKillCount));
    if (Memory::IsCommitted(counter, sizeof *counter)) ++*counter;
}

}  // namespace

namespace MonsterPlacing {

// Clears the whole record, so callers must set their own fields afterwards. The type pointer is
// still null on return; PlaceOfType fills it in. A cell outside the room is refused before the
// record is touched.
bool StartPlacement(const MonsterPlaceInfo& info, const char* name, MonsterPlacement& placement) {
    if (info.cx < 0 || info.cx >= kRoomColumns || info.cy < 0 || info.cy >= kRoomRows) return false;
    std::memset(&placement, 0, sizeof placement);
    placement.placementClass = kMonsterClass;
    CopyText(placement.name, name);
    placement.position[0] = World::CellCentreX(info.cx);
    placement.position[1] = World::CellCentreY(info.cy);
    placement.position[2] = 0.2f;
    placement.level = info.level;
    placement.live = 1;
    placement.madeByLoader = 1;
    if (info.tag != nullptr) CopyText(placement.tag, info.tag);
    return true;
}

MonsterPlacement* CopyIntoRoom(int32_t room, const MonsterPlacement& placement,
                               const std::function<void(MonsterPlacement*)>& made) {
    const int32_t current = World::CurrentRoomIndex();
    const int32_t index = room < 0 ? current : room;
    RoomBody* body = index >= 0 ? World::RoomBodyAt(index) : nullptr;
    const auto copy = GameRoutineAt<PlacementCopyRoutine>(WorldAddresses::kPlacementCopy);
    const auto add = GameRoutineAt<PlacementAddRoutine>(WorldAddresses::kPlacementAdd);
    if (body == nullptr || copy == nullptr || add == nullptr) return nullptr;
    // The caller's record may be a local that dies on return, so the room is given this copy
    // instead.
    auto* owned = static_cast<MonsterPlacement*>(copy(&placement, kMonsterPlacementSize));
    if (owned == nullptr) return nullptr;
    // The callback must run before the add and the spawn, so that both see the finished record. It
    // gets the copy, whose address is the one that stays in the room.
    made(owned);
    add(body, owned);
    const uintptr_t spawn = SpawnHooks::SpawnAddress();
    // Placements for another room are only added to its list. A missing spawn routine is no
    // failure here: the placement is still added and returned.
    if (index == current && spawn != 0) {
        reinterpret_cast<SpawnHooks::SpawnRoutine>(spawn)(owned);
    }
    return owned;
}

int PlaceOfType(int32_t room, const MonsterPlaceInfo& info) {
    size_t length = 0;
    if (!Memory::IsCommittedText(info.type, 4096, length) || length == 0) return 0;
    const GameMonsterType* type = MonsterTypes::At(MonsterTypes::IndexOf(info.type));
    // Asked for even when the room is not the current one, so this path never adds a placement
    // that CopyIntoRoom could not spawn.
    if (type == nullptr || SpawnHooks::SpawnAddress() == 0) return 0;
    MonsterPlacement placement{};
    if (!StartPlacement(info, info.type, placement)) return 0;
    placement.dir = info.direction < 0 ? -1 : 1;
    placement.decor = info.decor != 0 ? 1 : 0;
    // Levels 1 and 3 double the type's speed: a type with speed 1.5 gets a spawn speed of 3.0
    // there and 1.5 on other levels.
    placement.spawnSpeed = info.level == 1 || info.level == 3 ? type->speed * 2.0f : type->speed;
    const float attack = info.attackDistance > 0.0f ? info.attackDistance : kDefaultAttackCells;
    placement.attackDist = attack * 0.1f;
    Pair(placement.attackTime, 5.0f, 10.0f);
    Pair(placement.bluffTime, 5.0f, 10.0f);
    Pair(placement.walkTime, 10.0f, 20.0f);
    Pair(placement.walkWait, 5.0f, 10.0f);
    Pair(placement.sitTime, 10.0f, 20.0f);
    Pair(placement.waitTime, 5.0f, 10.0f);
    placement.type = const_cast<GameMonsterType*>(type);
    const TaughtNames::Name* taught = TaughtNames::Find(placement.name);
    // A taught name moves like the kind it was taught as; any other name is its own kind.
    const std::string kind = taught != nullptr ? taught->kind : placement.name;
    MovementFields::Fill(&placement, kind.c_str(), static_cast<float>(info.moveA),
                         static_cast<float>(info.moveB));
    return CopyIntoRoom(room, placement, [](MonsterPlacement*) {}) != nullptr ? 1 : 0;
}

// Clears the live byte and marks the monster as taken without calling the game's kill or raising
// the kill count, unlike RemovePlaced.
int Unplace(int32_t room, int32_t index) {
    MonsterPlacement* placement = LivingMonsters::PlacedAt(room, index);
    if (placement == nullptr || placement->live == 0) return 0;
    GameEntity* entity = LivingMonsters::StandingOn(placement);
    placement->live = 0;
    if (entity != nullptr) entity->taken = 1;
    return 1;
}

int RemovePlaced(int32_t room, int32_t index) {
    MonsterPlacement* placement = LivingMonsters::PlacedAt(room, index);
    if (placement == nullptr || placement->live == 0) return 0;
    GameEntity* entity = LivingMonsters::StandingOn(placement);
    const uintptr_t kill = SpawnHooks::KillAddress();
    // Returning from this branch keeps CountKill from counting the same monster a second time. The
    // steps below serve a placement with no monster on it, or a game whose kill routine was not
    // found.
    if (entity != nullptr && kill != 0) {
        // The game's kill takes the monster out and keeps its own count.
        reinterpret_cast<KillRoutine>(kill)(entity);
        return 1;
    }
    if (entity != nullptr) entity->taken = 1;
    placement->live = 0;
    CountKill(placement);
    return 1;
}

// The species name, its row and its routine are all checked before the first write, so an answer
// of 0 leaves the monster unchanged.
int SetMovement(int32_t index, const char* species) {
    GameEntity* entity = LivingMonsters::At(index);
    MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
    size_t length = 0;
    if (placement == nullptr || !Memory::IsCommittedText(species, kMonsterNameSpan, length)) return 0;
    const MonsterSpecies::Row* row = MonsterSpecies::ByName(species);
    const uintptr_t routine = row != nullptr ? MonsterSpecies::RoutineOf(*row) : 0;
    if (routine == 0) return 0;
    if (MovementFields::SkullLike(species)) {
        // Extents are filled in only when both are zero; a placement with either one set keeps its
        // own pair.
        if (placement->extents[0] == 0.0f && placement->extents[1] == 0.0f) {
            placement->extents[0] = placement->extents[1] = 0.5f;
        }
        placement->state = 0;
        // Starts the timer from the first walk time, which is 10 for a monster placed by
        // PlaceOfType.
        placement->timeLeft = placement->walkTime[0];
    } else if (std::strcmp(species, "bat") == 0 && placement->radius == 0.0f) {
        // A placement without a radius was not set up for this movement, so it gets radius 0.5,
        // the x axis, and the monster's present position in place of its spawn point. One that has
        // a radius keeps all three.
        placement->radius = 0.5f;
        placement->axis[0] = 1.0f;
        placement->axis[1] = placement->axis[2] = 0.0f;
        std::copy_n(entity->position, 3, placement->position);
    }
    float& entitySpeed = entity->speed;
    // Species differ in which record holds their speed. When the one the new species uses is zero,
    // the other's value is carried over: entity speed 0 with spawn speed 2 gives entity speed 2. A
    // speed that is already set is kept.
    if (row->usesEntitySpeed && entitySpeed == 0.0f) entitySpeed = placement->spawnSpeed;
    if (!row->usesEntitySpeed && placement->spawnSpeed == 0.0f) {
        placement->spawnSpeed = entitySpeed;
    }
    // Done last, so the new routine finds its fields and speed already prepared.
    entity->think = routine;
    return 1;
}

}  // namespace MonsterPlacing
