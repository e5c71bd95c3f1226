// The monsters table, the capability's install, a mod's withdrawal and the uninstall.
#include "world/monsters/MonstersCapability.h"

#include <cstddef>
#include <cstring>

#include "core/frame/FrameLists.h"
#include "core/mods/ModApi.h"
#include "core/mods/ReleaseSlots.h"
#include "world/monsters/JumpKeys.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterOperations.h"
#include "world/monsters/MonsterTypes.h"
#include "world/monsters/SpawningAndKinds.h"

namespace {

::MonstersInterface table{};

// The last slot, Release, lies at 236 and takes a 4-byte pointer, which gives 240. A slot added to
// the interface needs this number changed with it.
constexpr uint32_t kTableSize = 240;
static_assert(sizeof(::MonstersInterface) == kTableSize, "the monsters table's size word");
// Mods reach the slots by their offset, so one inserted or removed in the middle would make them
// call the wrong routine. The checked slots are spread over the table to catch such a shift at
// compile time.
static_assert(offsetof(::MonstersInterface, TeachSpawnName) == 40 &&
                  offsetof(::MonstersInterface, GetCount) == 48 &&
                  offsetof(::MonstersInterface, OnKill) == 116 &&
                  offsetof(::MonstersInterface, GetTypeBox) == 132 &&
                  offsetof(::MonstersInterface, HandleFromDraw) == 172 &&
                  offsetof(::MonstersInterface, OnSpawn) == 184 &&
                  offsetof(::MonstersInterface, RegisterKind) == 212 &&
                  offsetof(::MonstersInterface, Release) == 236,
              "the monsters table's slots");
// These sizes hold for the game's own layout with its 4-byte pointers, hence the condition.
// MonsterKindEvent, for one, is seven words: 7 * 4 = 28.
static_assert(!kGameLayout ||
                  (sizeof(MonsterTypeInfo) == 56 && sizeof(MonsterDefinition) == 36 &&
                   sizeof(MonsterBox) == 28 && sizeof(MonsterInfo) == 72 &&
                   sizeof(MonsterPlaceInfo) == 44 && sizeof(MonsterSpawnEvent) == 36 &&
                   sizeof(MonsterAppearEvent) == 44 && sizeof(MonsterThinkEvent) == 32 &&
                   sizeof(MonsterTouchEvent) == 44 && sizeof(MonsterKillEvent) == 36 &&
                   sizeof(MonsterKindSpawn) == 116 && sizeof(MonsterKindEvent) == 28),
              "the monster records crossing to mods");
static_assert(offsetof(MonsterKindSpawn, objectBox) == 68 &&
                  offsetof(MonsterKindSpawn, solid) == 112 && offsetof(MonsterInfo, handle) == 60,
              "the monster records crossing to mods");

// Fills the slots served by MonsterOps and Release. The spawn, kind and listener slots are left
// null here; Install has them filled by the FillSlots of the spawning and kinds sides.
void FillTable() {
    using namespace MonsterOps;
    table.size = kTableSize;
    table.GetTypeCount = &GetTypeCount;
    table.GetType = &GetType;
    table.FindType = &FindType;
    table.DefineType = &DefineType;
    table.GetTypeProperty = &GetTypeProperty;
    table.SetTypeProperty = &SetTypeProperty;
    table.HasTypeProperty = &HasTypeProperty;
    table.GetTypePropertyCount = &GetTypePropertyCount;
    table.GetTypePropertyName = &GetTypePropertyName;
    table.GetCount = &GetCount;
    table.Get = &Get;
    table.Kill = &Kill;
    table.Move = &Move;
    table.GetProperty = &GetProperty;
    table.SetProperty = &SetProperty;
    table.HasProperty = &HasProperty;
    table.GetPropertyCount = &GetPropertyCount;
    table.GetPropertyName = &GetPropertyName;
    table.GetKillCount = &GetKillCount;
    table.GetPlacedCount = &GetPlacedCount;
    table.GetPlaced = &GetPlaced;
    table.GetPlacedProperty = &GetPlacedProperty;
    table.SetPlacedProperty = &SetPlacedProperty;
    table.GetTypeBox = &GetTypeBox;
    table.SetTypeBox = &SetTypeBox;
    table.GetBox = &GetBox;
    table.SetBox = &SetBox;
    table.GetHandle = &GetHandle;
    table.IndexOfHandle = &IndexOfHandle;
    table.Find = &Find;
    table.FindPlaced = &FindPlaced;
    table.HandleFromDraw = &HandleFromDraw;
    table.GetBoxAt = &GetBoxAt;
    table.SetBoxAt = &SetBoxAt;
    table.Release = &ReleaseSlots::Release;
    table.PlayAnimation = &PlayAnimation;
    table.GetAnimation = &GetAnimation;
}

}  // namespace

namespace MonstersCapability {

bool Install() {
    FillTable();
    FrameCallbackList::Append(&MonsterTypes::PendingTick);
    JumpKeys::Open();
    // Whether the spawn hook took is handed on to the kinds' slots. A failure does not stop the
    // install, which answers true either way.
    const bool spawnHooked = MonsterSpawning::FillSlots(table);
    MonsterKinds::FillSlots(table, spawnHooked);
    // Published last, so that nobody can reach the table through the host while slots are still
    // being filled.
    ModApi::SetTable(offsetof(OxelHost, monsters), &table);
    return true;
}

// Works from the game's state back to the loader's lists. Taught thinks are restored before the
// taught names are dropped, and kind placements are retired before their kinds are, since each
// first step needs what the second takes away.
void DropMod(ModHandle& handle) {
    ModHandle* mod = &handle;
    MonsterSpawning::RestoreTaughtThinks(mod);
    MonsterKinds::RetireKindPlacements(mod);
    MonsterKinds::DropKinds(mod);
    MonsterKinds::GiveBackTakeOvers(mod);
    MonsterSpawning::DropSpawnListeners(mod);
    // Has to run while the mod's handle still marks its backups; they are found by owner, written
    // back and then erased.
    MonsterTypes::RestoreBackups(mod);
    MonsterSpawning::DropTaughtNames(mod);
    MonsterKinds::DropListeners(mod);
    MonsterTypes::DropDefinitions(mod);
}

// The type side has no part in this: its lists hold names, values and owners, but no routine of a
// mod's.
void DropCode(const CodeRange& code) {
    MonsterSpawning::DropCode(code);
    MonsterKinds::DropCode(code);
}

void Uninstall() {
    JumpKeys::Shut();
    // No entity of the game may keep a routine of the loader's once it is gone.
    MonsterKinds::PutBackRoutines();
    MonsterSpawning::Uninstall();
    MonsterKinds::Uninstall();
    // Empties the type lists without restoring, so changes still backed up at this point stay in
    // the game's table.
    MonsterTypes::Forget();
    LivingMonsters::ForgetHandles();
    // The storage is static and outlives the uninstall. A reader that kept its address finds a
    // size of 0 and null slots instead of stale routines.
    std::memset(&table, 0, sizeof table);
}

const ::MonstersInterface& Table() { return table; }

}  // namespace MonstersCapability
