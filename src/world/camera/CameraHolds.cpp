// The holds on the game's camera work (driver, view watcher, snap watcher) and the lens: each
// places its detour the first time a mod needs it.
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/camera/CameraHooks.h"
#include "world/camera/CameraOperations.h"
#include "world/shared/ModRecord.h"

namespace {

constexpr char kDriverHeld[] = "another mod is already driving the camera";
constexpr char kNoUpdateHook[] = "the camera update cannot be taken in this build";
constexpr char kNoLensHook[] = "the lens cannot be taken in this build";
constexpr char kNotDrawn[] = "the world has not been drawn yet";

// A hold nobody has is free, and a mod may take its own hold again to change it.
bool HeldByAnother(ModHandle* holder, const ModHandle* mod) {
    return holder != nullptr && holder != mod;
}

}  // namespace

namespace CameraOps {

using CameraHooks::Driver;

// The mode and the callback live in one Driver record under one hold, so a mod may set them in
// either order and no other mod can own just one half. UpdateDetour gives the modes their meaning.
int OXEL_CALL SetDriver(ModHandle* handle, uint32_t mode) {
    return Operation::Register("a mod's call of SetDriver", handle, 0, LastError::Clear,
                               [&]() -> int {
        auto& hold = CameraHooks::DriverHold();
        if (mode > 3) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no camera driver %d",
                                 static_cast<int>(mode));
        }
        if (HeldByAnother(hold.Holder(), handle)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "%s", kDriverHeld);
        }
        // Starts from the present record so that the handler survives a change of mode: a callback
        // fn followed by SetDriver(2) leaves mode 2 with fn still in place.
        Driver driver = hold.Current() != nullptr ? *hold.Current() : Driver{};
        // Mode 0 without a handler asks for nothing, so the hold is freed for other mods. With a
        // handler the hold is kept, and a later mode 1 or 2 brings the handler back into use.
        if (mode == 0 && driver.handler == nullptr) {
            hold.GiveBack(handle);
            return 1;
        }
        // Hooked before the hold is taken: a refusal leaves the earlier driver unchanged.
        if (!CameraHooks::EnsureUpdateHook()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD, "%s", kNoUpdateHook);
        }
        driver.mode = mode;
        hold.Take(handle, driver);
        return 1;
    });
}

int OXEL_CALL GetDriver(ModHandle* handle) {
    return Operation::Run("a mod's call of GetDriver", handle, 0, LastError::Clear, [&]() -> int {
        const auto& hold = CameraHooks::DriverHold();
        // The holder is compared first, since Current() is null without one. A 0 therefore means
        // either mode 0 or that this mod is not the driver.
        return hold.Holder() == handle ? static_cast<int>(hold.Current()->mode) : 0;
    });
}

int OXEL_CALL SetDriverCallback(ModHandle* handle, CameraDriveFunction fn, void* user) {
    return Operation::Register("a mod's call of SetDriverCallback", handle, 0, LastError::Clear,
                               [&]() -> int {
        auto& hold = CameraHooks::DriverHold();
        if (HeldByAnother(hold.Holder(), handle)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "%s", kDriverHeld);
        }
        // A null callback gives up the whole hold, mode included, and not only the handler. It
        // comes before the hook test because releasing needs no detour.
        if (fn == nullptr) {
            hold.GiveBack(handle);
            return 1;
        }
        if (!CameraHooks::EnsureUpdateHook()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD, "%s", kNoUpdateHook);
        }
        // Keeps the mode an earlier SetDriver chose. The handler runs only in modes 1 and 2, so in
        // mode 0 or 3 it is stored but not called.
        Driver driver = hold.Current() != nullptr ? *hold.Current() : Driver{};
        driver.handler = fn;
        driver.user = user;
        hold.Take(handle, driver);
        return 1;
    });
}

int OXEL_CALL WatchView(ModHandle* handle, CameraViewFunction fn, void* user) {
    return Operation::Register("a mod's call of WatchView", handle, 0, LastError::Clear,
                               [&]() -> int {
        auto& hold = CameraHooks::ViewHold();
        if (HeldByAnother(hold.Holder(), handle)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "another mod already has the view");
        }
        // No detour is placed here, unlike in the other two holds: the look-at pointer is taken at
        // install, and ViewHook looks for a watcher each time it runs.
        if (fn == nullptr) hold.GiveBack(handle);
        else hold.Take(handle, CameraHooks::ViewWatcher{fn, user});
        return 1;
    });
}

int OXEL_CALL WatchSnap(ModHandle* handle, CameraSnapFunction fn, void* user) {
    return Operation::Register("a mod's call of WatchSnap", handle, 0, LastError::Clear,
                               [&]() -> int {
        auto& hold = CameraHooks::SnapHold();
        if (HeldByAnother(hold.Holder(), handle)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "another mod is already told about the camera");
        }
        // Giving the hold back leaves the detour in place; without a watcher PlaceDetour passes
        // straight on to the game.
        if (fn == nullptr) {
            hold.GiveBack(handle);
            return 1;
        }
        if (!CameraHooks::EnsurePlaceHook()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "the camera snap cannot be taken in this build");
        }
        hold.Take(handle, CameraHooks::SnapWatcher{fn, user});
        return 1;
    });
}

int OXEL_CALL GetView(ModHandle* handle, CameraView* out) {
    return Operation::Run("a mod's call of GetView", handle, 0, LastError::Clear, [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetView was given nowhere to put it");
        }
        const CameraView& view = CameraHooks::LastView();
        // A size of 0 marks a record that ViewHook has not filled since the install. What is
        // handed out later is the last view the game was given, with a watcher's changes in it.
        if (view.size == 0) return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s", kNotDrawn);
        return ModRecord::Write(out, view) != 0 ? 1 : 0;
    });
}

int OXEL_CALL GetLens(ModHandle* handle, CameraLens* out) {
    return Operation::Run("a mod's call of GetLens", handle, 0, LastError::Clear, [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetLens was given nowhere to put it");
        }
        // The detour fills the record, so the call that first places it still finds size 0 and
        // answers "not drawn yet". The mod has to ask again after the game has built its next
        // scene projection.
        if (!CameraHooks::EnsurePerspectiveHook()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD, "%s", kNoLensHook);
        }
        const CameraLens& lens = CameraHooks::LastLens();
        if (lens.size == 0) return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s", kNotDrawn);
        return ModRecord::Write(out, lens) != 0 ? 1 : 0;
    });
}

int OXEL_CALL SetLens(ModHandle* handle, const CameraLens* lens) {
    return Operation::Register("a mod's call of SetLens", handle, 0, LastError::Clear,
                               [&]() -> int {
        // The whole record or nothing: a short or unreadable lens is no lens.
        CameraLens copy{};
        if (!ModRecord::Read(lens, sizeof(CameraLens), copy)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "SetLens was given no lens");
        }
        if (!CameraHooks::EnsurePerspectiveHook()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD, "%s", kNoLensHook);
        }
        // The lens is not a hold: the latest caller replaces the whole lens and becomes its owner,
        // and fields of the earlier lens are not merged in.
        CameraHooks::SetLens(handle, copy);
        return 1;
    });
}

int OXEL_CALL ResetLens(ModHandle* handle) {
    return Operation::Run("a mod's call of ResetLens", handle, 0, LastError::Clear, []() -> int {
        // Clears the lens whoever set it. The detour stays and goes on recording the game's own
        // values for GetLens.
        CameraHooks::ResetLens();
        return 1;
    });
}

}  // namespace CameraOps
