// The living monsters' walk and the handle table.
#include "world/monsters/LivingWalk.h"


namespace LivingWalk {

bool EntityReadable(const GameEntity* entity, WalkPages& pages) {
    return pages.Check(entity, kGameEntitySize);
}

bool EntityReadable(const GameEntity* entity) {
    WalkPages pages;
    return EntityReadable(entity, pages);
}

MonsterPlacement* LivePlacementOf(const GameEntity* entity, WalkPages& pages) {
    if (entity->taken != 0 || entity->placement == nullptr) return nullptr;
    auto* placement = reinterpret_cast<MonsterPlacement*>(entity->placement);
    if (!pages.Check(placement, kMonsterPlacementSize)) return nullptr;
    if (placement->placementClass != kMonsterClass || placement->live == 0) return nullptr;
    return placement;
}

MonsterPlacement* LivePlacementOf(const GameEntity* entity) {
    WalkPages pages;
    return LivePlacementOf(entity, pages);
}

void Refresh(GameEntity* first, std::vector<HandleEntry>& table, uint32_t& next) {
    std::vector<HandleEntry> fresh;
    fresh.reserve(table.size() + 1);
    size_t hint = 0;
    Each(first, [&](GameEntity* entity, int32_t, const MonsterPlacement* placement) {
        uint32_t handle = 0;
        // The old table is in the same order but for monsters gone or come, so the search
        // starts where the last match was.
        for (size_t k = 0; k < table.size() && handle == 0; ++k) {
            const HandleEntry& old = table[(hint + k) % table.size()];
            if (old.entity == entity && old.placement == placement && old.handle != 0) {
                handle = old.handle;
                hint = (hint + k + 1) % table.size();
            }
        }
        if (handle == 0) handle = next++;
        fresh.push_back({handle, entity, placement});
        return false;
    });
    table.swap(fresh);
}

}  // namespace LivingWalk
