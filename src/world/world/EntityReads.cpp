// The current room's entities as mods read and hide them. Only the current room has entities
// to reach; any other index, -1 included, finds none.
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/WorldOperations.h"

namespace {

// The placement an entity was made from, when it is readable and of a class the loader knows
// a name of; else null.
const World::PlacementClassRow* KnownPlacement(const GameEntity& entity,
                                               const Placement*& placement) {
    // Set before any test, so the caller gets the entity's placement pointer even when the answer
    // is null; only a non-null row says that it can be read.
    placement = entity.placement;
    // The class is read from the placement itself, so its memory is checked first.
    if (placement == nullptr || !Memory::IsCommitted(placement, kPlacementMinimum)) return nullptr;
    const uint32_t placementClass = placement->placementClass;
    // Classes outside 1 to 255 are turned away before the table is asked: 0 and 256 give null
    // here, while 255 is still looked up.
    if (placementClass < 1 || placementClass > 255) return nullptr;
    return World::ClassRowOf(placementClass);
}

}  // namespace

namespace WorldOps {

// Keep leaves the mod's last error as it was, as in the two reads below, so these can be called
// between a failure and the mod's look at its error.
int OXEL_CALL GetEntityCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetEntityCount", handle, 0, LastError::Keep,
                          [&] { return World::EntityCount(room); });
}

int OXEL_CALL GetEntity(ModHandle* handle, int room, int n, EntityRecord* out) {
    return Operation::Run("a mod's call of GetEntity", handle, 0, LastError::Keep, [&]() -> int {
        const GameEntity* entity = World::EntityAt(room, n);
        if (entity == nullptr) return 0;
        EntityRecord record{};
        record.size = sizeof record;
        const Placement* placement = nullptr;
        const World::PlacementClassRow* row = KnownPlacement(*entity, placement);
        // An entity whose placement is unreadable or of an unknown class is still reported, with
        // class 0 and an empty name. The name is asked for only when there is a row, because only
        // then is the placement known to be readable.
        record.placementClass = row != nullptr ? static_cast<int32_t>(row->placementClass) : 0;
        record.placementName = row != nullptr ? World::PlacementName(placement, row) : "";
        for (int i = 0; i < 3; ++i) {
            record.position[i] = entity->position[i];
            record.oldPosition[i] = entity->oldPosition[i];
        }
        record.value = entity->value178;
        record.moveState = entity->moveState;
        record.flags = entity->flags;
        // The game's value is narrowed to 0 or 1, so mods see a plain yes or no whatever number it
        // holds.
        record.taken = entity->taken != 0 ? 1 : 0;
        return ModRecord::Write(out, record) != 0 ? 1 : 0;
    });
}

// The answer is the n that GetEntity and HideEntity take for the current room. Since 0 can be a
// real index, -1 stands for no player, and it is also the fallback given to Run.
int OXEL_CALL GetPlayerEntityIndex(ModHandle* handle) {
    return Operation::Run("a mod's call of GetPlayerEntityIndex", handle, -1, LastError::Keep,
                          []() -> int {
                              const GameEntity* player = World::FindPlayer();
                              if (player == nullptr) return -1;
                              return World::EntityIndexOf(World::CurrentRoomIndex(), player);
                          });
}

int OXEL_CALL HideEntity(ModHandle* handle, int room, int n, int hide) {
    return Operation::Run("a mod's call of HideEntity", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = World::EntityAt(room, n);
        if (entity == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no entity %d to hide", n);
        }
        if (hide != 0) {
            // Only this one bit changes, and the entity is not taken off the list by it, so the
            // same n still reaches it to show it again.
            entity->flags |= kEntityHidden;
        } else {
            entity->flags &= ~kEntityHidden;
        }
        return 1;
    });
}

// A missing entity answers 0 without an error, the same as one that is there and shown. A mod that
// must tell the two apart can ask GetEntity.
int OXEL_CALL IsEntityHidden(ModHandle* handle, int room, int n) {
    return Operation::Run("a mod's call of IsEntityHidden", handle, 0, LastError::Clear,
                          [&]() -> int {
                              const GameEntity* entity = World::EntityAt(room, n);
                              return entity != nullptr && (entity->flags & kEntityHidden) != 0;
                          });
}

}  // namespace WorldOps
