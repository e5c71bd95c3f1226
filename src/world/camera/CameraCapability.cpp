// The camera table, the capability's install, drop and uninstall.
#include "world/camera/CameraCapability.h"

#include <cstddef>

#include "core/frame/FrameLists.h"
#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "world/camera/CameraBackup.h"
#include "world/camera/CameraGame.h"
#include "world/camera/CameraHooks.h"
#include "world/camera/CameraOperations.h"

namespace {

::CameraInterface table{};
bool installed = false;

// A size word and the 31 pointers FillTable sets, four bytes each: 4 + 31 * 4 = 128. A member
// added to the interface stops the build below until this number and FillTable follow.
constexpr uint32_t kTableSize = 128;
static_assert(sizeof(::CameraInterface) == kTableSize, "the camera table's size word");

void FillTable() {
    table.size = kTableSize;
    table.HasCamera = &CameraOps::HasCamera;
    table.Get = &CameraOps::Get;
    table.SetEye = &CameraOps::SetEye;
    table.SetTarget = &CameraOps::SetTarget;
    table.SetUp = &CameraOps::SetUp;
    table.SetRoll = &CameraOps::SetRoll;
    table.Follow = &CameraOps::Follow;
    table.Place = &CameraOps::Place;
    table.GetFocus = &CameraOps::GetFocus;
    table.SetFlagA = &CameraOps::SetFlagA;
    table.SetFlagB = &CameraOps::SetFlagB;
    table.GetProperty = &CameraOps::GetProperty;
    table.SetProperty = &CameraOps::SetProperty;
    table.GetPropertyCount = &CameraOps::GetPropertyCount;
    table.GetPropertyName = &CameraOps::GetPropertyName;
    table.Reload = &CameraOps::Reload;
    table.GetEffect = &CameraOps::GetEffect;
    table.StartEffect = &CameraOps::StartEffect;
    table.StopEffect = &CameraOps::StopEffect;
    table.StartShake = &CameraOps::StartShake;
    table.StopShake = &CameraOps::StopShake;
    table.SetDriver = &CameraOps::SetDriver;
    table.GetDriver = &CameraOps::GetDriver;
    table.SetDriverCallback = &CameraOps::SetDriverCallback;
    table.WatchView = &CameraOps::WatchView;
    table.GetView = &CameraOps::GetView;
    table.GetLens = &CameraOps::GetLens;
    table.SetLens = &CameraOps::SetLens;
    table.ResetLens = &CameraOps::ResetLens;
    table.WatchSnap = &CameraOps::WatchSnap;
    table.GetTargetValue = &CameraOps::GetTargetValue;
}

}  // namespace

namespace CameraCapability {

bool Install() {
    // Tested before anything is hooked or published, so a failed install leaves nothing to undo.
    if (CameraGame::Camera() == nullptr) {
        Log::Write(LogLevel::Error, "The camera is not where it was reversed from");
        return false;
    }
    // Only a slot that was armed gets the per-frame re-arm. A failed arm does not stop the
    // install: the other calls do not depend on the look-at pointer.
    if (CameraHooks::ArmViewHook()) FrameCallbackList::Append(&CameraHooks::RearmViewHook);
    FillTable();
    // The table is filled before its address is handed over, so no mod meets a half-filled one.
    ModApi::SetTable(offsetof(OxelHost, camera), &table);
    installed = true;
    Log::Write(LogLevel::Info, "Camera interface installed");
    return true;
}

void Uninstall() {
    // A second call, or one after a failed Install, does nothing.
    if (!installed) return;
    installed = false;
    CameraHooks::Uninstall();
    // Forget is given no camera to write to; the saved values go back only through DropMod.
    CameraBackup::Forget();
    table = ::CameraInterface{};
}

void DropMod(ModHandle& handle) {
    CameraHooks::DropMod(&handle);
    // The camera is looked up again at each unload. When its bytes are not mapped this passes
    // null, and the restore writes nothing.
    CameraBackup::DropMod(&handle, CameraGame::Camera());
}

void DropCode(const CodeRange& code) { CameraHooks::DropCode(code); }

const ::CameraInterface& Table() { return table; }

}  // namespace CameraCapability
