// The ctrls table, the capability's install, a mod's withdrawal and the shutdown.
#include "world/ctrls/CtrlsCapability.h"

#include <cstddef>
#include <cstring>

#include "core/frame/FrameLists.h"
#include "core/log/Log.h"
#include "core/mods/KindRegistry.h"
#include "core/mods/ModApi.h"
#include "world/access/WorldRecords.h"
#include "world/ctrls/CtrlHolds.h"
#include "world/ctrls/CtrlIds.h"
#include "world/ctrls/CtrlKinds.h"
#include "world/ctrls/CtrlOperations.h"
#include "world/ctrls/RemovedRecords.h"
#include "world/ctrls/SavedProperties.h"

namespace {

::CtrlsInterface table{};

// Owns the one table through which mods reach the ctrls, and ties the parts behind it to the
// capability's life. Install fills the table, checks it for gaps and only then publishes its
// address in the host. DropMod and DropCode pass a leaving mod or library on to the parts that
// hold something of it, and Uninstall clears those parts and empties the table. The size and
// offsets are fixed at compile time because mods are built against them.
constexpr uint32_t kTableSize = 156;
// The size word takes 4 bytes and the 38 pointers 4 each: 4 + 152 = 156. A new slot raises this
// and kTableSize together.
constexpr int kSlotCount = 38;
static_assert(sizeof(::CtrlsInterface) == kTableSize, "the ctrls table's size word");
// Spot checks along the table: 15 slots come before Create, so it lies at 4 + 15 * 4 = 64. A slot
// inserted or swapped ahead of one of these shifts it and stops the build.
static_assert(offsetof(::CtrlsInterface, Create) == 64 &&
                  offsetof(::CtrlsInterface, Remove) == 72 &&
                  offsetof(::CtrlsInterface, GetPlacementCount) == 96 &&
                  offsetof(::CtrlsInterface, CreateInRoom) == 120 &&
                  offsetof(::CtrlsInterface, IdOf) == 128 &&
                  offsetof(::CtrlsInterface, RegisterKind) == 140 &&
                  offsetof(::CtrlsInterface, Borrow) == 152,
              "the ctrls table's slots");
// The sizes hold only with the game's own layout; in a build where kGameLayout is false the check
// passes untested.
static_assert(!kGameLayout ||
                  (sizeof(CtrlInfo) == 48 && sizeof(CtrlPlacementInfo) == 20 &&
                   sizeof(CtrlBox) == 28 && sizeof(CtrlThinkEvent) == 28 &&
                   sizeof(CtrlTouchEvent) == 44 && sizeof(CtrlCreateData) == 68 &&
                   sizeof(CtrlKindRequest) == 36),
              "the ctrl records crossing to mods");
static_assert(offsetof(CtrlCreateData, box) == 24 && offsetof(CtrlCreateData, boxSwitch) == 48 &&
                  offsetof(CtrlTouchEvent, third) == 40 && offsetof(CtrlInfo, id) == 44,
              "the ctrl records crossing to mods");

void FillTable() {
    using namespace CtrlOps;
    table.size = kTableSize;
    table.Count = &Count;
    table.Get = &Get;
    table.FindByName = &FindByName;
    table.SetPosition = &SetPosition;
    table.Hide = &Hide;
    table.GetProperty = &GetProperty;
    table.SetProperty = &SetProperty;
    table.GetPropertyCount = &GetPropertyCount;
    table.GetPropertyName = &GetPropertyName;
    table.GetBox = &GetBox;
    table.SetBox = &SetBox;
    table.Drive = &Drive;
    table.HandBack = &HandBack;
    table.GetDriver = &GetDriver;
    table.OnTouch = &OnTouch;
    table.Create = &CtrlKinds::Create;
    table.CreateOn = &CtrlKinds::CreateOn;
    table.Remove = &Remove;
    table.FindByTag = &FindByTag;
    table.SetMarked = &SetMarked;
    table.SetTag = &SetTag;
    table.TakeOutOfWay = &TakeOutOfWay;
    table.Turn = &Turn;
    table.GetPlacementCount = &GetPlacementCount;
    table.GetPlacement = &GetPlacement;
    table.GetPlacementProperty = &GetPlacementProperty;
    table.SetPlacementProperty = &SetPlacementProperty;
    table.GetPlacementPropertyCount = &GetPlacementPropertyCount;
    table.GetPlacementPropertyName = &GetPlacementPropertyName;
    table.CreateInRoom = &CtrlKinds::CreateInRoom;
    table.RemovePlacement = &RemovePlacement;
    table.IdOf = &IdOf;
    table.IndexOfId = &IndexOfId;
    table.RoomOfId = &RoomOfId;
    table.RegisterKind = &CtrlKinds::RegisterKind;
    table.MakeRecord = &CtrlKinds::MakeRecord;
    table.Redress = &Redress;
    table.Borrow = &CtrlKinds::Borrow;
}

void ReportEmptySlots() {
    // Reads the slots as one run of pointers starting at Count, which works because the size check
    // leaves no room for anything else between them.
    const auto* slots = reinterpret_cast<const void* const*>(&table.Count);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slots[slot] == nullptr) {
            Log::Write(LogLevel::Error, "Ctrls interface leaves slot %d empty, so mods will never see it",
                       slot + 1);
        }
    }
}

}  // namespace

namespace CtrlsCapability {

bool Install() {
    // Comes first so that a refusal leaves nothing to undo: no detour, no frame callback and no
    // table in the host.
    if (!KindRegistry::InstallSlot()) return false;
    FillTable();
    CtrlKinds::HookParseFile();
    ReportEmptySlots();
    FrameCallbackList::Append(&CtrlHolds::Tick);
    // The host receives the address, not a copy, so the table must be filled before this line and
    // must outlive its use.
    ModApi::SetTable(offsetof(OxelHost, ctrls), &table);
    Log::Write(LogLevel::Info, "Ctrls interface installed");
    return true;
}

void DropMod(ModHandle& handle) {
    // The registry goes first, as CtrlKinds::DropMod expects. Old values are put back before the
    // last step withdraws the records the mod made, while those records are still in place.
    KindRegistry::DropMod(&handle);
    SavedProperties::PutBack(&handle);
    CtrlKinds::DropMod(&handle);
}

// Holds and kinds both keep function pointers given by mods; one left behind would be called after
// its library is gone.
void DropCode(const CodeRange& code) {
    CtrlHolds::DropCode(code.begin, code.end);
    CtrlKinds::DropCode(code);
}

void PutBackRoutines() { CtrlHolds::PutBackAll(); }

void Uninstall() {
    CtrlKinds::Shutdown();
    RemovedRecords::Clear();
    CtrlIds::Clear();
    SavedProperties::Clear();
    // Emptied in place, since the host was given this address: the size becomes 0 and the slots
    // null.
    std::memset(&table, 0, sizeof table);
}

const ::CtrlsInterface& Table() { return table; }

}  // namespace CtrlsCapability
