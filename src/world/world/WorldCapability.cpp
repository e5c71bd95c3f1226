// The world table, the capability's install, drop and uninstall, and the level subscriptions.
#include "world/world/WorldCapability.h"

#include <cstddef>

#include "core/frame/FrameLists.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "core/mods/ReleaseSlots.h"
#include "graphics/render/RenderLists.h"
#include "world/access/LevelDetours.h"
#include "world/access/LevelEvents.h"
#include "world/access/World.h"
#include "world/world/RoomLighting.h"
#include "world/world/RoomParts.h"
#include "world/world/WorldOperations.h"

namespace {

::WorldInterface table{};

// The assert stops the build when the interface changes size without this number changing too.
// FillTable stores the same number in table.size, where a non-zero value also marks the world
// interface as installed.
constexpr uint32_t kTableSize = 272;
static_assert(sizeof(::WorldInterface) == kTableSize, "the world table's size word");

struct LevelHook {
    const char* name;
    size_t row;
    const void* detour;
    uint8_t prologue[9];
    uint32_t length;
};

// PUSH -1 / PUSH 0x4C55BB: the opening of the game's exception frame.
constexpr uint8_t kLoadPrologue[] = {0x6A, 0xFF, 0x68, 0xBB, 0x55, 0x4C, 0x00};
// PUSH ESI / PUSH EDI / PUSH 0x4C8B7C.
constexpr uint8_t kFreePrologue[] = {0x56, 0x57, 0x68, 0x7C, 0x8B, 0x4C, 0x00};
// PUSH ESI / MOV ESI,ECX / MOV EAX,[ESI+0x934].
constexpr uint8_t kActivatePrologue[] = {0x56, 0x8B, 0xF1, 0x8B, 0x86, 0x34, 0x09, 0x00, 0x00};

// The three rows are looked up by name while compiling, and the assert below rejects an index
// outside the signature table, so PlaceLevelHook can pass them on without a range check.
constexpr size_t kLoadRow = SignatureTable::RowOf("Level_Load");
constexpr size_t kFreeRow = SignatureTable::RowOf("Level_Free");
constexpr size_t kActivateRow = SignatureTable::RowOf("Level_ActivateRoom");
static_assert(kLoadRow < SignatureTable::kRowCount && kFreeRow < SignatureTable::kRowCount &&
                  kActivateRow < SignatureTable::kRowCount,
              "the level routines are table rows");

// Install places these three and Uninstall removes them. They live as long as the program because
// the detours go on through their trampolines.
Hook loadHook;
Hook freeHook;
Hook activateHook;

// Places one level hook; false, logged, when its routine is not there or will not take it.
bool PlaceLevelHook(Hook& hook, const char* name, size_t row, const void* detour,
                    const uint8_t* prologue, uint32_t length) {
    // An address of 0 means the signature search found nothing. The caller must then give up the
    // whole install, because the level events need all three routines.
    const uintptr_t address = Signatures::Resolved(row);
    if (address == 0) {
        Log::Write(LogLevel::Warn, "%s was not located, so the world interface is not offered",
                   name);
        return false;
    }
    // The prologue is what the routine is expected to open with, in whole instructions: 2 + 5 = 7
    // bytes for Level_Load, 1 + 1 + 5 = 7 for Level_Free, 1 + 2 + 6 = 9 for Level_ActivateRoom. A
    // changed pattern needs its length to end on an instruction boundary again.
    return VerifiedHook::Place(hook, name, address, detour, prologue, length);
}

// The trampolines the detours go on through: while a routine still jumps to its detour (also
// when its hook could not be written back) the detour must reach the game's routine.
void HandOverRoutines() {
    World::SetLevelRoutines(loadHook.Trampoline(), freeHook.Trampoline(),
                            activateHook.Trampoline());
}

// The number a mod gets back is the release, not the subscription, so it is the one to hand to the
// table's Release. 0 means that nothing stays subscribed.
uint32_t OXEL_CALL SubscribeLevel(ModHandle* handle, int kind, LevelEventFunction fn,
                                  void* user) {
    return Operation::Register("a mod's call of SubscribeLevel", handle, 0u, LastError::Keep,
                               [&]() -> uint32_t {
        // The bonus clock's end is a kind a mod can hear too: the poll fires it for no one else.
        if (table.size == 0 || fn == nullptr || kind < OXEL_LEVEL_LOADED ||
            kind > OXEL_BONUS_CLOCK_ENDED) {
            return 0;
        }
        // The kind was checked as one range with both ends included, so a new event kind is
        // accepted only if its value lies between the two constants.
        const uint32_t subscription = World::SubscribeLevel(handle, kind, fn, user);
        const uint32_t release =
            ReleaseList::Register(*handle, &World::DropLevelSubscription, subscription);
        // Without a release entry the mod would hold no number to end the subscription with, so it
        // is taken back at once and the mod sees 0.
        if (release == 0) World::DropLevelSubscription(subscription);
        return release;
    });
}

// Fills only the slots for levels, entities and level control. The room part and lighting slots
// stay null until Install calls the two FillSlots functions.
void FillTable() {
    table.size = kTableSize;
    table.HasLevel = &WorldOps::HasLevel;
    table.GetLevel = &WorldOps::GetLevel;
    table.GetRoomCount = &WorldOps::GetRoomCount;
    table.GetRoom = &WorldOps::GetRoom;
    table.FindRoom = &WorldOps::FindRoom;
    table.GetCurrentRoom = &WorldOps::GetCurrentRoom;
    table.GetPreviousRoom = &WorldOps::GetPreviousRoom;
    table.GetLevelPair = &WorldOps::GetLevelPair;
    table.GetGroupSize = &WorldOps::GetGroupSize;
    table.GetGroupRoom = &WorldOps::GetGroupRoom;
    table.SubscribeLevel = &SubscribeLevel;
    // Release and Release2 share one function, so a number can be given back through either slot.
    table.Release = &ReleaseSlots::ReleaseKeepError;
    table.GetEntityCount = &WorldOps::GetEntityCount;
    table.GetEntity = &WorldOps::GetEntity;
    table.GetPlayerEntityIndex = &WorldOps::GetPlayerEntityIndex;
    table.GetBonusClock = &WorldOps::GetBonusClock;
    table.SetBonusClock = &WorldOps::SetBonusClock;
    table.GetLevelTime = &WorldOps::GetLevelTime;
    table.SetLevelTime = &WorldOps::SetLevelTime;
    table.CarryOver = &WorldOps::CarryOver;
    table.HideEntity = &WorldOps::HideEntity;
    table.IsEntityHidden = &WorldOps::IsEntityHidden;
    table.GetLevelStats = &WorldOps::GetLevelStats;
    table.SetLevelStats = &WorldOps::SetLevelStats;
    table.Release2 = &ReleaseSlots::ReleaseKeepError;
    table.IsPaused = &WorldOps::IsPaused;
    table.SetPaused = &WorldOps::SetPaused;
    table.StartLevel = &WorldOps::StartLevel;
    table.LeaveLevel = &WorldOps::LeaveLevel;
}

}  // namespace

namespace WorldCapability {

bool Install() {
    World::SetLevel(reinterpret_cast<GameLevel*>(HostModule::GameAddress(WorldAddresses::kLevel)));
    // Checked before any hook is placed, so this failure has nothing to take out again.
    if (World::Level() == nullptr) {
        Log::Write(LogLevel::Warn,
                   "The level was not located, so the world interface is not offered");
        return false;
    }
    // The chain stops at the first failure: if Level_Free cannot be hooked, Level_ActivateRoom is
    // not tried. Uninstall then runs with some hooks never placed, so its removals must accept
    // that.
    if (!PlaceLevelHook(loadHook, "Level_Load", kLoadRow,
                        reinterpret_cast<const void*>(&World::LevelLoadDetour), kLoadPrologue,
                        sizeof kLoadPrologue) ||
        !PlaceLevelHook(freeHook, "Level_Free", kFreeRow,
                        reinterpret_cast<const void*>(&World::LevelFreeDetour), kFreePrologue,
                        sizeof kFreePrologue) ||
        !PlaceLevelHook(activateHook, "Level_ActivateRoom", kActivateRow,
                        reinterpret_cast<const void*>(&World::ActivateRoomDetour),
                        kActivatePrologue, sizeof kActivatePrologue)) {
        Uninstall();
        return false;
    }
    HandOverRoutines();
    FillTable();
    RoomParts::FillSlots(table);
    // No result is looked at, so the install goes on whether or not the scene hook could be
    // placed.
    RoomLighting::PlaceSceneHook();
    RoomLighting::FillSlots(table);
    // Uninstall does not take these three callbacks out of their lists. It relies on
    // LevelRequests::Forget to leave them no pending request and no running clock to act on.
    FrameCallbackList::Append(&LevelRequests::PollBonusClock);
    AfterPresentList::Append(&LevelRequests::StartPendingLevel);
    AfterPresentList::Append(&LevelRequests::LeaveLevelNow);
    // Published last, when every group of slots has been filled. The host gets the address of the
    // one static table, not a copy made here.
    ModApi::SetTable(offsetof(OxelHost, world), &table);
    Log::Write(LogLevel::Info, "World interface installed");
    return true;
}

// Also the way back from a half-done Install. The hooks go first and the records the detours work
// on afterwards, so removed hooks no longer lead into state that is being cleared.
void Uninstall() {
    RoomLighting::RemoveSceneHook();
    activateHook.Remove();
    freeHook.Remove();
    loadHook.Remove();
    // Read again after the removals, so that the detours hold what each hook offers now and not
    // what it offered at install.
    HandOverRoutines();
    World::SetLevel(nullptr);
    LevelRequests::Forget();
    World::ForgetLevelSubscriptions();
    RoomParts::Forget();
    RoomLighting::Forget();
    // Cleared in place, since the host was given this address. The size becomes 0, which makes
    // SubscribeLevel refuse even a caller that kept the old function pointer.
    table = ::WorldInterface{};
}

void DropMod(ModHandle& handle) {
    World::DropLevelSubscriptions(&handle);
    RoomLighting::DropFrameLights(handle);
    RoomParts::DropMod(handle);
    RoomLighting::DropStatics(handle);
    RoomLighting::DropLights(handle);
}

// Goes by the handler's address and not by the mod handle, unlike DropMod.
void DropCode(const CodeRange& code) { World::DropLevelCode(code); }

// Refers to the live table: its size reads 0 before a successful Install and after Uninstall.
const ::WorldInterface& Table() { return table; }

}  // namespace WorldCapability
