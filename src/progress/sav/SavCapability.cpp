// The sav table, the capability's install, a mod's drop and the shutdown's removal.
#include "progress/sav/SavCapability.h"

#include <cstddef>
#include <vector>

#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModHandle.h"
#include "progress/sav/GamePacks.h"
#include "progress/sav/KeptPacks.h"
#include "progress/sav/PackChanges.h"
#include "progress/sav/PackEdits.h"
#include "progress/sav/PackHooks.h"
#include "progress/sav/PackOperations.h"
#include "progress/sav/SaveSlots.h"

namespace SavCapability {

namespace {

::ProgressInterface table{};

constexpr uint32_t kTableSize = 148;
// Mods are handed this table by layout, so a member added or resized stops the build until the
// size word is changed on purpose.
static_assert(sizeof(::ProgressInterface) == kTableSize, "the progress table's size word");

}  // namespace

bool Install() {
    // Checked before anything is filled or placed, so a refusal leaves no hook and no table
    // behind.
    if (HostModule::GameAddress(GamePacks::kPackListAddress) == 0 ||
        HostModule::GameAddress(GamePacks::kWriteAddress) == 0) {
        Log::Write(LogLevel::Error,
                   "The pack list is not where it was expected, progress is not offered");
        return false;
    }
    table.size = kTableSize;
    PackOperations::FillSlots(table);
    SaveSlots::FillSlots(table);
    PackHooks::PlaceWriteHook();
    PackHooks::PlaceOpenLevelHook();
    SaveSlots::PlaceHooks();
    // The table is handed out last, once its slots are filled and the hooks have been tried.
    ModApi::SetTable(offsetof(OxelHost, progress), &table);
    Log::Write(LogLevel::Info, "Progress interface installed");
    return true;
}

void DropMod(ModHandle& handle) {
    // Takes this mod's changes out as a list of its own, so a second drop has none left to undo.
    const std::vector<PackChanges::Change> changes = PackChanges::Take(&handle);
    {
        const PackChanges::LoaderUndo undo;
        for (const PackChanges::Change& change : changes) {
            // Must come before Restore: the kept state follows the level as the mod left it, and
            // after the undoing that state is gone.
            KeptPacks::Follow(&handle, change.level);
            const bool open = GamePacks::IndexOf(change.level) >= 0;
            if (open != change.wasOpen) PackEdits::Restore(&handle, change.level, change.wasOpen);
        }
        // After the loop, because a Restore that closes a level blocks it in this mod's name.
        PackChanges::DropBlocks(&handle);
    }
    SaveSlots::DropMod(handle);
}

void PutBackKept(ModHandle* handle) {
    // A zero size means the table was never filled or Uninstall has cleared it.
    if (handle == nullptr || table.size == 0) return;
    KeptPacks::PutBack(handle);
}

void RemoveHooks() {
    SaveSlots::RemoveHooks();
    PackHooks::Remove();
}

void Uninstall() {
    // The detours go first, so none of them consults lists that are being forgotten.
    RemoveHooks();
    PackChanges::Forget();
    SaveSlots::Forget();
    table = ::ProgressInterface{};
}

const ::ProgressInterface& Table() { return table; }

}  // namespace SavCapability
