// An entity's own light, read and changed. Entities die and the list closes up behind them,
// and the next room's entities take the records of the last, so a backup names its entity by
// address, with the room and the placement it stood for, under the level it was taken in, and
// is put back only while that entity is still in that room's list, standing for that placement.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/LightingOperations.h"

namespace EntityLights {

namespace {

constexpr uint32_t kRecordSize = sizeof(EntityLightRecord);
static_assert(kRecordSize == 40, "an entity light record");

// Laid over the entity's memory from lightPosition on, so order and sizes must match the game's:
// position at 0, colour at 12, value at 24, radius at 28, 32 bytes in all.
struct Light {
    float position[3];
    float colour[3];
    float value;
    float radius;
};
static_assert(sizeof(Light) == 32, "the entity's own light");

// The entity pointer is only a name until Restore has found it in the current room's list again,
// since its record may be gone or reused by then. The whole flags word is kept, but only its
// kEntityOwnLight bit is ever put back.
struct Backup {
    ModHandle* owner;
    uint32_t stamp;
    int32_t room;
    GameEntity* entity;
    const void* placement;
    uint32_t flags;
    Light saved;
};

std::vector<Backup>& Backups() {
    static std::vector<Backup> backups;
    return backups;
}

// The entity's light block, or null when it cannot be read.
Light* LightOf(GameEntity* entity) {
    // A null entity passes through as a null light, so callers can hand over a failed lookup
    // unchecked and test the light alone.
    auto* light = reinterpret_cast<Light*>(entity == nullptr ? nullptr : entity->lightPosition);
    return Memory::IsCommitted(light, sizeof *light) ? light : nullptr;
}

// Leaves index at -1 when the room does not resolve. On success index holds the resolved room,
// which is what a backup stores and Names compares, not the number the mod passed.
GameEntity* EntityOf(int room, int n, int32_t& index) {
    index = -1;
    if (World::ResolveRoom(room, &index) == nullptr) return nullptr;
    return World::EntityAt(index, n);
}

// Compares addresses and never reads through the entity it is given, so it can be asked about one
// that has died. The walk ends at the first gap or after kMaxEntityWalk steps.
bool InCurrentRoom(const GameEntity* entity) {
    const int32_t room = World::CurrentRoomIndex();
    for (int32_t i = 0; i < kMaxEntityWalk; ++i) {
        const GameEntity* walked = World::EntityAt(room, i);
        if (walked == nullptr) return false;
        if (walked == entity) return true;
    }
    return false;
}

// The backup was taken of this entity as it stands now: same level, same room, same record.
bool Names(const Backup& backup, int32_t room, const GameEntity* entity) {
    return backup.stamp == World::LevelStamp() && backup.room == room &&
           backup.entity == entity && backup.placement == entity->placement;
}

// The order of the tests matters: Names reads the entity's placement, so the entity must first be
// found in the current room's list. A backup that fails a test is passed over and nothing is
// written.
void Restore(const Backup& backup) {
    const int32_t room = World::CurrentRoomIndex();
    if (backup.room != room || !InCurrentRoom(backup.entity) ||
        !Names(backup, room, backup.entity)) {
        return;
    }
    Light* light = LightOf(backup.entity);
    if (light == nullptr) return;
    *light = backup.saved;
    // Only the own-light bit comes from the backup; every other flag stays as the game has it now.
    // If the bit is set today and was clear when saved, it ends up clear.
    backup.entity->flags =
        (backup.entity->flags & ~kEntityOwnLight) | (backup.flags & kEntityOwnLight);
}

}  // namespace

int OXEL_CALL GetEntityLight(ModHandle* handle, int room, int n, EntityLightRecord* out) {
    return Operation::Run("a mod's call of GetEntityLight", handle, 0, LastError::Clear,
                          [&]() -> int {
        int32_t index = -1;
        GameEntity* entity = EntityOf(room, n, index);
        // The light alone is tested below: it is null both for a missing entity and for a block
        // that cannot be read, and entity is not null once it is there.
        const Light* light = LightOf(entity);
        if (light == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no entity %d", room,
                                 n);
        }
        EntityLightRecord own{};
        own.size = kRecordSize;
        // The remaining values are reported whether or not the light is on, so a mod can see what
        // the entity holds while its own light is off.
        own.on = (entity->flags & kEntityOwnLight) != 0 ? 1 : 0;
        std::memcpy(own.colour, light->colour, sizeof own.colour);
        own.value = light->value;
        own.radius = light->radius;
        std::memcpy(own.position, light->position, sizeof own.position);
        if (ModRecord::Write(out, own) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetEntityLight was given nowhere to put it");
        }
        return 1;
    });
}

int OXEL_CALL SetEntityLight(ModHandle* handle, int room, int n, const EntityLightRecord* in) {
    return Operation::Run("a mod's call of SetEntityLight", handle, 0, LastError::Clear,
                          [&]() -> int {
        int32_t index = -1;
        GameEntity* entity = EntityOf(room, n, index);
        Light* light = LightOf(entity);
        if (light == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no entity %d", room,
                                 n);
        }
        EntityLightRecord record;
        if (!ModRecord::Read(in, kRecordSize, record)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetEntityLight was given no light to put on");
        }
        // Asked of every mod's backups, not just the caller's. The first change of an entity saves
        // its light and later ones add nothing, so a backup never records a light that one of
        // these calls had already changed.
        const bool backedUp =
            std::any_of(Backups().begin(), Backups().end(),
                        [&](const Backup& backup) { return Names(backup, index, entity); });
        if (!backedUp) {
            // Saved before the first write, so if the list cannot grow the entity is still
            // untouched.
            Backups().push_back({handle, World::LevelStamp(), index, entity, entity->placement,
                                 entity->flags, *light});
        }
        if (record.on != 0) {
            std::memcpy(light->colour, record.colour, sizeof light->colour);
            light->value = record.value;
            light->radius = record.radius;
            std::memcpy(light->position, record.position, sizeof light->position);
            entity->flags |= kEntityOwnLight;
        } else {
            // Switching off clears the flag only. The colour, position and other values in the
            // record are ignored and those in the entity stay.
            entity->flags &= ~kEntityOwnLight;
        }
        return 1;
    });
}

// All the owner's backups are restored before the list is changed. They are then removed,
// including those Restore passed over, so no entry is left with a pointer to this handle.
void Drop(ModHandle& handle) {
    auto& backups = Backups();
    for (const Backup& backup : backups) {
        if (backup.owner == &handle) Restore(backup);
    }
    backups.erase(std::remove_if(backups.begin(), backups.end(),
                                 [&](const Backup& backup) { return backup.owner == &handle; }),
                  backups.end());
}

// Discards the backups without writing anything back to an entity.
void Forget() { Backups().clear(); }

}  // namespace EntityLights
