// The game's launcher dialog as the launcher capability knows it: the object and window its
// detours recorded while the dialog is up, and whether the own-run detour is in place.
// Shared by the capability's files only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/OxelHost.h"
#include "platform/Window.h"

// The game's dialog object, of which the loader reads and writes these fields.
struct GameLauncherDialog {
    uint32_t vtable;                  // +0
    Platform::WindowHandle window;    // +4
    uint32_t unknown8;                // +8
    Platform::GdiHandle banner;       // +12: the banner bitmap
    uint8_t unknown16[16];            // +16
    Platform::GdiHandle memoryDc;     // +32: where the banner is drawn from, null until made
};
static_assert(sizeof(void*) != 4 || offsetof(GameLauncherDialog, window) == 4);
static_assert(sizeof(void*) != 4 || offsetof(GameLauncherDialog, banner) == 12);
static_assert(sizeof(void*) != 4 || offsetof(GameLauncherDialog, memoryDc) == 32);
static_assert(sizeof(void*) != 4 || sizeof(GameLauncherDialog) == 36);

namespace LauncherDialog {

// The recorded window while it is still a window; null otherwise.
Platform::WindowHandle LiveWindow();
// The recorded object; null while no dialog is known.
GameLauncherDialog* Object();
// An item of the live dialog; null when there is no dialog or no such item.
Platform::WindowHandle Item(int item);
bool OwnRunHooked();

}  // namespace LauncherDialog

namespace LauncherItems {

// Fills the item, title, banner and window slots of the table.
void Fill(LauncherInterface& table);

}  // namespace LauncherItems
