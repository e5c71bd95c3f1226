// The detours of Camera_Update, Camera_Place and Matrix_Perspective, the view hook in the
// look-at pointer, and the holds and records they read. A hook's outcome is kept: a routine
// that would not take it is not tried again before the shutdown.
#include "world/camera/CameraHooks.h"

#include <cstring>

#include "core/game/HostModule.h"
#include "core/hooks/VerifiedHook.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/camera/CameraGame.h"
#include "world/shared/LazyHook.h"
#include "world/shared/ReArmedSlot.h"

namespace CameraHooks {

namespace {

using UpdateRoutine = int32_t(__attribute__((thiscall)) *)(uint8_t* camera, float frameTime);
using PlaceRoutine = int32_t(__attribute__((thiscall)) *)(uint8_t* camera, const float* point);
using PerspectiveRoutine = int32_t(__attribute__((thiscall)) *)(float* matrix, float fov,
                                                                 float aspect, float zNear,
                                                                 float zFar);
using LookAtRoutine = int32_t(__attribute__((cdecl)) *)(const float* eye, const float* target,
                                                         const float* up);

// FLDZ / SUB ESP,1C.
constexpr uint8_t kUpdatePrologue[] = {0xD9, 0xEE, 0x83, 0xEC, 0x1C};
// MOV EAX,[ESP+4] / FLD dword [ECX+68].
constexpr uint8_t kPlacePrologue[] = {0x8B, 0x44, 0x24, 0x04, 0xD9, 0x41, 0x68};
// PUSH ECX / FLD dword [ESP+8].
constexpr uint8_t kPerspectivePrologue[] = {0x51, 0xD9, 0x44, 0x24, 0x08};

// The state the detours and the interface calls share. In lens, lastLens and lastView a size of 0
// means "nothing here", so clearing one is an assignment of an empty record.
struct State {
    ExclusiveHold<Driver> driver;
    ExclusiveHold<ViewWatcher> view;
    ExclusiveHold<SnapWatcher> snap;
    CameraLens lens{};  // size 20 while set
    ModHandle* lensOwner = nullptr;
    CameraLens lastLens{};
    CameraView lastView{};
    ReArmedSlot lookAt;
};

// Built on first use, so it does not depend on the order in which static objects are constructed.
State& Kept() {
    static State state;
    return state;
}

// Kept for the whole process: static destruction takes out what the shutdown did not.
LazyHook updateHook;
LazyHook placeHook;
LazyHook perspectiveHook;

// The trampoline leads to the game's own routine past the detour. The detours test it for null
// before they call it.
template <typename Routine>
Routine GameOf(LazyHook& hook) {
    return reinterpret_cast<Routine>(hook.Record().Trampoline());
}

void Copy3(float* to, const float* from) { std::memcpy(to, from, 3 * sizeof(float)); }

// The stack pointer is realigned on entry because 32-bit callers may promise only four-byte
// alignment, while code compiled here may expect sixteen.
__attribute__((thiscall, force_align_arg_pointer)) int32_t UpdateDetour(uint8_t* camera,
                                                                        float frameTime) {
    const Driver* driver = Kept().driver.Current();
    const uint32_t mode = driver != nullptr ? driver->mode : 0;
    int32_t result = 0;
    // Mode 0 runs the game alone, 1 the handler alone, 2 the game and then the handler, and 3
    // neither, which leaves the camera as it stands. When the game is skipped the result is 0.
    if (mode == 0 || mode == 2) {
        if (const auto game = GameOf<UpdateRoutine>(updateHook)) result = game(camera, frameTime);
    }
    // Read again because the hold may have changed while the game's routine ran, and the earlier
    // pointer may no longer be good. The mode stays the one read at the start, so a single update
    // does not mix two modes.
    driver = Kept().driver.Current();
    if (driver != nullptr && driver->handler != nullptr && (mode == 1 || mode == 2)) {
        // The handler gets a copy, and nothing is read back from it: changing these fields does
        // not move the camera. In mode 2 they show the camera after the game's update.
        CameraDriveInfo info{};
        info.size = sizeof info;
        info.frameTime = frameTime;
        Copy3(info.eye, CameraGame::Floats(camera, CameraGame::kEye));
        Copy3(info.target, CameraGame::Floats(camera, CameraGame::kTarget));
        Copy3(info.up, CameraGame::Floats(camera, CameraGame::kUp));
        info.roll = *CameraGame::Floats(camera, CameraGame::kRoll);
        Copy3(info.secondPoint, CameraGame::Floats(camera, CameraGame::kSecondPoint));
        driver->handler(&info, driver->user);
    }
    return result;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t PlaceDetour(uint8_t* camera,
                                                                       const float* point) {
    const SnapWatcher* watcher = Kept().snap.Current();
    if (watcher != nullptr && watcher->handler != nullptr) {
        // The watcher sees a copy of the point, so edits to it do not reach the game.
        CameraPlacePoint place{sizeof place, 0, point[0], point[1], point[2]};
        const int32_t answer = watcher->handler(&place, watcher->user);
        // A nonzero answer replaces the game's placement and becomes the routine's result; 0 lets
        // the game go on with the original point.
        if (answer != 0) return answer;
    }
    const auto game = GameOf<PlaceRoutine>(placeHook);
    return game != nullptr ? game(camera, point) : 0;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t PerspectiveDetour(float* matrix,
                                                                             float fov,
                                                                             float aspect,
                                                                             float zNear,
                                                                             float zFar) {
    State& kept = Kept();
    // Only the scene's projection: the game builds other matrices through the same routine.
    if (reinterpret_cast<uintptr_t>(matrix) ==
        HostModule::GameAddress(GraphicsGame::kProjectionMatrix)) {
        // Each field counts only when above zero, so a lens can change one value alone. With fov
        // 0.9 and the rest 0, a game call of (0.7, 1.33, 0.1, 100) becomes (0.9, 1.33, 0.1, 100).
        if (kept.lens.size != 0) {
            if (kept.lens.fov > 0.0f) fov = kept.lens.fov;
            if (kept.lens.aspect > 0.0f) aspect = kept.lens.aspect;
            if (kept.lens.zNear > 0.0f) zNear = kept.lens.zNear;
            if (kept.lens.zFar > 0.0f) zFar = kept.lens.zFar;
        }
        // Recorded after the changes, so GetLens reports what the scene is drawn with, not what
        // the game asked for.
        kept.lastLens = CameraLens{sizeof(CameraLens), fov, aspect, zNear, zFar};
    }
    const auto game = GameOf<PerspectiveRoutine>(perspectiveHook);
    return game != nullptr ? game(matrix, fov, aspect, zNear, zFar) : 0;
}

__attribute__((cdecl, force_align_arg_pointer)) int32_t ViewHook(const float* eye,
                                                                 const float* target,
                                                                 const float* up) {
    State& kept = Kept();
    CameraView view{};
    view.size = sizeof view;
    Copy3(view.eye, eye);
    Copy3(view.target, target);
    Copy3(view.up, up);
    const ViewWatcher* watcher = kept.view.Current();
    if (watcher != nullptr && watcher->handler != nullptr) {
        // The watcher writes straight into view, possibly before it decides to answer 0; this copy
        // brings the game's values back in that case.
        const CameraView game = view;
        if (watcher->handler(&view, watcher->user) == 0) view = game;
        // The watcher may have overwritten the size, and a 0 here would make GetView claim that
        // nothing was drawn.
        view.size = sizeof view;
    }
    kept.lastView = view;
    // Saved() is the routine the slot held before ViewHook went in. It gets pointers into the kept
    // record, which outlives this call, not into the local view.
    const auto game = reinterpret_cast<LookAtRoutine>(kept.lookAt.Saved());
    return game != nullptr ? game(kept.lastView.eye, kept.lastView.target, kept.lastView.up) : 0;
}

// The address is translated from the preferred base to the loaded one here, so callers pass the
// constants as they are. The prologue lengths in use are 5, 7 and 5 bytes, each ending on a whole
// instruction.
bool Ensure(LazyHook& hook, const char* name, uint32_t preferred, const void* detour,
            const uint8_t* prologue, uint32_t length) {
    return hook.Ensure([&](Hook& record) {
        return VerifiedHook::Place(record, name, HostModule::GameAddress(preferred), detour,
                                   prologue, length);
    });
}

}  // namespace

// The holds are handed out by reference: what an interface call takes or gives back is what the
// detours read the next time they run.
ExclusiveHold<Driver>& DriverHold() { return Kept().driver; }
ExclusiveHold<ViewWatcher>& ViewHold() { return Kept().view; }
ExclusiveHold<SnapWatcher>& SnapHold() { return Kept().snap; }

bool EnsureUpdateHook() {
    return Ensure(updateHook, "Camera_Update", CameraGame::kUpdateAddress,
                  reinterpret_cast<const void*>(&UpdateDetour), kUpdatePrologue,
                  sizeof kUpdatePrologue);
}

bool EnsurePlaceHook() {
    return Ensure(placeHook, "Camera_Place", CameraGame::kPlaceAddress,
                  reinterpret_cast<const void*>(&PlaceDetour), kPlacePrologue,
                  sizeof kPlacePrologue);
}

bool EnsurePerspectiveHook() {
    return Ensure(perspectiveHook, "Matrix_Perspective", GraphicsGame::kPerspectiveRoutine,
                  reinterpret_cast<const void*>(&PerspectiveDetour), kPerspectivePrologue,
                  sizeof kPerspectivePrologue);
}

void SetLens(ModHandle* owner, const CameraLens& lens) {
    Kept().lens = lens;
    // The mod's own size is not relied on: PerspectiveDetour treats any nonzero size as a lens
    // that is set.
    Kept().lens.size = sizeof(CameraLens);
    Kept().lensOwner = owner;
}

void ResetLens() {
    Kept().lens = CameraLens{};
    Kept().lensOwner = nullptr;
}

const CameraLens& LastLens() { return Kept().lastLens; }
const CameraView& LastView() { return Kept().lastView; }

// This hook swaps a pointer the game calls through and changes no code, so it needs neither a
// prologue nor a trampoline.
bool ArmViewHook() {
    auto* slot = reinterpret_cast<uintptr_t*>(
        HostModule::GameAddress(CameraGame::kLookAtPointerAddress));
    return Kept().lookAt.Arm(slot, reinterpret_cast<uintptr_t>(&ViewHook));
}

void RearmViewHook() { Kept().lookAt.ReArm(); }

void DropMod(const ModHandle* mod) {
    State& kept = Kept();
    kept.driver.DropMod(mod);
    kept.view.DropMod(mod);
    kept.snap.DropMod(mod);
    // Another mod's lens stays: only its owner's unload takes it away.
    if (kept.lensOwner == mod) ResetLens();
}

// Goes by where the handler lies, not by which mod holds it, so that no detour jumps into code
// that is going away. The lens has no handler and is left alone.
void DropCode(const CodeRange& code) {
    State& kept = Kept();
    if (const Driver* d = kept.driver.Current(); d != nullptr && code.Holds(d->handler)) {
        kept.driver.Clear();
    }
    if (const ViewWatcher* v = kept.view.Current(); v != nullptr && code.Holds(v->handler)) {
        kept.view.Clear();
    }
    if (const SnapWatcher* s = kept.snap.Current(); s != nullptr && code.Holds(s->handler)) {
        kept.snap.Clear();
    }
}

void Uninstall() {
    State& kept = Kept();
    // The hooks come out before the state is cleared; the other way round, a detour could still
    // run and fill a record again.
    kept.lookAt.Disarm();
    updateHook.Remove();
    placeHook.Remove();
    perspectiveHook.Remove();
    kept.driver.Clear();
    kept.view.Clear();
    kept.snap.Clear();
    ResetLens();
    // With both sizes back at 0, a later install reports "not drawn yet" until the game draws,
    // instead of values from before.
    kept.lastLens = CameraLens{};
    kept.lastView = CameraView{};
}

}  // namespace CameraHooks
