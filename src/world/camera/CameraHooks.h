// The camera's part in the game's camera work: the three holds (driver, view watcher, snap
// watcher), the lens override with its owner, the last view and lens, the look-at pointer the
// view hook stands in, and the three detours placed the first time a mod needs them. Every
// detour and the view hook run on the game's thread and ask nothing of the memory.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "world/shared/ExclusiveHold.h"

namespace CameraHooks {

struct Driver {
    uint32_t mode;
    CameraDriveFunction handler;
    void* user;
};
struct ViewWatcher {
    CameraViewFunction handler;
    void* user;
};
struct SnapWatcher {
    CameraSnapFunction handler;
    void* user;
};

ExclusiveHold<Driver>& DriverHold();
ExclusiveHold<ViewWatcher>& ViewHold();
ExclusiveHold<SnapWatcher>& SnapHold();

// The lazy detours: the first ask verifies and hooks, every later ask answers that outcome.
bool EnsureUpdateHook();
bool EnsurePlaceHook();
bool EnsurePerspectiveHook();

// The override (values of 0 or less keep the game's) and the mod that set it.
void SetLens(ModHandle* owner, const CameraLens& lens);
void ResetLens();
// Size 0 until the scene's projection was built through the detour / the view set up.
const CameraLens& LastLens();
const CameraView& LastView();

// The look-at pointer taken over; false when it cannot be reached.
bool ArmViewHook();
// The frame's step: the look-at pointer back to the view hook where the game replaced it.
void RearmViewHook();

// What the mod holds goes; the lens only when it set it.
void DropMod(const ModHandle* mod);
// Holds whose handler lies in a library being unloaded.
void DropCode(const CodeRange& code);
// The look-at pointer back, the detours out, every hold and record forgotten.
void Uninstall();

}  // namespace CameraHooks
