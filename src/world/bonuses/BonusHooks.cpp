// The bonuses' four hooks. Each records what it placed; a routine that opens otherwise than
// expected is left untouched and reported once, with what a mod loses by it.
#include "world/bonuses/BonusHooks.h"

#include <string>

#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"
#include "world/shared/HookPlacing.h"
#include "world/shared/LazyHook.h"

namespace {

// PUSH ECX / PUSH EBX / PUSH EBP / MOV EBP,[ESP+10]
constexpr uint8_t kOnTouchPrologue[] = {0x51, 0x53, 0x55, 0x8B, 0x6C, 0x24, 0x10};
// PUSH EBP / MOV EBP,[ESP+8] / TEST EBP,EBP
constexpr uint8_t kSpawnPrologue[] = {0x55, 0x8B, 0x6C, 0x24, 0x08, 0x85, 0xED};
// PUSH EBP / MOV EBP,[ESP+8] / XOR EAX,EAX / TEST EBP,EBP
constexpr uint8_t kFindPrologue[] = {0x55, 0x8B, 0x6C, 0x24, 0x08, 0x33, 0xC0, 0x85, 0xED};
// PUSH 0x4CE7A0: the text of the game's log line
constexpr uint8_t kFreePrologue[] = {0x68, 0xA0, 0xE7, 0x4C, 0x00};

constexpr size_t kOnTouchRow = SignatureTable::RowOf("Bonus_OnTouch");
constexpr size_t kFreeRow = SignatureTable::RowOf("Bonuses_FreeResources");
// A row outside the table stops the build, so Signatures::Resolved is not asked for a row that
// does not exist.
static_assert(kOnTouchRow < SignatureTable::kRowCount && kFreeRow < SignatureTable::kRowCount,
              "the bonus routines are table rows");

LazyHook onTouch;
// The one plain Hook of the four: PlaceSpawn makes its own test for an earlier placing, which the
// others leave to LazyHook's Ensure.
Hook spawn;
LazyHook findByResId;
LazyHook freeResources;

// Names for the flag handed to Place, so that the calls below do not carry a bare true or false.
constexpr bool kReasonShown = true;
constexpr bool kReasonLeft = false;
using HookPlacing::Place;

// Gives the way to the game's routine past the detour: the trampoline, cast to the routine's type.
// It is null while the hook is not installed, so a caller must test it before calling.
template <typename Routine>
Routine Through(const Hook& hook) {
    return hook.Installed() ? reinterpret_cast<Routine>(hook.Trampoline()) : nullptr;
}

}  // namespace

namespace BonusHooks {

bool PlaceOnTouch() {
    return onTouch.Ensure([](Hook& hook) {
        const uintptr_t address = Signatures::Resolved(kOnTouchRow);
        // Zero means no address was resolved for the row, and Place must not be given it as a
        // place to patch.
        if (address == 0) return false;
        return Place(hook, "Bonus_OnTouch", address,
                     reinterpret_cast<const void*>(&BonusDetours::OnTouch), kOnTouchPrologue,
                     sizeof kOnTouchPrologue, kReasonShown,
                     ", so a mod cannot be told about a bonus being taken");
    });
}

bool PlaceSpawn() {
    // A repeated call succeeds at once and does not lay a second detour over the first. After a
    // failed attempt the hook is still not installed, so the next call tries again.
    if (spawn.Installed()) return true;
    // This routine has a fixed address, moved to where the game is loaded, instead of a signature
    // row; the prologue bytes are what tells Place that the expected routine is there.
    return Place(spawn, "Bonus_Spawn", HostModule::GameAddress(BonusAddresses::kSpawn),
                 reinterpret_cast<const void*>(&BonusDetours::Spawn), kSpawnPrologue,
                 sizeof kSpawnPrologue, kReasonShown, "");
}

// The detour sits at the routine's own address, so BonusGame::FindByResId runs into it as well.
// Code inside the detour that wants the game's answer must go through OriginalFindByResId, or it
// would enter itself again.
bool PlaceFindByResId() {
    return findByResId.Ensure([](Hook& hook) {
        return Place(hook, "BonusRes_FindByResId",
                     HostModule::GameAddress(WorldAddresses::kBonusFindByResId),
                     reinterpret_cast<const void*>(&BonusDetours::FindByResId), kFindPrologue,
                     sizeof kFindPrologue, kReasonLeft,
                     ", so a room file cannot name a kind of a mod's own");
    });
}

bool PlaceFreeResources() {
    return freeResources.Ensure([](Hook& hook) {
        // One text for both ways to fail, an unresolved address here and a refusal inside Place,
        // so the log names the same loss for either.
        constexpr char kLost[] =
            ", so a type cannot be added without the game freeing its resources twice";
        const uintptr_t address = Signatures::Resolved(kFreeRow);
        // Place is not reached on this path, so the error has to be written here.
        if (address == 0) {
            Log::Write(LogLevel::Error, "Bonuses_FreeResources does not open as expected%s",
                       kLost);
            return false;
        }
        return Place(hook, "Bonuses_FreeResources", address,
                     reinterpret_cast<const void*>(&BonusDetours::FreeResources), kFreePrologue,
                     sizeof kFreePrologue, kReasonLeft, kLost);
    });
}

// These two only report the state; asking does not place a hook.
bool OnTouchPlaced() { return onTouch.Placed(); }
bool SpawnPlaced() { return spawn.Installed(); }

// Each call reads the hook's present state, so fetch the pointer when it is needed and do not keep
// it past RemoveAll.
OnTouchRoutine OriginalOnTouch() { return Through<OnTouchRoutine>(onTouch.Record()); }
SpawnRoutine OriginalSpawn() { return Through<SpawnRoutine>(spawn); }
FindRoutine OriginalFindByResId() { return Through<FindRoutine>(findByResId.Record()); }
FreeRoutine OriginalFreeResources() { return Through<FreeRoutine>(freeResources.Record()); }

// Remove is called on all four whether or not each was placed, so it must accept a hook that never
// was. The Original pointers handed out earlier must not be called after this.
void RemoveAll() {
    onTouch.Remove();
    spawn.Remove();
    findByResId.Remove();
    freeResources.Remove();
}

}  // namespace BonusHooks
