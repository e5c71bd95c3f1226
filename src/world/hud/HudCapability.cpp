// The HUD table, the capability's install, drop and uninstall.
#include "world/hud/HudCapability.h"

#include <cstddef>

#include "core/mods/ModApi.h"
#include "world/hud/HudBackup.h"
#include "world/hud/HudOperations.h"

namespace {

::HudInterface table{};

// The size word and eight function pointers, nine words of 4 bytes, so the assertion holds only in
// a 32-bit build.
constexpr uint32_t kTableSize = 36;
static_assert(sizeof(::HudInterface) == kTableSize, "the HUD table's size word");

}  // namespace

namespace HudCapability {

bool Install() {
    table.size = kTableSize;
    table.GetProperty = &HudOps::GetProperty;
    table.SetProperty = &HudOps::SetProperty;
    table.HasProperty = &HudOps::HasProperty;
    table.GetPropertyCount = &HudOps::GetPropertyCount;
    table.GetPropertyName = &HudOps::GetPropertyName;
    table.AddImages = &HudOps::AddImages;
    table.GetImageCount = &HudOps::GetImageCount;
    table.RemoveImage = &HudOps::RemoveImage;
    ModApi::SetTable(offsetof(OxelHost, hud), &table);
    return true;
}

void Uninstall() {
    // Passing the owner back satisfies Restore's owner check; with no owner it returns at once.
    // This must precede Forget, which discards the saved values.
    HudBackup::Restore(HudBackup::Owner());
    HudBackup::Forget();
    // Zeroed in place, since SetTable was given this object's address.
    table = ::HudInterface{};
}

void DropMod(ModHandle& handle) { HudBackup::Restore(&handle); }

const ::HudInterface& Table() { return table; }

}  // namespace HudCapability
