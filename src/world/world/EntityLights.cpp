// An entity's own light, read and changed. Entities die and the list closes up behind them,
// so a backup names its entity by address under the level it was taken in, and is put back
// only while that entity is still in the current room's list.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Api.h"
#include "core/ModHandle.h"
#include "core/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/LightingOperations.h"

namespace EntityLights {

namespace {

constexpr uint32_t kRecordSize = sizeof(EntityLightRecord);
static_assert(kRecordSize == 40, "an entity light record");

struct Light {
    float position[3];
    float colour[3];
    float value;
    float radius;
};
static_assert(sizeof(Light) == 32, "the entity's own light");

struct Backup {
    ModHandle* owner;
    uint32_t stamp;
    GameEntity* entity;
    uint32_t flags;
    Light saved;
};

std::vector<Backup>& Backups() {
    static std::vector<Backup> backups;
    return backups;
}

// The entity's light block, or null when it cannot be read.
Light* LightOf(GameEntity* entity) {
    auto* light = reinterpret_cast<Light*>(entity == nullptr ? nullptr : entity->lightPosition);
    return Api::IsCommitted(light, sizeof *light) ? light : nullptr;
}

GameEntity* EntityOf(int room, int n) {
    int32_t index = -1;
    if (World::ResolveRoom(room, &index) == nullptr) return nullptr;
    return World::EntityAt(index, n);
}

bool InCurrentRoom(const GameEntity* entity) {
    const int32_t room = World::CurrentRoomIndex();
    for (int32_t i = 0; i < kMaxEntityWalk; ++i) {
        const GameEntity* walked = World::EntityAt(room, i);
        if (walked == nullptr) return false;
        if (walked == entity) return true;
    }
    return false;
}

void Restore(const Backup& backup) {
    if (backup.stamp != World::LevelStamp() || !InCurrentRoom(backup.entity)) return;
    Light* light = LightOf(backup.entity);
    if (light == nullptr) return;
    *light = backup.saved;
    backup.entity->flags =
        (backup.entity->flags & ~kEntityOwnLight) | (backup.flags & kEntityOwnLight);
}

}  // namespace

int OXEL_CALL GetEntityLight(ModHandle* handle, int room, int n, EntityLightRecord* out) {
    return Operation::Run("a mod's call of GetEntityLight", handle, 0, LastError::Clear,
                          [&]() -> int {
        GameEntity* entity = EntityOf(room, n);
        const Light* light = LightOf(entity);
        if (light == nullptr) {
            return Api::SetError(handle, OXEL_ERROR_NOT_FOUND, "room %d has no entity %d", room,
                                 n);
        }
        EntityLightRecord own{};
        own.size = kRecordSize;
        own.on = (entity->flags & kEntityOwnLight) != 0 ? 1 : 0;
        std::memcpy(own.colour, light->colour, sizeof own.colour);
        own.value = light->value;
        own.radius = light->radius;
        std::memcpy(own.position, light->position, sizeof own.position);
        if (ModRecord::Write(out, own) == 0) {
            return Api::SetError(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetEntityLight was given nowhere to put it");
        }
        return 1;
    });
}

int OXEL_CALL SetEntityLight(ModHandle* handle, int room, int n, const EntityLightRecord* in) {
    return Operation::Run("a mod's call of SetEntityLight", handle, 0, LastError::Clear,
                          [&]() -> int {
        GameEntity* entity = EntityOf(room, n);
        Light* light = LightOf(entity);
        if (light == nullptr) {
            return Api::SetError(handle, OXEL_ERROR_NOT_FOUND, "room %d has no entity %d", room,
                                 n);
        }
        EntityLightRecord record;
        if (!ModRecord::Read(in, kRecordSize, record)) {
            return Api::SetError(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetEntityLight was given no light to put on");
        }
        const uint32_t stamp = World::LevelStamp();
        const bool backedUp =
            std::any_of(Backups().begin(), Backups().end(), [&](const Backup& backup) {
                return backup.stamp == stamp && backup.entity == entity;
            });
        if (!backedUp) Backups().push_back({handle, stamp, entity, entity->flags, *light});
        if (record.on != 0) {
            std::memcpy(light->colour, record.colour, sizeof light->colour);
            light->value = record.value;
            light->radius = record.radius;
            std::memcpy(light->position, record.position, sizeof light->position);
            entity->flags |= kEntityOwnLight;
        } else {
            entity->flags &= ~kEntityOwnLight;
        }
        return 1;
    });
}

void Drop(ModHandle& handle) {
    auto& backups = Backups();
    for (const Backup& backup : backups) {
        if (backup.owner == &handle) Restore(backup);
    }
    backups.erase(std::remove_if(backups.begin(), backups.end(),
                                 [&](const Backup& backup) { return backup.owner == &handle; }),
                  backups.end());
}

void Forget() { Backups().clear(); }

}  // namespace EntityLights
