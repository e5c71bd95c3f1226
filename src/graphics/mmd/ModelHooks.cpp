// The model and animation detours. The load detour answers served names and hands the game's
// new models to the registry; the release detour tells it of a model's end before the game
// frees it; both count the load generation that the registry's lookups trust.
#include "graphics/mmd/ModelHooks.h"

#include "core/crash/Guard.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/DrawHooks.h"
#include "graphics/mmd/ModelGame.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/ModelServing.h"
#include "graphics/mmd/RoomModels.h"
#include "graphics/mmd/SceneQueue.h"

namespace {

using LoadModelFunction = GameModel*(__attribute__((cdecl)) *)(const char* path);
using ReleaseFunction = int(__attribute__((cdecl)) *)(GameModel* model);
using LoadAnimFunction = GameAnim*(__attribute__((cdecl)) *)(const char* path);
using SceneDrawFunction = uint32_t(__attribute__((fastcall)) *)(void* scene, uint32_t edx);

constexpr size_t kLoadModelRow = SignatureTable::RowOf("LoadOrFindModel");
constexpr size_t kReleaseRow = SignatureTable::RowOf("Model_Release");
constexpr size_t kDrawNodeRow = SignatureTable::RowOf("Model_DrawNode");
constexpr size_t kSceneRow = SignatureTable::RowOf("Scene_DrawModels");
constexpr size_t kLoadAnimRow = SignatureTable::RowOf("LoadOrFindAnim");

// PUSH EDI / MOV EDI,[ESP+8]
constexpr uint8_t kLoadModelPrologue[] = {0x57, 0x8B, 0x7C, 0x24, 0x08};
// PUSH ESI / MOV ESI,[ESP+8]: Model_Release and LoadOrFindAnim open alike.
constexpr uint8_t kPushEsiPrologue[] = {0x56, 0x8B, 0x74, 0x24, 0x08};
// MOV ECX,[0x503590]: the model renderer.
constexpr uint8_t kDrawNodePrologue[] = {0x8B, 0x0D, 0x90, 0x35, 0x50, 0x00};
// SUB ESP,0x8C
constexpr uint8_t kScenePrologue[] = {0x81, 0xEC, 0x8C, 0x00, 0x00, 0x00};

// Each detour finds its way on to the game through its own hook's trampoline, so these live at
// file scope, shared by the detours, the Place functions and RemoveAll.
Hook loadModelHook;
Hook releaseHook;
Hook drawNodeHook;
Hook sceneHook;
Hook loadAnimHook;

template <typename Function>
Function TrampolineOf(const Hook& hook) {
    return reinterpret_cast<Function>(hook.Trampoline());
}

// The path comes from whoever called the game's routine, so it must be readable, not empty and
// within the 4096 limit before the loader uses it.
bool IsPath(const char* path) {
    size_t length = 0;
    return Memory::IsCommittedText(path, 4096, length) && length > 0;
}

// A served name is answered without entering the game, so neither the generation nor the registry
// is touched. Any other load goes to the game, and the model it returns is handed to Rebind.
__attribute__((cdecl)) GameModel* LoadOrFindModelHook(const char* path) {
    GameModel* served = nullptr;
    Guard::Run("the model load detour", [&] {
        // Leaves served null, so the game deals with an unusable path in its own way.
        if (!IsPath(path)) return;
        served = ModelServing::ServedModel(path);
        // The game's routine is skipped for a served model, so the caller's reference has to be
        // counted here.
        if (served != nullptr) ++served->references;
    });
    if (served != nullptr) return served;
    // The game's routine is called between the two guarded blocks, which hold only the loader's
    // own work.
    auto game = TrampolineOf<LoadModelFunction>(loadModelHook);
    GameModel* model = game == nullptr ? nullptr : game(path);
    Guard::Run("the model load detour", [&] {
        // Raised even when the game returned null, and before Rebind runs.
        ModelRegistry::RaiseModelLoadGeneration();
        if (model != nullptr) ModelRegistry::Rebind(model);
    });
    return model;
}

// The registry must hear of the end first, because after the game's routine the model may be gone.
__attribute__((cdecl)) int ModelReleaseHook(GameModel* model) {
    Guard::Run("the model release detour", [&] {
        // IsGameModel comes first so that references is read only from a model it accepts. The
        // count is the one before the game's routine runs: a model entering with 0 is dropped, one
        // entering with 1 or more stays registered.
        if (ModelRegistry::IsGameModel(model) && model->references == 0) {
            ModelRegistry::Drop(model);
        }
    });
    auto game = TrampolineOf<ReleaseFunction>(releaseHook);
    const int result = game == nullptr ? 0 : game(model);
    // Raised after every release, dropped or not. The model pointer is not read again, since its
    // memory may have been freed.
    ModelRegistry::RaiseModelLoadGeneration();
    return result;
}

// Works like the model load detour, but animations have no registry entry and do not move the load
// generation.
__attribute__((cdecl)) GameAnim* LoadOrFindAnimHook(const char* path) {
    GameAnim* served = nullptr;
    Guard::Run("the animation load detour", [&] {
        if (!IsPath(path)) return;
        served = ModelServing::ServedAnim(path);
        if (served != nullptr) ++served->references;
    });
    if (served != nullptr) return served;
    auto game = TrampolineOf<LoadAnimFunction>(loadAnimHook);
    return game == nullptr ? nullptr : game(path);
}

// The mods' queued models go into the game's scene draw. The first draw of a new level is
// also where room swaps of the level before are settled.
__attribute__((fastcall)) uint32_t SceneDrawModelsHook(void* scene, uint32_t edx) {
    // DrawScene receives the game's own routine along with both register arguments: fastcall
    // passes scene in ECX and the second value in EDX, and the two are handed on unchanged.
    auto game = TrampolineOf<SceneDrawFunction>(sceneHook);
    return Guard::Run("the scene draw detour", 0u, [&] {
        // Must come before the draw, so that no scene of the new level is drawn with the old
        // level's swaps unsettled.
        RoomModels::SettleLevel();
        return SceneQueue::DrawScene(scene, edx, game);
    });
}

__attribute__((stdcall)) uint32_t ModelDrawNodeHook(void* node) {
    return DrawHooks::DrawNode(node, TrampolineOf<DrawHooks::NodeDraw>(drawNodeHook));
}

// Failure is logged here with the hook's reason, so callers only have to undo what they placed
// before.
bool Place(Hook& hook, const char* name, size_t row, const void* detour, const uint8_t* prologue,
           uint32_t length) {
    std::string reason;
    void* target = reinterpret_cast<void*>(Signatures::Resolved(row));
    if (hook.Install(target, detour, prologue, length, reason)) return true;
    Log::Write(LogLevel::Error, "Cannot hook %s: %s", name, reason.c_str());
    return false;
}

bool Located(size_t row) { return Signatures::Resolved(row) != 0; }

}  // namespace

namespace ModelHooks {

// Load and release are hooked together or not at all, since the registry needs to hear both a
// model's start and its end. Both addresses are checked before anything is placed.
bool PlaceA() {
    if (!Located(kLoadModelRow) || !Located(kReleaseRow)) return false;
    if (!Place(loadModelHook, "LoadOrFindModel", kLoadModelRow,
               reinterpret_cast<const void*>(&LoadOrFindModelHook), kLoadModelPrologue,
               sizeof kLoadModelPrologue)) {
        return false;
    }
    if (!Place(releaseHook, "Model_Release", kReleaseRow,
               reinterpret_cast<const void*>(&ModelReleaseHook), kPushEsiPrologue,
               sizeof kPushEsiPrologue)) {
        // Undoes the first hook so that a failed call leaves neither in place.
        loadModelHook.Remove();
        return false;
    }
    // Taken only now because the trampoline comes from the installed hook. From here
    // ModelGame::ReleaseModel goes past the detour.
    ModelGame::SetReleaseTrampoline(releaseHook.Trampoline());
    ModelRegistry::SetLoadsHeard(true);
    return true;
}

// The scene draw and animation load hooks are also a pair: if the second fails the first is
// removed, and the queue is told it is hooked only when both stand.
bool PlaceB() {
    if (!Located(kSceneRow) || !Located(kLoadAnimRow)) return false;
    if (!Place(sceneHook, "Scene_DrawModels", kSceneRow,
               reinterpret_cast<const void*>(&SceneDrawModelsHook), kScenePrologue,
               sizeof kScenePrologue)) {
        return false;
    }
    if (!Place(loadAnimHook, "LoadOrFindAnim", kLoadAnimRow,
               reinterpret_cast<const void*>(&LoadOrFindAnimHook), kPushEsiPrologue,
               sizeof kPushEsiPrologue)) {
        sceneHook.Remove();
        return false;
    }
    SceneQueue::SetHooked(true);
    return true;
}

// The render hooks are placed only once the node hook is in, and their outcome does not change the
// answer.
bool PlaceC() {
    if (!Located(kDrawNodeRow) ||
        !Place(drawNodeHook, "Model_DrawNode", kDrawNodeRow,
               reinterpret_cast<const void*>(&ModelDrawNodeHook), kDrawNodePrologue,
               sizeof kDrawNodePrologue)) {
        return false;
    }
    DrawHooks::PlaceRenderHooks();
    return true;
}

bool DrawNodeHooked() { return drawNodeHook.Installed(); }

// Removal can fail for a single hook, so the state told to the other modules is read back from the
// hooks afterwards and not assumed to be off.
void RemoveAll() {
    for (Hook* hook : {&loadModelHook, &releaseHook, &sceneHook, &loadAnimHook, &drawNodeHook}) {
        hook->Remove();
    }
    DrawHooks::RemoveRenderHooks();
    // A hook that could not be taken out still jumps to its detour, which calls on through
    // the trampoline the hook keeps.
    ModelGame::SetReleaseTrampoline(releaseHook.Trampoline());
    // Both are required: with the release hook stuck but the load hook gone, new models would go
    // unheard, so this turns false.
    ModelRegistry::SetLoadsHeard(releaseHook.Installed() && loadModelHook.Installed());
    SceneQueue::SetHooked(sceneHook.Installed());
}

}  // namespace ModelHooks
