// The bonuses table, the capability's install, a mod's withdrawal and the teardown.
#include "world/bonuses/BonusesCapability.h"

#include <cstddef>

#include "core/frame/FrameLists.h"
#include "core/log/Log.h"
#include "core/mods/KindRegistry.h"
#include "core/mods/ModApi.h"
#include "core/mods/ReleaseSlots.h"
#include "world/bonuses/BonusHooks.h"
#include "world/bonuses/BonusKinds.h"
#include "world/bonuses/BonusListeners.h"
#include "world/bonuses/BonusOperations.h"
#include "world/bonuses/BonusTypes.h"

namespace {

::BonusesInterface table{};

// Written as a number so that adding a slot breaks the assert below until it is changed. It is a
// 4-byte size word plus 36 slots of 4 bytes: 28 set by FillTable, 6 by FillKindSlots and 2 by
// Install.
constexpr uint32_t kTableSize = 148;
static_assert(sizeof(::BonusesInterface) == kTableSize, "the bonuses table's size word");
static_assert(!kGameLayout || (sizeof(BonusTypeDefinition) == 132 && sizeof(BonusTypeInfo) == 92 &&
                               sizeof(BonusPlacementRequest) == 36 &&
                               sizeof(BonusPlacementInfo) == 40 && sizeof(BonusTakeEvent) == 44 &&
                               sizeof(BonusSpawnEvent) == 40 && sizeof(KindEvent) == 28 &&
                               sizeof(BonusKindData) == 144 && sizeof(BonusKindTouch) == 44),
              "the bonus records crossing to mods");
// A size check alone would miss two fields that swapped places, so the offsets of two late fields
// are pinned as well.
static_assert(offsetof(BonusTypeDefinition, lightRadius) == 128 &&
                  offsetof(BonusKindData, points) == 140,
              "the bonus records crossing to mods");

// Sets the slots that are offered whatever the hooks do. OnTake, Release and the six kind slots
// stay null until Install knows that what they rest on is in place.
void FillTable() {
    using namespace BonusOps;
    table.size = kTableSize;
    table.GetTypeCount = &GetTypeCount;
    table.GetType = &GetType;
    table.FindType = &FindType;
    table.Spawn = &Spawn;
    table.DefineType = &DefineType;
    table.Place = &Place;
    table.AddPoints = &AddPoints;
    table.AddChainPoints = &AddChainPoints;
    table.SetTypeTexture = &SetTypeTexture;
    table.SetTypeIcon = &SetTypeIcon;
    table.GetTypeProperty = &GetTypeProperty;
    table.SetTypeProperty = &SetTypeProperty;
    table.HasTypeProperty = &HasTypeProperty;
    table.GetTypePropertyCount = &GetTypePropertyCount;
    table.GetTypePropertyName = &GetTypePropertyName;
    table.OnSpawn = &OnSpawn;
    table.Release2 = &ReleaseSlots::Release;
    table.GetPlacement = &GetPlacement;
    table.Take = &Take;
    table.GetPlacementCount = &GetPlacementCount;
    table.GetPlacementInRoom = &GetPlacementInRoom;
    table.TakeInRoom = &TakeInRoom;
    table.PlaceInRoom = &PlaceInRoom;
    table.GetPlacementProperty = &GetPlacementProperty;
    table.SetPlacementProperty = &SetPlacementProperty;
    table.GetPlacementPropertyCount = &GetPlacementPropertyCount;
    table.GetPlacementPropertyName = &GetPlacementPropertyName;
    table.Release3 = &ReleaseSlots::Release;
}

void FillKindSlots() {
    table.RegisterKind = &BonusOps::RegisterKind;
    table.PlaceKind = &BonusOps::PlaceKind;
    table.TakeOver = &BonusOps::TakeOver;
    table.GiveBack = &BonusOps::GiveBack;
    table.TakeOverInRoom = &BonusOps::TakeOverInRoom;
    table.PlaceKindInRoom = &BonusOps::PlaceKindInRoom;
}


}  // namespace

namespace BonusesCapability {

bool Install() {
    FillTable();
    const bool kinds = KindRegistry::InstallSlot();
    if (kinds) FillKindSlots();
    if (kinds) FrameCallbackList::Append(&BonusKinds::DropStale);
    FrameCallbackList::Append(&BonusTypes::RunPending);
    // Without the touch hook no take would be reported, so both slots stay null and a mod can see
    // that the listener is not offered.
    if (BonusHooks::PlaceOnTouch()) {
        table.OnTake = &BonusOps::OnTake;
        table.Release = &ReleaseSlots::Release;
    }
    // The result is not needed here: OnSpawn asks for the hook again and returns 0 when it cannot
    // be placed.
    BonusHooks::PlaceSpawn();
    // Comes after the slots are filled, so the host never points at a half-filled table. The table
    // is static and outlives the call.
    ModApi::SetTable(offsetof(OxelHost, bonuses), &table);
    Log::Write(LogLevel::Info, "Bonuses interface installed");
    return true;
}

// The mod's kind instances go before its registry kinds, and its types go last, when no instance
// of its kinds is left on their placements.
void DropMod(ModHandle& handle) {
    BonusKinds::DropMod(&handle);
    KindRegistry::DropMod(&handle);
    BonusListeners::DropTakes(&handle);
    BonusTypes::DropMod(&handle);
}

// BonusTypes has no part in this, since it keeps a mod's texts and numbers but no routine.
void DropCode(const CodeRange& code) {
    BonusKinds::DropCode(code);
    BonusListeners::DropCode(code);
}

void PutBackRoutines() { BonusKinds::Neutralise(); }

void Uninstall() {
    // Repeats PutBackRoutines, so an uninstall without that first step still takes the loader's
    // routines off the entities.
    BonusKinds::Neutralise();
    // The hooks go before the lists are forgotten, because a detour may still read them:
    // FreeResources walks the defined types.
    BonusHooks::RemoveAll();
    BonusKinds::Forget();
    BonusListeners::Forget();
    BonusTypes::Forget();
}

const ::BonusesInterface& Table() { return table; }

}  // namespace BonusesCapability
