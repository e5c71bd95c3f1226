// The walk over a room's entity list that numbers the living monsters, and the handle table
// rebuilt from it: apart from the level, so they are tested and timed over any list.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/memory/CommittedPages.h"

#include "world/monsters/MonsterRecords.h"

namespace LivingWalk {

// The pages one walk found readable: a room's entities and their placements lie in a few heap
// pages, each then asked about once a walk instead of once a record.
using WalkPages = BasicCommittedPages<16>;

// The entity's live monster placement when the entity is a living monster: its record
// readable, not taken out, standing on a readable class-10 placement that is live.
MonsterPlacement* LivePlacementOf(const GameEntity* entity, WalkPages& pages);
MonsterPlacement* LivePlacementOf(const GameEntity* entity);
bool EntityReadable(const GameEntity* entity, WalkPages& pages);
bool EntityReadable(const GameEntity* entity);

// Calls visit(entity, living index) for each living monster from first on, in list order,
// until visit answers true (that entity is answered) or the list ends (null); a visit that
// takes a third argument is handed the monster's placement too. The walk stops at the first
// node that is not readable whole.
template <typename Visit>
GameEntity* Each(GameEntity* first, Visit&& visit) {
    WalkPages pages;
    int32_t living = 0;
    GameEntity* entity = first;
    for (int32_t walked = 0; entity != nullptr && walked < kMaxEntityWalk; ++walked) {
        if (!EntityReadable(entity, pages)) return nullptr;
        MonsterPlacement* placement = LivePlacementOf(entity, pages);
        if (placement != nullptr) {
            bool answered;
            if constexpr (std::is_invocable_v<Visit, GameEntity*, int32_t, MonsterPlacement*>) {
                answered = visit(entity, living++, placement);
            } else {
                answered = visit(entity, living++);
            }
            if (answered) return entity;
        }
        entity = entity->next;
    }
    return nullptr;
}

struct HandleEntry {
    uint32_t handle;
    const GameEntity* entity;
    const MonsterPlacement* placement;
};

// The table rebuilt from the living monsters from first on: an entry keeps its handle while
// its entity stands on the same placement; a new one takes next and raises it.
void Refresh(GameEntity* first, std::vector<HandleEntry>& table, uint32_t& next);

}  // namespace LivingWalk
