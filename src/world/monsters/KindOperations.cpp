// The kind, take-over, touch and kill slots of the monsters table, their hooks, the level tick,
// and their part of a mod's unload and of the uninstall. Each operation admits the handle and
// clears the last error; only TakeOver sets one.
#include "core/frame/FrameLists.h"
#include "core/mods/KindRegistry.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseSlots.h"
#include "world/monsters/MonsterKindList.h"
#include "world/monsters/MonsterLevel.h"
#include "world/monsters/MonsterListeners.h"
#include "world/monsters/SpawnHooks.h"
#include "world/monsters/SpawningAndKinds.h"
#include "world/monsters/TakeOvers.h"
#include "world/shared/ListenerRelease.h"
#include "world/shared/ModRecord.h"
#include "world/shared/WalkedRoom.h"

namespace MonsterOps {

using ListenerRelease::Listen;

int OXEL_CALL TakeOverName(ModHandle* handle, const char* name, MonsterThinkFunction fn,
                           void* user) {
    return Operation::Register("a mod's call of TakeOverName", handle, 0, LastError::Clear,
                               [&] { return TakeOvers::TakeOverName(handle, name, fn, user); });
}

int OXEL_CALL GiveBackName(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of GiveBackName", handle, 0, LastError::Clear,
                          [&] { return TakeOvers::GiveBackName(handle, name); });
}

int OXEL_CALL TakeOver(ModHandle* handle, int index, MonsterThinkFunction fn, void* user) {
    return Operation::Register("a mod's call of TakeOver", handle, 0, LastError::Clear, [&] {
        // Any non-zero answer of TakeOvers::TakeOver becomes 1. Zero is reported as a missing
        // monster, with the index the mod asked for in the message.
        if (TakeOvers::TakeOver(handle, index, fn, user) != 0) return 1;
        return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no monster %d to take over",
                             index);
    });
}

int OXEL_CALL GiveBack(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GiveBack", handle, 0, LastError::Clear,
                          [&] { return TakeOvers::GiveBack(handle, index); });
}

uint32_t OXEL_CALL RegisterKind(ModHandle* handle, const char* name, MonsterKindFunction fn,
                                void* user) {
    return Operation::Register("a mod's call of RegisterKind", handle, 0u, LastError::Clear,
                               [&] { return MonsterKindList::Register(handle, name, fn, user); });
}

int OXEL_CALL PlaceKind(ModHandle* handle, uint32_t kind, int room, const MonsterPlaceInfo* info) {
    return Operation::Run("a mod's call of PlaceKind", handle, 0, LastError::Clear, [&] {
        // The mod's record is read into a zeroed local copy, and Place works on that copy. The
        // room is judged only once the record could be read, because || stops at the first
        // refusal, and either refusal answers 0 before the kind number is looked at.
        MonsterPlaceInfo copy{};
        if (!ModRecord::ReadUpTo(info, copy) || WalkedRoom::Refuse(handle, room)) return 0;
        return MonsterKindList::Place(handle, kind, room, copy);
    });
}

uint32_t OXEL_CALL OnKill(ModHandle* handle, MonsterKillFunction fn, void* user) {
    return Operation::Register(
        "a mod's call of OnKill", handle, 0u, LastError::Clear, [&]() -> uint32_t {
            // The slot is filled only when the kill hook was placed, but the state is asked again
            // at each call, so a listener is not kept for a hook that is no longer there. A null
            // function also ends here with 0, before anything is added.
            if (fn == nullptr || !SpawnHooks::KillPlaced()) return 0;
            // The adder and its matching remover are handed over together, so the id that AddKill
            // gave must be undone by RemoveKill and not by the touch list's remover.
            return Listen(
                handle, [&] { return MonsterListeners::AddKill(handle, fn, user); },
                &MonsterListeners::RemoveKill);
        });
}

uint32_t OXEL_CALL OnTouch(ModHandle* handle, MonsterTouchFunction fn, void* user) {
    return Operation::Register(
        "a mod's call of OnTouch", handle, 0u, LastError::Clear, [&]() -> uint32_t {
            // As in OnKill, the hook is asked for before the listener is added, so a refusal
            // leaves nothing to take back.
            if (fn == nullptr || !SpawnHooks::TouchesPlaced()) return 0;
            return Listen(
                handle, [&] { return MonsterListeners::AddTouch(handle, fn, user); },
                &MonsterListeners::RemoveTouch);
        });
}

}  // namespace MonsterOps

namespace {

// A level left behind takes its instances and take-overs with it.
void LevelTick() { MonsterLevel::Catch(); }

}  // namespace

namespace MonsterKinds {

// Fills the table in four independent groups, each only when the hook or slot behind it is in
// place. A group whose hook failed keeps whatever the table held before, and the other groups are
// still tried.
void FillSlots(MonstersInterface& table, bool spawnHooked) {
    using namespace MonsterOps;
    // The spawn hook is placed by the caller, which passes the outcome in; the other three groups
    // place their own hook as part of their condition.
    if (spawnHooked) {
        table.TakeOverName = &TakeOverName;
        table.GiveBackName = &GiveBackName;
        table.TakeOver = &TakeOver;
        table.GiveBack = &GiveBack;
        // The level state is reset before LevelTick joins the frame list, so the first tick
        // compares against the fresh state.
        MonsterLevel::Reset();
        FrameCallbackList::Append(&LevelTick);
    }
    // The call does the installing as well as giving the answer, so it must run once here even
    // though it reads like a test. The same holds for PlaceKill and PlaceTouches below.
    if (KindRegistry::InstallSlot()) {
        table.RegisterKind = &RegisterKind;
        table.PlaceKind = &PlaceKind;
    }
    if (SpawnHooks::PlaceKill()) {
        table.OnKill = &OnKill;
        table.ReleaseKill = &ReleaseSlots::Release;
    }
    if (SpawnHooks::PlaceTouches()) {
        table.OnTouch = &OnTouch;
        table.ReleaseTouch = &ReleaseSlots::Release;
    }
}

void RetireKindPlacements(ModHandle* mod) { MonsterKindList::RetirePlacements(mod); }
void DropKinds(ModHandle* mod) { MonsterKindList::DropMod(mod); }
void GiveBackTakeOvers(ModHandle* mod) { TakeOvers::DropMod(mod); }
void DropListeners(ModHandle* mod) { MonsterListeners::DropTouchAndKill(mod); }

// Kinds and take-overs both keep function pointers handed in by mods, so both lists must let go of
// a code range; dropping only one would leave pointers into it in the other.
void DropCode(const CodeRange& code) {
    MonsterKindList::DropCode(code);
    TakeOvers::DropCode(code);
}

// Only neutralises the take-overs and leaves their list in place. Uninstall neutralises again
// itself, so it does not depend on this having run first.
void PutBackRoutines() { TakeOvers::Neutralise(); }

// The order matters: take-overs are neutralised while their list still exists, then the kind hooks
// come out, and only then are the lists forgotten. Forgetting first would leave Neutralise without
// the entries it works from.
void Uninstall() {
    TakeOvers::Neutralise();
    SpawnHooks::RemoveKindHooks();
    MonsterKindList::Forget();
    TakeOvers::Forget();
    MonsterListeners::Forget();
}

}  // namespace MonsterKinds
