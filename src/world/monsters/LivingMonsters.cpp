// The living monsters of the current room, the monster placements of a room, the species and
// the handle table, through the world access layer.
#include "world/monsters/LivingMonsters.h"

#include <cstring>
#include <vector>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "world/access/PlacementRules.h"
#include "world/access/World.h"
#include "world/monsters/LivingWalk.h"

namespace {

// One table shared by HandleOf, EntityOfHandle and Handles, each of which refreshes it before
// reading.
std::vector<LivingWalk::HandleEntry> handles;
// Numbering starts at 1 because 0 is the answer for "no handle".
uint32_t nextHandle = 1;

GameEntity* First() { return World::FirstEntity(World::CurrentRoomIndex()); }

// The addresses hold only at the preferred base, so they must go through HostModule::GameAddress
// before they are compared or used, as Of and RoutineOf do.
constexpr MonsterSpecies::Row kSpecies[] = {
    {"skull", 0x448070, true},   {"j_skull", 0x446800, true}, {"snake", 0x447AB0, false},
    {"bat", 0x4463C0, false},    {"snake2", 0x447AC0, false}, {"mummy", 0x4460A0, true},
    {"spider", 0x4474B0, true},  {"mummy2", 0x445C30, true},  {"scorpion", 0x446E40, true}};
constexpr int32_t kSpeciesCount = sizeof kSpecies / sizeof kSpecies[0];

}  // namespace

namespace LivingMonsters {

GameEntity* At(int32_t index) {
    if (index < 0) return nullptr;
    // The walk ends at the first monster for which the callback answers true and hands that entity
    // back; when none does, the result is null. An index past the end therefore gives null without
    // a count beforehand.
    return LivingWalk::Each(First(), [&](GameEntity*, int32_t i) { return i == index; });
}

int32_t Count() {
    int32_t count = 0;
    LivingWalk::Each(First(), [&](GameEntity*, int32_t) {
        ++count;
        // Answering false keeps the walk going, so it reaches the end of the list instead of
        // stopping at the first monster.
        return false;
    });
    return count;
}

int32_t IndexOf(const GameEntity* entity) {
    int32_t found = -1;
    if (entity == nullptr) return -1;
    LivingWalk::Each(First(), [&](GameEntity* e, int32_t i) {
        if (e != entity) return false;
        // The index is carried out through the capture, since the walk itself hands back only the
        // entity.
        found = i;
        return true;
    });
    return found;
}

MonsterPlacement* PlacementOf(const GameEntity* entity) {
    if (entity == nullptr || !LivingWalk::EntityReadable(entity)) return nullptr;
    return LivingWalk::LivePlacementOf(entity);
}

MonsterPlacement* PlacedAt(int32_t room, int32_t n) {
    if (n < 0) return nullptr;
    // Any negative room is folded into -1, the one value used for the current room.
    const RoomBody* body = World::ResolveRoom(room < 0 ? -1 : room);
    if (body == nullptr || !Memory::IsCommitted(body, 9856)) return nullptr;
    const int32_t count = body->placementCount;
    // The count is read only after the body was found committed, and the whole pointer array is
    // checked before its first element is read. A count of zero or less means no placements.
    if (count <= 0 || !Memory::IsCommittedArray(body->placements, count, sizeof(void*))) {
        return nullptr;
    }
    int32_t seen = 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* placement = reinterpret_cast<MonsterPlacement*>(body->placements[i]);
        if (placement == nullptr || !Memory::IsCommitted(placement, kMonsterPlacementSize) ||
            placement->placementClass != kMonsterClass) {
            continue;
        }
        // n counts monster placements, not array slots. With slots monster, other, monster and n =
        // 1, slot 0 compares 0 and raises seen to 1, slot 1 is skipped above, and slot 2 compares
        // 1 and is returned.
        if (seen++ == n) return placement;
    }
    return nullptr;
}

int32_t PlacedCount(int32_t room) {
    // Asks for placement 0, 1, 2 and so on until null, and each question scans the array from its
    // start, so the cost grows with the square of the count. A room that cannot be resolved counts
    // 0.
    int32_t count = 0;
    while (PlacedAt(room, count) != nullptr) ++count;
    return count;
}

int32_t PlacedIndexOf(const MonsterPlacement* placement) {
    if (placement == nullptr) return -1;
    for (int32_t n = 0;; ++n) {
        const MonsterPlacement* at = PlacedAt(-1, n);
        // A null marks the end of the placements, which is what ends this otherwise open loop.
        if (at == nullptr) return -1;
        if (at == placement) return n;
    }
}

GameEntity* StandingOn(const MonsterPlacement* placement) {
    GameEntity* entity = First();
    // The bound on the steps ends the walk even when the links form a loop. An unreadable entity
    // ends it too, since its next pointer cannot be read either.
    for (int32_t walked = 0; entity != nullptr && walked < kMaxEntityWalk; ++walked) {
        if (!LivingWalk::EntityReadable(entity)) return nullptr;
        if (entity->placement == reinterpret_cast<const Placement*>(placement)) return entity;
        entity = entity->next;
    }
    return nullptr;
}

void RefreshHandles() { LivingWalk::Refresh(First(), handles, nextHandle); }

const std::vector<LivingWalk::HandleEntry>& Handles() {
    // The reference is to the shared table, so a later refresh, such as one through HandleOf,
    // changes what the caller is looking at. Do not call back into the handle functions while
    // iterating over it.
    RefreshHandles();
    return handles;
}

uint32_t HandleOf(const GameEntity* entity) {
    RefreshHandles();
    for (const LivingWalk::HandleEntry& entry : handles) {
        if (entry.entity == entity) return entry.handle;
    }
    return 0;
}

GameEntity* EntityOfHandle(uint32_t handle) {
    RefreshHandles();
    for (const LivingWalk::HandleEntry& entry : handles) {
        if (entry.handle == handle) return const_cast<GameEntity*>(entry.entity);
    }
    return nullptr;
}

// Empties the table but leaves nextHandle where it stands, so the numbering does not start over at
// 1.
void ForgetHandles() { handles.clear(); }

const char* Printable(const char* field) {
    // The full name span must be committed before IsName may read it. The answer points into the
    // record itself, not to a copy, so it lasts only as long as the record does.
    return field != nullptr && Memory::IsCommitted(field, PlacementRules::kNameSpan) &&
                   PlacementRules::IsName(field)
               ? field
               : "";
}

}  // namespace LivingMonsters

namespace MonsterSpecies {

const Row* Rows(int32_t& count) {
    count = kSpeciesCount;
    return kSpecies;
}

const Row* ByName(const char* name) {
    if (name == nullptr) return nullptr;
    size_t length = 0;
    // The text comes from a caller, so it is checked before strcmp reads it. The comparison is
    // exact, including upper and lower case.
    if (!Memory::IsCommittedText(name, 64, length)) return nullptr;
    for (const Row& row : kSpecies) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

const Row* Of(const GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    for (const Row& row : kSpecies) {
        if (HostModule::GameAddress(row.think) == entity->think) return &row;
    }
    return nullptr;
}

uintptr_t RoutineOf(const Row& row) {
    const uintptr_t address = HostModule::GameAddress(row.think);
    return Memory::IsCommitted(reinterpret_cast<const void*>(address), 1) ? address : 0;
}

}  // namespace MonsterSpecies
