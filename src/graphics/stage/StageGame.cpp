// The game's routines the stage calls, each in its own calling form.
#include "StageGame.h"

#include <cstring>

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace StageGame {

namespace {

using GetterRoutine = void*(__attribute__((cdecl))*)();
using PrepareRoutine = void(__attribute__((cdecl))*)();
using SceneResetRoutine = void(__attribute__((thiscall))*)(void* scene);
using LookAtRoutine = void(__attribute__((thiscall))*)(float* out, const float* eye,
                                                        const float* at, const float* up);
using PerspectiveRoutine = void(__attribute__((thiscall))*)(float* out, float fov, float aspect,
                                                             float zNear, float zFar);
using MusicRoutine = int32_t(__attribute__((thiscall))*)(void* player);

// The size of the scene record as far as the stage reaches into it (its scene-state word).
constexpr size_t kSceneReach = kSceneStateAddress - GraphicsGame::kScene + sizeof(uint32_t);
// The whole array of music records is counted, so the player is used only when all of it is
// mapped.
constexpr size_t kMusicPlayerSize = GraphicsGame::kMusicRecordCount * GraphicsGame::kMusicRecordSize;

// Translates an address of the game's preferred layout to where the module is loaded, and gives
// null unless the full size is committed there. Callers need only test for null.
void* MappedAt(uintptr_t preferred, size_t size) {
    void* address = reinterpret_cast<void*>(HostModule::GameAddress(preferred));
    return Memory::IsCommitted(address, size) ? address : nullptr;
}

}  // namespace

// The object comes from the game's own getter. Only its first pointer-sized word is tested, enough
// to read its vtable pointer; a caller reaching further must test that range itself.
void* GameStateObject() {
    const auto getter = GameRoutineAt<GetterRoutine>(kGetterAddress);
    if (getter == nullptr) return nullptr;
    void* object = getter();
    return Memory::IsCommitted(object, sizeof(void*)) ? object : nullptr;
}

void* Scene() { return MappedAt(GraphicsGame::kScene, kSceneReach); }

// On false the word is left as the caller had it.
bool SceneState(uint32_t& word) {
    const void* address = MappedAt(kSceneStateAddress, sizeof word);
    if (address == nullptr) return false;
    std::memcpy(&word, address, sizeof word);
    return true;
}

// The prepare routine runs before the scene is reset. Either step is skipped on its own when its
// routine is not found, and the reset also needs the scene to be mapped; the caller is not told.
void PrepareDataRead() {
    if (const auto prepare = GameRoutineAt<PrepareRoutine>(kPrepareAddress)) prepare();
    void* scene = Scene();
    const auto reset = GameRoutineAt<SceneResetRoutine>(kSceneResetAddress);
    if (scene != nullptr && reset != nullptr) reset(scene);
}

// The matrix is the routine's object: being thiscall, it takes out in ECX and the three points on
// the stack. On false, out has not been written.
bool LookAt(float out[16], const float eye[3], const float at[3], const float up[3]) {
    const auto build = GameRoutineAt<LookAtRoutine>(kLookAtAddress);
    if (build == nullptr) return false;
    build(out, eye, at, up);
    return true;
}

bool Perspective(float out[16], float fovRadians, float aspect, float zNear, float zFar) {
    const auto build = GameRoutineAt<PerspectiveRoutine>(GraphicsGame::kPerspectiveRoutine);
    if (build == nullptr) return false;
    build(out, fovRadians, aspect, zNear, zFar);
    return true;
}

// Both the routine and its player are looked up before the call, so a failure leaves the music
// untouched and result unset.
bool PumpMusic(int32_t& result) {
    const auto pump = GameRoutineAt<MusicRoutine>(kMusicPumpAddress);
    void* player = MappedAt(GraphicsGame::kMusicPlayer, kMusicPlayerSize);
    if (pump == nullptr || player == nullptr) return false;
    result = pump(player);
    return true;
}

}  // namespace StageGame
