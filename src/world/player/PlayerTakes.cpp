// The take-overs: each hold refuses another mod, lets its holder take again (handler, user and
// driver replaced, no second ReleaseEntry), pushes a ReleaseEntry on its first take, and is
// given back only by its holder, through that entry.
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "world/access/World.h"
#include "world/player/PlayerHolds.h"
#include "world/player/PlayerHooks.h"
#include "world/player/PlayerOperations.h"

namespace {

using PlayerHolds::kStates;

// Used by the give-backs and by GetDriver; the calls that take a hold go through Register instead.
template <typename Body>
int Run(const char* what, ModHandle* handle, Body&& body) {
    return Operation::Run(what, handle, 0, LastError::Clear, body);
}

template <typename Body>
int Register(const char* what, ModHandle* handle, Body&& body) {
    return Operation::Register(what, handle, 0, LastError::Clear, body);
}

int Refuse(ModHandle* handle, const char* text) {
    return ModError::Set(handle, OXEL_ERROR_REFUSED, "%s", text);
}

// False both when nobody holds it and when the caller does, which is what lets a holder take again
// with a new handler.
bool HeldByAnother(const ModHandle* handle, const ModHandle* holder) {
    return holder != nullptr && holder != handle;
}

// The hold taken by handle, which no other mod holds. False when its first take's entry
// could not be kept (nothing is held then).
template <typename Held, typename FirstTake>
bool Take(ModHandle* handle, ExclusiveHold<Held>& hold, Held held,
          ReleaseList::Function release, FirstTake&& firstTake) {
    // Taking again carries over the id of the entry made by the first take. Without it the new
    // record would hold release 0, and GiveBack could no longer find the entry.
    if (hold.Holder() == handle) {
        held.release = hold.Current()->release;
        return hold.Take(handle, held);
    }
    // firstTake is called only on this path, so taking again keeps the number of the first take,
    // and the entry that carries it still matches the hold.
    held.release = ReleaseList::Register(*handle, release, firstTake());
    // An id of 0 means the entry was not kept. The hold is then left alone, since nothing on the
    // mod's release list would end it.
    return held.release != 0 && hold.Take(handle, held);
}

// 1 when nobody holds it or its holder gave it back; refused for another mod.
template <typename Held, typename Direct>
int GiveBack(ModHandle* handle, ExclusiveHold<Held>& hold, const char* refusal,
             Direct&& direct) {
    if (hold.Holder() == nullptr) return 1;
    if (hold.Holder() != handle) return Refuse(handle, refusal);
    // Running the entry is what ends the hold, so an ordinary give-back takes the same path as the
    // mod's release list. The id is read from the hold before that happens.
    ReleaseList::Release(handle->releases, hold.Current()->release);
    // The entry was gone already: released here.
    if (hold.Holder() == handle) direct();
    return 1;
}

// True means the error is already set and the caller has only to answer 0. It must run before
// StateHold is asked, which takes the number as it is.
bool BadState(ModHandle* handle, int state) {
    if (state >= 0 && state < kStates) return false;
    ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d is not one of the four states", state);
    return true;
}

}  // namespace

namespace PlayerOps {

// Everything that can fail is checked before the hold is taken, so a call refused along the way
// leaves an earlier driver and its handler as they were.
int OXEL_CALL Drive(ModHandle* handle, int driver, PlayerDriveFunction fn, void* user) {
    return Register("a mod's call of Drive", handle, [&]() -> int {
        if (driver < 0 || driver > OXEL_DRIVE_FREEZE) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "%d is not one of the four drivers", driver);
        }
        // Only these two drivers call a handler; the other two may be taken with a null fn.
        if ((driver == OXEL_DRIVE_INSTEAD || driver == OXEL_DRIVE_AFTER) && fn == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "driving him needs a handler to drive with");
        }
        auto& hold = PlayerHolds::DriverHold();
        // Asked before the player is looked up, so a second mod hears that he is taken even while
        // there is no player.
        if (HeldByAnother(handle, hold.Holder())) {
            return Refuse(handle, "another mod is already driving the player");
        }
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no player to drive");
        }
        // The release id is given as 0 here because Take fills it in.
        if (!Take(handle, hold, PlayerHolds::Driver{driver, fn, user, 0},
                  &PlayerHolds::ReleaseDriverEntry, &PlayerHolds::FirstDriverTake)) {
            return 0;
        }
        // Comes after the take, so that a think arriving through the detour finds its driver
        // already held. The answer is not passed on: the call succeeds once the hold is taken.
        PlayerHolds::PutThinkDetour(player);
        return 1;
    });
}

// Answers 1 as well when nobody is driving, so a mod may call it twice without an error.
int OXEL_CALL HandBack(ModHandle* handle) {
    return Run("a mod's call of HandBack", handle, [&] {
        return GiveBack(handle, PlayerHolds::DriverHold(), "the player is another mod's to hand back",
                        &PlayerHolds::ReleaseDriver);
    });
}

// Any mod may ask, not just the holder. The answer is 0 when nobody drives, and also when driver 0
// was the one taken.
int OXEL_CALL GetDriver(ModHandle* handle) {
    return Run("a mod's call of GetDriver", handle, [] {
        const PlayerHolds::Driver* held = PlayerHolds::DriverHold().Current();
        return held != nullptr ? held->driver : 0;
    });
}

// Follows the same steps as Drive, but always needs a handler, and its detour goes into the kill
// slot instead of the think slot.
int OXEL_CALL StandInFrontOfDeath(ModHandle* handle, PlayerDeathFunction fn, void* user) {
    return Register("a mod's call of StandInFrontOfDeath", handle, [&]() -> int {
        if (fn == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "standing in front of a death needs a handler");
        }
        auto& hold = PlayerHolds::DeathHold();
        if (HeldByAnother(handle, hold.Holder())) {
            return Refuse(handle, "another mod is already standing in front of it");
        }
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no player to keep alive");
        }
        if (!Take(handle, hold, PlayerHolds::Death{fn, user, 0}, &PlayerHolds::ReleaseDeathEntry,
                  &PlayerHolds::FirstDeathTake)) {
            return 0;
        }
        // The hold comes first here too: once the slot points at the detour, a kill can reach it.
        PlayerHolds::PutKillDetour(player);
        return 1;
    });
}

int OXEL_CALL GiveBackDeath(ModHandle* handle) {
    return Run("a mod's call of GiveBackDeath", handle, [&] {
        return GiveBack(handle, PlayerHolds::DeathHold(), "that death is another mod's to give back",
                        &PlayerHolds::ReleaseDeath);
    });
}

int OXEL_CALL StandInForState(ModHandle* handle, int state, PlayerStateFunction fn, void* user) {
    return Register("a mod's call of StandInForState", handle, [&]() -> int {
        // The number is checked first because both StateHold and the hook rows are picked by it.
        if (BadState(handle, state)) return 0;
        if (fn == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a state needs a handler to stand in for it");
        }
        auto& hold = PlayerHolds::StateHold(state);
        if (HeldByAnother(handle, hold.Holder())) {
            return Refuse(handle, "another mod already stands in for that state");
        }
        // Asked only after the refusals above, so a call that is turned away places no hooks. No
        // player is needed, unlike in Drive: these hooks sit in the game's code, not in his
        // entity.
        if (!PlayerHooks::EnsureStates()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the state handlers could not be stood in front of");
        }
        return Take(handle, hold, PlayerHolds::State{fn, user, 0},
                    &PlayerHolds::ReleaseStateEntry,
                    [state] { return PlayerHolds::FirstStateTake(state); })
                   ? 1
                   : 0;
    });
}

int OXEL_CALL GiveBackState(ModHandle* handle, int state) {
    return Run("a mod's call of GiveBackState", handle, [&]() -> int {
        if (BadState(handle, state)) return 0;
        // The state's own hold decides, so giving back the ladder leaves the same mod's other
        // states held.
        return GiveBack(handle, PlayerHolds::StateHold(state),
                        "that state is another mod's to give back",
                        [state] { PlayerHolds::ReleaseState(state); });
    });
}

// Unlike the other takes this one makes no ReleaseEntry, and Move has no release id to keep. The
// hold is given back by ClearMoveHandler or ended by the clean-up in PlayerHolds.
int OXEL_CALL SetMoveHandler(ModHandle* handle, PlayerMoveFunction fn, void* user) {
    return Register("a mod's call of SetMoveHandler", handle, [&]() -> int {
        if (fn == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetMoveHandler was given no handler");
        }
        auto& hold = PlayerHolds::MoveHold();
        if (HeldByAnother(handle, hold.Holder())) {
            return Refuse(handle, "another mod already has what he is told to do");
        }
        if (!PlayerHooks::EnsureAdjustMove()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "his moving cannot be taken in this build");
        }
        // Goes straight to the hold instead of through Take, as there is no entry to make or carry
        // over. A second call by the holder replaces handler and user.
        return hold.Take(handle, PlayerHolds::Move{fn, user}) ? 1 : 0;
    });
}

int OXEL_CALL ClearMoveHandler(ModHandle* handle) {
    return Run("a mod's call of ClearMoveHandler", handle, [&] {
        // What GiveBack answers is dropped and the call gives 1 in any case, so a 1 does not show
        // that this mod held the handler.
        PlayerHolds::MoveHold().GiveBack(handle);
        return 1;
    });
}

}  // namespace PlayerOps
