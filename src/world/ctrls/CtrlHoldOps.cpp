// Driving a ctrl's think and hearing its touches, and handing it back.
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "world/ctrls/CtrlCall.h"
#include "world/ctrls/CtrlHolds.h"
#include "world/ctrls/CtrlOperations.h"

namespace CtrlOps {

// Drive and OnTouch write to the same hold, so one mod can set both on a ctrl and a later Drive
// replaces only the think half. The arguments are checked before Take, which means a refused call
// leaves neither a hold nor relays behind.
int OXEL_CALL Drive(ModHandle* handle, int index, int driver, CtrlThinkFunction fn, void* user) {
    return Operation::Register("a mod's call of Drive", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to drive");
        if (entity == nullptr) return 0;
        if (driver < OXEL_CTRL_DRIVE_GAME || driver > OXEL_CTRL_DRIVE_NONE) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "%d is not one of the four drivers", driver);
        }
        // ThinkRelay calls the handler under these two drivers only, so a null fn is accepted for
        // the others. Under OXEL_CTRL_DRIVE_NONE neither side runs and the relay answers 0.
        if ((driver == OXEL_CTRL_DRIVE_MOD || driver == OXEL_CTRL_DRIVE_BOTH) && fn == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "driving it needs a handler to drive with");
        }
        CtrlHolds::Hold* hold = CtrlHolds::Take(handle, entity);
        if (hold == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "another mod is already holding ctrl %d", index);
        }
        hold->think = fn;
        hold->driver = driver;
        hold->thinkUser = user;
        return 1;
    });
}

// A ctrl nobody holds counts as handed back, so a second call also answers 1. Think and touch go
// together, since one hold carries both.
int OXEL_CALL HandBack(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of HandBack", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlWalk::At(index);
        const CtrlHolds::Hold* hold = CtrlHolds::Of(entity);
        if (hold == nullptr) return 1;
        if (hold->owner != handle) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "ctrl %d is another mod's to hand back",
                                 index);
        }
        // The hold is destroyed in here, so the pointer above must not be read afterwards.
        CtrlHolds::HandBack(handle, entity);
        return 1;
    });
}

int OXEL_CALL OnTouch(ModHandle* handle, int index, CtrlTouchFunction fn, void* user) {
    return Operation::Register("a mod's call of OnTouch", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to be told about");
        if (entity == nullptr) return 0;
        // Tested before Take, so an untouchable ctrl never gets relays from this call.
        if (entity->touchable == 0) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "ctrl %d is not one anything can touch", index);
        }
        CtrlHolds::Hold* hold = CtrlHolds::Take(handle, entity);
        if (hold == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "another mod is already holding ctrl %d", index);
        }
        // A null fn is allowed and silences the mod without ending the hold: TouchRelay then goes
        // straight to the game's routine. A handler that answers 1 keeps that routine from
        // running.
        hold->touch = fn;
        hold->touchUser = user;
        return 1;
    });
}

}  // namespace CtrlOps
