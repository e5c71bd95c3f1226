// The scene queue. AddToScene only copies a record; the game's scene draw consumes the whole
// queue once a frame. With nothing queued the detour is a plain call of the game's routine.
#include "graphics/mmd/SceneQueue.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/RendererCalls.h"
#include "graphics/mmd/SceneLayers.h"
#include "graphics/shared/GraphicsGame.h"
#include "graphics/textures/TextureSnapshot.h"

namespace {

constexpr uintptr_t kSceneAddItemAddress = 0x40CD50;
constexpr uint32_t kSceneCountOffset = 0xF84;
constexpr uint32_t kLayerWords = RendererCalls::kSceneLayerWordOffset;
constexpr int32_t kSlots = 32;

using AddItemFunction = int32_t(__attribute__((cdecl)) *)(const void* item);

struct State {
    std::vector<SceneEntry> queue;
    bool hooked = false;
    bool warned = false;
};

State& Kept() {
    static State state;
    return state;
}

uint8_t* SceneBytes() {
    return reinterpret_cast<uint8_t*>(HostModule::GameAddress(GraphicsGame::kScene));
}

// The game's own count of the list, clamped: an unreadable or impossible one counts as full.
int32_t GameCount() {
    const auto* count = reinterpret_cast<const int32_t*>(SceneBytes() + kSceneCountOffset);
    if (!Memory::IsCommitted(count, sizeof *count) || *count < 0 || *count > kSlots) return kSlots;
    return *count;
}

int32_t Room() {
    const int32_t room = kSlots - static_cast<int32_t>(Kept().queue.size()) - GameCount();
    return std::max(0, room);
}

void WarnOnce(bool known) {
    State& state = Kept();
    if (state.warned) return;
    state.warned = true;
    Log::Write(LogLevel::Warn, "A draw was refused: model %s, hook %s, room %d of %d, list holds %d",
               known ? "known" : "unknown", state.hooked ? "installed" : "missing", Room(), kSlots,
               GameCount());
}

int OXEL_CALL AddToScene(ModHandle* handle, const ModelDraw* draw) {
    return Operation::Run("a mod's call of AddToScene", handle, 0, LastError::Clear, [&] {
        const bool readable = draw != nullptr && Memory::IsCommitted(draw, sizeof(uint32_t)) &&
                              draw->size >= sizeof(ModelDraw) &&
                              Memory::IsCommitted(draw, sizeof(ModelDraw));
        const ModelRecord* record = readable ? ModelRegistry::Find(draw->model) : nullptr;
        if (record == nullptr || !Kept().hooked || Room() <= 0) {
            WarnOnce(record != nullptr);
            return 0;
        }
        GameTexture* texture =
            draw->texture == nullptr ? nullptr : TextureSnapshot::Resolve(draw->texture);
        Kept().queue.push_back(MakeSceneEntry(handle, *draw, record->model, texture));
        return 1;
    });
}

int OXEL_CALL SceneRoom(ModHandle* handle) {
    return Operation::Run("a mod's call of SceneRoom", handle, 0, LastError::Clear,
                          [] { return Room(); });
}

}  // namespace

namespace SceneQueue {

void FillSlots(MmdInterface& table) {
    table.AddToScene = &AddToScene;
    table.SceneRoom = &SceneRoom;
}

void SetHooked(bool hooked) { Kept().hooked = hooked; }

uint32_t DrawScene(void* scene, uint32_t edx, SceneDrawFunction game) {
    if (game == nullptr) return 0;
    State& state = Kept();
    if (state.queue.empty()) return game(scene, edx);
    // Entries a mod adds while the scene draws wait for the next frame.
    const std::vector<SceneEntry> drawn = std::move(state.queue);
    state.queue.clear();
    const auto add = GameRoutineAt<AddItemFunction>(kSceneAddItemAddress);
    if (add == nullptr) return game(scene, edx);
    auto* words = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(scene) + kLayerWords);
    // The four layer words are read and written only when all of them are there.
    const bool readable = Memory::IsCommitted(scene, kLayerWords + kSceneLayers * sizeof(uint32_t));
    const uint32_t sceneWord = readable ? words[0] : 0;
    uint32_t result = 0;
    DrawLayers(
        drawn,
        // The game may have freed the model since it was queued.
        [](const GameModel* model) { return ModelRegistry::IsLive(model); },
        [&](const SceneItem& item) { add(&item); },
        [&](uint32_t layer) {
            if (readable && words[layer] != 0) words[0] = words[layer];
            result = game(scene, edx);
            if (readable) words[0] = sceneWord;
        });
    return result;
}

void DropMod(ModHandle* handle) {
    auto& queue = Kept().queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const SceneEntry& entry) { return entry.owner == handle; }),
                queue.end());
}

void Forget() {
    Kept().queue.clear();
    Kept().hooked = false;
}

}  // namespace SceneQueue
