// The Cursor_Hide detour. The system cursor is shown while its display count is 0 or more; a
// mod that shows the cursor every frame must not pile up a count the game's own hiding can
// no longer undo, so a mod's show or hide leaves the count at the edge: 0 shown, -1 hidden.
#include "CursorHideHook.h"

#include <string>

#include "GameInput.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "platform/Window.h"

namespace CursorHideHook {

namespace {

// PUSH EBX / MOV BL,[ESP+8] / PUSH ESI: the hide flag kept in BL.
constexpr uint8_t kPrologue[] = {0x53, 0x8A, 0x5C, 0x24, 0x08, 0x56};
constexpr int kGameDecides = -1;
constexpr int kNotForcing = -2;
// ShowCursor calls at most to bring the display count to the edge.
constexpr int kMaxShowCalls = 64;

using HideRoutine = void(__attribute__((stdcall))*)(uint32_t hide);

Hook hook;
int override = kGameDecides;
int savedOverride = kNotForcing;

__attribute__((stdcall, force_align_arg_pointer)) void HideDetour(uint32_t hide) {
    if (override != kGameDecides) return;
    const auto game = reinterpret_cast<HideRoutine>(hook.Trampoline());
    if (game != nullptr) game(hide);
}

void ShowAtEdge(bool show) {
    int count = Platform::ShowSystemCursor(show);
    for (int i = 0; i < kMaxShowCalls && (show ? count < 0 : count >= 0); ++i) {
        count = Platform::ShowSystemCursor(show);
    }
    for (int i = 0; i < kMaxShowCalls && (show ? count > 0 : count < -1); ++i) {
        count = Platform::ShowSystemCursor(!show);
    }
}

}  // namespace

bool Install() {
    if (hook.Installed()) return true;
    const uintptr_t address = GameInput::CursorHideAddress();
    std::string reason;
    if (!HostModule::VerifyBytes(reinterpret_cast<const void*>(address), kPrologue,
                                 sizeof kPrologue, reason)) {
        return false;
    }
    return hook.Install(reinterpret_cast<void*>(address), reinterpret_cast<const void*>(&HideDetour),
                        kPrologue, sizeof kPrologue, reason);
}

bool Installed() { return hook.Installed(); }

bool Show(int mode) {
    if (!hook.Installed()) return false;
    if (mode < 0) {
        override = kGameDecides;
        return true;
    }
    override = mode != 0 ? 1 : 0;
    ShowAtEdge(mode != 0);
    return true;
}

bool Force(bool on) {
    if (!hook.Installed()) return false;
    const bool forcing = savedOverride != kNotForcing;
    if (forcing == on) return true;
    if (on) {
        savedOverride = override;
        override = 1;
        Platform::ShowSystemCursor(true);
    } else {
        override = savedOverride;
        savedOverride = kNotForcing;
        Platform::ShowSystemCursor(false);
    }
    return true;
}

int Override() { return override; }

void Uninstall() {
    hook.Remove();
    override = kGameDecides;
    savedOverride = kNotForcing;
}

}  // namespace CursorHideHook
