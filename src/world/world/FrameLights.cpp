// Lights for one frame and the light picker, both run from the detour on the game's scene
// sort: the game sorts, the picker puts the nearest lights of a large room into the scene,
// then the queued one-frame lights are added through the game's own routine and forgotten.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/crash/Guard.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/LightPicker.h"
#include "world/world/LightingOperations.h"

namespace FrameLights {

namespace {

constexpr size_t kSortRow = SignatureTable::RowOf("Scene_SortObjects");
constexpr size_t kAddLightRow = SignatureTable::RowOf("Scene_AddLight");
static_assert(kSortRow < SignatureTable::kRowCount && kAddLightRow < SignatureTable::kRowCount,
              "the scene's routines are table rows");
// SUB ESP,3C / PUSH EBX / MOV EBX,ECX: whole instructions, so they run as well from the
// trampoline.
constexpr uint8_t kSortPrologue[] = {0x83, 0xEC, 0x3C, 0x53, 0x8B, 0xD9};

// The scene can take 16 lights; the game keeps one of them for itself.
constexpr int32_t kQueueCapacity = 15;
// The room sizes the picker handles: above this the scene cannot take them all.
constexpr int32_t kMostPicked = 4096;

using SortRoutine = uint32_t(__attribute__((thiscall)) *)(void* scene);
using AddLightRoutine = void(__attribute__((fastcall)) *)(void* scene, uint32_t zero,
                                                           const float* position,
                                                           const float* colour, float radius);

struct QueuedLight {
    ModHandle* owner;
    float position[3];
    float colour[3];
    float radius;
};

struct Queue {
    QueuedLight lights[kQueueCapacity];
    int32_t count = 0;
};

Hook sortHook;
SortRoutine gameSort = nullptr;
AddLightRoutine gameAddLight = nullptr;
Queue queue;

bool Finite(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

void PickFrameLights() {
    int32_t index = World::CurrentRoomIndex();
    RoomBody* body = index >= 0 ? World::RoomBodyAt(index) : World::RoomBeingBuilt();
    uint8_t* scene = World::Scene();
    if (body == nullptr || scene == nullptr) return;
    if (!Memory::IsCommitted(&body->lights, sizeof body->lights + sizeof body->lightCount)) return;
    const int32_t count = body->lightCount;
    if (count <= GameScene::kMaxLights || count > kMostPicked) return;
    const RoomLight* lights = body->lights;
    if (!Memory::IsCommittedArray(lights, count, sizeof(RoomLight))) return;

    float x = 0.0f;
    float y = 0.0f;
    if (const GameEntity* player = World::FindPlayer()) {
        x = player->position[0];
        y = player->position[1];
    }
    LightPicker::Kept kept[LightPicker::kKept];
    const int32_t taken = LightPicker::Pick(lights, count, x, y, kept);
    auto* shown = reinterpret_cast<RoomLight*>(scene + GameScene::kLights);
    for (int32_t i = 0; i < taken; ++i) shown[i] = lights[kept[i].index];
    *reinterpret_cast<int32_t*>(scene + GameScene::kLightCount) = taken;
}

void AddQueuedLights(void* gameScene) {
    uint8_t* scene = World::Scene();
    if (scene == nullptr || gameAddLight == nullptr) return;
    uint32_t readyA = 0;
    uint32_t readyB = 0;
    std::memcpy(&readyA, scene + GameScene::kReadyA, sizeof readyA);
    std::memcpy(&readyB, scene + GameScene::kReadyB, sizeof readyB);
    if (readyA == 0 || readyB == 0) return;
    for (int32_t i = 0; i < queue.count; ++i) {
        const QueuedLight& light = queue.lights[i];
        gameAddLight(gameScene, 0, light.position, light.colour, light.radius);
    }
}

// Game code keeps the stack only 4-byte aligned. The game's sort runs first and outside the
// guard: whatever the loader loses, the game's frame happens.
__attribute__((thiscall, force_align_arg_pointer)) uint32_t SortObjectsDetour(void* scene) {
    const uint32_t result = gameSort != nullptr ? gameSort(scene) : 0;
    Guard::Run("the loader's lights of this frame", [scene] {
        PickFrameLights();
        AddQueuedLights(scene);
    });
    queue.count = 0;
    return result;
}

}  // namespace

int OXEL_CALL AddLight(ModHandle* handle, const RoomLightRecord* in) {
    return Operation::Run("a mod's call of AddLight", handle, 0, LastError::Clear, [&]() -> int {
        RoomLightRecord record;
        // A light that is no place at all is not handed to the game.
        if (!ModRecord::Read(in, sizeof record, record) || !Finite(record.position, 3) ||
            !Finite(record.colour, 3) || !Finite(&record.radius, 1)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "AddLight was given no light to put up");
        }
        if (queue.count >= kQueueCapacity) {
            return ModError::Set(
                handle, OXEL_ERROR_REFUSED,
                "the frame holds %d lights of this kind and that many are already asked for",
                kQueueCapacity);
        }
        QueuedLight& light = queue.lights[queue.count++];
        light.owner = handle;
        std::memcpy(light.position, record.position, sizeof light.position);
        std::memcpy(light.colour, record.colour, sizeof light.colour);
        light.radius = record.radius;
        return 1;
    });
}

bool PlaceSceneHook() {
    const uintptr_t addLight = Signatures::Resolved(kAddLightRow);
    const uintptr_t sort = Signatures::Resolved(kSortRow);
    if (addLight == 0 || sort == 0 ||
        !VerifiedHook::Place(sortHook, "Scene_SortObjects", sort,
                             reinterpret_cast<const void*>(&SortObjectsDetour), kSortPrologue,
                             sizeof kSortPrologue)) {
        Log::Write(LogLevel::Warn,
                   "A light for one frame is not offered: the scene could not be reached");
        return false;
    }
    gameSort = reinterpret_cast<SortRoutine>(sortHook.Trampoline());
    gameAddLight = reinterpret_cast<AddLightRoutine>(addLight);
    return true;
}

void RemoveSceneHook() {
    sortHook.Remove();
    // A routine that could not be written back still jumps here and is then passed through.
    if (!sortHook.Installed()) gameSort = nullptr;
    gameAddLight = nullptr;
}

bool SceneHooked() { return gameAddLight != nullptr; }

void Drop(ModHandle& handle) {
    int32_t kept = 0;
    for (int32_t i = 0; i < queue.count; ++i) {
        if (queue.lights[i].owner != &handle) queue.lights[kept++] = queue.lights[i];
    }
    queue.count = kept;
}

void Forget() { queue.count = 0; }

}  // namespace FrameLights
