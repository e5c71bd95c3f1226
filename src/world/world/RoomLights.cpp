// Room lights read, changed and added, each change shown in the scene when the scene holds
// the room's lights by index. The first change of a light is backed up under the level it was
// made in and the room it resolved to; a backup of another level is never applied.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/LightingAccess.h"
#include "world/world/LightingGame.h"
#include "world/world/LightingOperations.h"

namespace RoomLights {

namespace {

constexpr uint32_t kRecordSize = sizeof(RoomLightRecord);
// LightOf and GetRoomLight copy the light as one block at the record's colour, so it must fill all
// that follows the size word: 36 - 4 = 32 bytes.
static_assert(kRecordSize == 36 && sizeof(RoomLight) == kRecordSize - sizeof(uint32_t),
              "a room light record is the size word and the game's light");

// One light's undo entry, found by stamp, room and light. The owner is not part of that key: the
// first mod to change a light owns its entry, and that mod's unload puts the saved light back over
// what other mods wrote since.
struct Backup {
    ModHandle* owner;
    uint32_t stamp;
    int32_t room;  // resolved
    int32_t light;
    bool added;
    RoomLight saved;  // as it was; for an added light, as added
};

std::vector<Backup>& Backups() {
    static std::vector<Backup> backups;
    return backups;
}

// An added light has an entry too, so a later SetRoomLight on it saves nothing more and the unload
// still treats it as added.
bool HasBackup(int32_t room, int32_t light) {
    const uint32_t stamp = World::LevelStamp();
    return std::any_of(Backups().begin(), Backups().end(), [&](const Backup& backup) {
        return backup.stamp == stamp && backup.room == room && backup.light == light;
    });
}

RoomLight LightOf(const RoomLightRecord& record) {
    RoomLight light;
    std::memcpy(&light, &record.colour, sizeof light);
    return light;
}

void Restore(const Backup& backup) {
    const LitRoom room = World::StoredRoom(backup.room);
    for (RoomLight* copy :
         {World::RoomLightAt(room, backup.light), World::SceneLightOf(room, backup.light)}) {
        if (copy == nullptr) continue;
        // An added light is not taken out: a zero radius leaves the count, and with it the index
        // of each later light, as it was.
        if (backup.added) {
            copy->radius = 0.0f;
        } else {
            *copy = backup.saved;
        }
    }
}

}  // namespace

int OXEL_CALL GetRoomLightCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetRoomLightCount", handle, 0, LastError::Clear,
                          [&]() -> int {
        const LitRoom lit = World::ResolveLitRoom(room);
        // Light 0 is looked up first so that a room without a body answers 0 before the body is
        // read below.
        if (World::RoomLightAt(lit, 0) == nullptr) return 0;
        const int32_t count = lit.body->lightCount;
        // A count outside 1 to 4095 is not cut down to the limit but answered as 0: 4095 gives
        // 4095, 4096 gives 0.
        return count >= 1 && count <= 4095 ? count : 0;
    });
}

int OXEL_CALL GetRoomLight(ModHandle* handle, int room, int n, RoomLightRecord* out) {
    return Operation::Run("a mod's call of GetRoomLight", handle, 0, LastError::Clear,
                          [&]() -> int {
        const RoomLight* light = World::RoomLightAt(World::ResolveLitRoom(room), n);
        if (light == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no light %d", room,
                                 n);
        }
        RoomLightRecord own{};
        own.size = kRecordSize;
        std::memcpy(&own.colour, light, sizeof *light);
        if (ModRecord::Write(out, own) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetRoomLight was given nowhere to put it");
        }
        return 1;
    });
}

int OXEL_CALL SetRoomLight(ModHandle* handle, int room, int n, const RoomLightRecord* in) {
    return Operation::Run("a mod's call of SetRoomLight", handle, 0, LastError::Clear,
                          [&]() -> int {
        const LitRoom lit = World::ResolveLitRoom(room);
        RoomLight* light = World::RoomLightAt(lit, n);
        if (light == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no light %d", room,
                                 n);
        }
        RoomLightRecord record;
        if (!ModRecord::Read(in, kRecordSize, record)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetRoomLight was given no light to write");
        }
        // The backup has to come before the write below, and once per light: a radius changed from
        // 5 to 8 and then to 2 goes back to 5, since the second call finds the entry. A record
        // that could not be read has returned by now and leaves no entry.
        if (!HasBackup(lit.index, n)) {
            Backups().push_back({handle, World::LevelStamp(), lit.index, n, false, *light});
        }
        *light = LightOf(record);
        if (RoomLight* shown = World::SceneLightOf(lit, n)) *shown = *light;
        return 1;
    });
}

int OXEL_CALL AddRoomLight(ModHandle* handle, int room, const RoomLightRecord* in) {
    return Operation::Run("a mod's call of AddRoomLight", handle, 0, LastError::Clear,
                          [&]() -> int {
        const LitRoom lit = World::ResolveLitRoom(room);
        if (lit.body == nullptr || !LightingGame::HasLightAppend()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no room %d to light", room);
        }
        RoomLightRecord record;
        if (!ModRecord::Read(in, kRecordSize, record)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "AddRoomLight was given no light to add");
        }
        RoomLight* added = LightingGame::AppendLight(lit.body);
        if (added == nullptr || !Memory::IsCommitted(added, sizeof *added)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "the room would not take another light");
        }
        const RoomLight light = LightOf(record);
        *added = light;
        // Read after the append, with the new light last: a room that had 3 lights now counts 4,
        // and the new one is light 3.
        const int32_t index = lit.body->lightCount - 1;
        uint8_t* scene = World::Scene();
        if (scene != nullptr && lit.index >= 0 && lit.index == World::CurrentRoomIndex()) {
            auto* count = reinterpret_cast<int32_t*>(scene + GameScene::kLightCount);
            // The scene's list matches the room's by index only if it held as many lights as the
            // room did before the append. With index 3, a scene count of 3 takes the light in slot
            // 3 and becomes 4; with a count of 5 that slot is already taken and the scene is left
            // alone. The limit keeps the write inside the scene's array.
            if (Memory::IsCommitted(count, sizeof *count) && *count == index &&
                index < GameScene::kMaxLights) {
                reinterpret_cast<RoomLight*>(scene + GameScene::kLights)[index] = light;
                ++*count;
            }
        }
        Backups().push_back({handle, World::LevelStamp(), lit.index, index, true, light});
        return index;
    });
}

void Drop(ModHandle& handle) {
    const uint32_t stamp = World::LevelStamp();
    auto& backups = Backups();
    for (const Backup& backup : backups) {
        if (backup.owner == &handle && backup.stamp == stamp) Restore(backup);
    }
    // The mod's entries from other levels go here too, though the loop above did not apply them,
    // so no entry keeps a pointer to the handle after the drop.
    backups.erase(std::remove_if(backups.begin(), backups.end(),
                                 [&](const Backup& backup) { return backup.owner == &handle; }),
                  backups.end());
}

void Forget() { Backups().clear(); }

}  // namespace RoomLights
