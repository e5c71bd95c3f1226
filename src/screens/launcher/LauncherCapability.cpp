// The launcher's detours, its handler list and its install. Each detour lets the game's own
// routine do its work (except a command a mod answered, and the own run a mod skipped); a
// fault in a mod's handler is not caught, but nothing the loader throws reaches the dialog.
#include "LauncherCapability.h"

#include <algorithm>
#include <string>
#include <vector>

#include "LauncherDialog.h"
#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/HandlerList.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "core/mods/ReleaseSlots.h"

namespace {

// The dialog id Dialog_RunModal is given for the launcher.
constexpr uint32_t kLauncherDialogId = 101;
// Launcher_OwnRun, at a fixed address (preferred base): no signature names it.
constexpr uintptr_t kOwnRunAddress = 0x408BA0;

using InitDialogRoutine = int(__attribute__((thiscall)) *)(GameLauncherDialog* self);
using CommandRoutine = int(__attribute__((fastcall)) *)(GameLauncherDialog* self, uint32_t edx,
                                                         uint32_t first, uint32_t second);
using RunModalRoutine = int(__attribute__((thiscall)) *)(void* self, uint32_t first,
                                                          uint32_t second, uint32_t dialogId);
using HideButtonsRoutine = uint32_t(__attribute__((thiscall)) *)(GameLauncherDialog* self);
using OwnRunRoutine = int(__attribute__((thiscall)) *)(void* self);

// What the handler list keeps for one registration. The owning mod is passed to the list beside
// it, and Dispatch compares event to choose whom to call.
struct Handler {
    int event;
    LauncherHandler fn;
    void* user;
};

// A routine to detour: the name its address is looked up or reported by, and the bytes expected at
// its start. Only the first length bytes of prologue count; a shorter one leaves zeros at the end
// of the array, as kRunModal does with 6 of 9.
struct Detour {
    const char* name;
    uint8_t prologue[9];
    uint32_t length;
};

// In hook order. The stolen bytes are whole instructions that do not depend on where they run.
constexpr Detour kInitDialog{"Launcher_OnInitDialog",
                             {0x56, 0x57, 0x6A, 0x03, 0x68, 0xDC, 0x7B, 0x4C, 0x00}, 9};
constexpr Detour kCommand{"Launcher_OnCommand", {0x6A, 0xFF, 0x68, 0x48, 0x55, 0x4C, 0x00}, 7};
constexpr Detour kRunModal{"Dialog_RunModal", {0x8B, 0x44, 0x24, 0x0C, 0x85, 0xC0}, 6};
constexpr Detour kHideButtons{"Launcher_HideOptionalButtons",
                              {0x56, 0x6A, 0x00, 0x68, 0xEC, 0x03, 0x00, 0x00}, 8};
constexpr Detour kOwnRun{"Launcher_OwnRun", {0x6A, 0xFF, 0x68, 0x18, 0x55, 0x4C, 0x00}, 7};

// The one state shared by the detours, the mod-facing calls and the install. The game pointers are
// the hooks' trampolines, through which a detour reaches the routine it replaced.
struct State {
    HandlerList<Handler> handlers;
    HandlerIds ids;  // process-wide, never reset
    GameLauncherDialog* object = nullptr;
    Platform::WindowHandle window = nullptr;
    // The flag OwnRunDetour reads. It is kept beside the skippers list, so whatever changes that
    // list must bring the flag into line with it.
    bool skipOwnRun = false;
    // The mods whose wish the skip is; it ends with the last of them.
    std::vector<const ModHandle*> skippers;
    Hook initDialog, command, runModal, hideButtons, ownRun;
    InitDialogRoutine gameInitDialog = nullptr;
    CommandRoutine gameCommand = nullptr;
    RunModalRoutine gameRunModal = nullptr;
    HideButtonsRoutine gameHideButtons = nullptr;
    OwnRunRoutine gameOwnRun = nullptr;
};

State& TheLauncher() {
    static State state;
    return state;
}

// ModApi is given the address of this object, so it has to outlive Install. Uninstall resets it in
// place.
LauncherInterface table{};

// The window is read only when the whole object lies in committed memory; otherwise it becomes
// null while the object pointer is still kept. A known object therefore does not imply a known
// window.
void Record(GameLauncherDialog* self) {
    State& launcher = TheLauncher();
    launcher.object = self;
    launcher.window = Memory::IsCommitted(self, sizeof *self) ? self->window : nullptr;
}

void Forget() {
    TheLauncher().object = nullptr;
    TheLauncher().window = nullptr;
}

// Game code does not keep the stack aligned as this compiler expects; the game's routine runs
// outside the guard, so the dialog does its work whatever the loader loses.
__attribute__((thiscall, force_align_arg_pointer)) int InitDialogDetour(
    GameLauncherDialog* self) {
    // The game initialises its dialog first, so the window is read from the object, and the
    // handlers run, only after that work is done.
    const int result = TheLauncher().gameInitDialog(self);
    Guard::Run("the launcher's shown event", [&] {
        Record(self);
        LauncherCapability::Dispatch(OXEL_LAUNCHER_SHOWN, nullptr);
    });
    return result;
}

__attribute__((thiscall, force_align_arg_pointer)) uint32_t HideButtonsDetour(
    GameLauncherDialog* self) {
    const uint32_t result = TheLauncher().gameHideButtons(self);
    Guard::Run("the launcher's buttons-hidden event", [&] {
        // This event can come while no window is recorded, for instance before InitDialogDetour
        // has reached its own Record. Recording here lets handlers of this event find the dialog
        // too.
        if (TheLauncher().window == nullptr) Record(self);
        LauncherCapability::Dispatch(OXEL_LAUNCHER_BUTTONS_HIDDEN, nullptr);
    });
    return result;
}

__attribute__((fastcall, force_align_arg_pointer)) int CommandDetour(GameLauncherDialog* self,
                                                                     uint32_t edx,
                                                                     uint32_t first,
                                                                     uint32_t second) {
    // One command is shared by all handlers of this event and lives only for this call, so a
    // handler must not keep the pointer. Handled starts at 0, and a later handler sees, and can
    // change, what an earlier one set.
    LauncherCommand command{first, second, 0};
    Guard::Run("the launcher's command event",
               [&] { LauncherCapability::Dispatch(OXEL_LAUNCHER_COMMAND, &command); });
    if (command.handled != 0) return 0;
    // The game gets the arguments as they arrived: a handler's change to the copy in command does
    // not reach it.
    return TheLauncher().gameCommand(self, edx, first, second);
}

__attribute__((thiscall, force_align_arg_pointer)) int RunModalDetour(void* self, uint32_t first,
                                                                      uint32_t second,
                                                                      uint32_t dialogId) {
    // The game's routine returns when the dialog's run is over, so what follows is the closed
    // event. Other dialogs pass through here as well and are told apart by their id.
    const int result = TheLauncher().gameRunModal(self, first, second, dialogId);
    if (dialogId == kLauncherDialogId) {
        Guard::Run("the launcher's closed event", [] {
            LauncherCapability::Dispatch(OXEL_LAUNCHER_CLOSED, nullptr);
        });
        // Forgotten after the handlers, which can still ask for the object while they run, and
        // outside the guard, so a dispatch cut short does not leave a stale pointer behind.
        Forget();
    }
    return result;
}

// A skipped run answers 1 without entering the game's routine at all.
__attribute__((thiscall, force_align_arg_pointer)) int OwnRunDetour(void* self) {
    if (TheLauncher().skipOwnRun) return 1;
    return TheLauncher().gameOwnRun(self);
}

// Called back by the release list with the handler list's own id, which is not the release id
// AddHandler gave the mod.
void OXEL_CALL ReleaseHandler(uint32_t handlerId) {
    TheLauncher().handlers.Remove(handlerId);
}

// Two ids are involved: the handler list's id finds the entry, and the release list's id is what
// the mod receives. A null function registers nothing and gives 0.
uint32_t OXEL_CALL AddHandler(ModHandle* handle, int event, LauncherHandler fn, void* user) {
    return Operation::Register("a mod's call of AddHandler in the launcher interface", handle, 0u,
                          LastError::Keep, [&]() -> uint32_t {
                              if (fn == nullptr) return 0;
                              State& launcher = TheLauncher();
                              const uint32_t handlerId = launcher.handlers.Add(
                                  launcher.ids, handle, Handler{event, fn, user});
                              const uint32_t releaseId =
                                  ReleaseList::Register(*handle, &ReleaseHandler, handlerId);
                              // Without a release id the mod could never take the handler back, so
                              // the entry just added is removed and the call returns 0.
                              if (releaseId == 0) launcher.handlers.Remove(handlerId);
                              return releaseId;
                          });
}

int OXEL_CALL IsOpen(ModHandle* handle) {
    return Operation::Run("a mod's call of IsOpen in the launcher interface", handle, 0,
                          LastError::Keep,
                          [] { return LauncherDialog::LiveWindow() != nullptr ? 1 : 0; });
}

// Returns 1 when the wish was taken and 0 when the own run is not hooked, since the flag would
// then have no effect.
int OXEL_CALL SkipOwnRun(ModHandle* handle, int skip) {
    return Operation::Run("a mod's call of SkipOwnRun", handle, 0, LastError::Keep, [&] {
        State& launcher = TheLauncher();
        if (!launcher.ownRun.Installed()) return 0;
        if (skip == 0) {
            // Turning the skip off drops the wishes of all mods, not just the caller's, in step
            // with the flag cleared below.
            launcher.skippers.clear();
        } else if (std::find(launcher.skippers.begin(), launcher.skippers.end(), handle) ==
                   launcher.skippers.end()) {
            // Each mod is listed once however often it asks, so one unload removes its wish
            // entirely.
            launcher.skippers.push_back(handle);
        }
        launcher.skipOwnRun = skip != 0;
        return 1;
    });
}

// Detours a located row: "%s was not located, ..." when the resolver has no address for it.
bool HookLocated(Hook& hook, const Detour& detour, const void* to) {
    // The address comes from the signature table by the detour's name, so that name must match a
    // row there.
    const uintptr_t address = Signatures::Resolved(SignatureTable::RowOf(detour.name));
    if (address == 0) {
        Log::Write(LogLevel::Error, "%s was not located, the launcher interface is not available",
                   detour.name);
        return false;
    }
    return VerifiedHook::Place(hook, detour.name, address, to, detour.prologue, detour.length,
                               VerifiedHook::Mismatch::InstructionsStolen);
}

// The own run is a comfort, not a need: it is taken quietly or not at all.
bool HookOwnRun(Hook& hook) {
    // The fixed address is moved by the module's delta: with a delta of 0x10000 the target is
    // 0x418BA0. It is only computed here; nothing is read from it until HostModule::Done() holds.
    void* target =
        reinterpret_cast<void*>(kOwnRunAddress + static_cast<uintptr_t>(HostModule::Delta()));
    std::string reason;
    // The order matters: the bytes are compared only once the host module is done, and the hook is
    // written only where they match. The reason for a failure is dropped; Install logs one general
    // warning instead.
    return HostModule::Done() &&
           HostModule::VerifyBytes(target, kOwnRun.prologue, kOwnRun.length, reason) &&
           hook.Install(target, reinterpret_cast<const void*>(&OwnRunDetour), kOwnRun.prologue,
                        kOwnRun.length, reason);
}

// The cast is unchecked, so Routine must have the calling convention and parameters of the routine
// that was hooked.
template <typename Routine>
Routine TrampolineOf(const Hook& hook) {
    return reinterpret_cast<Routine>(hook.Trampoline());
}

}  // namespace

namespace LauncherDialog {

// Liveness is asked anew on every call, because the window can be destroyed while its handle is
// still recorded, up to the Forget in RunModalDetour.
Platform::WindowHandle LiveWindow() {
    const Platform::WindowHandle window = TheLauncher().window;
    return window != nullptr && Platform::IsLiveWindow(window) ? window : nullptr;
}

// Unlike LiveWindow this checks nothing: it may be non-null when the window is gone or could not
// be read.
GameLauncherDialog* Object() { return TheLauncher().object; }

Platform::WindowHandle Item(int item) {
    const Platform::WindowHandle window = LiveWindow();
    return window != nullptr ? Platform::DialogItem(window, item) : nullptr;
}

bool OwnRunHooked() { return TheLauncher().ownRun.Installed(); }

}  // namespace LauncherDialog

namespace LauncherCapability {

// The four located hooks are taken together or not at all, while the own run is optional. The
// first hook stands for the whole set, so a repeated call returns true and changes nothing.
bool Install() {
    State& launcher = TheLauncher();
    if (launcher.initDialog.Installed()) return true;
    // The chain stops at the first hook that fails, leaving the earlier ones in place; the
    // Uninstall below takes those out again.
    const bool hooked =
        HookLocated(launcher.initDialog, kInitDialog,
                    reinterpret_cast<const void*>(&InitDialogDetour)) &&
        HookLocated(launcher.command, kCommand, reinterpret_cast<const void*>(&CommandDetour)) &&
        HookLocated(launcher.runModal, kRunModal,
                    reinterpret_cast<const void*>(&RunModalDetour)) &&
        HookLocated(launcher.hideButtons, kHideButtons,
                    reinterpret_cast<const void*>(&HideButtonsDetour));
    if (!hooked) {
        Uninstall();
        return false;
    }
    // The detours call through these pointers, so each must come from the hook of the same
    // routine.
    launcher.gameInitDialog = TrampolineOf<InitDialogRoutine>(launcher.initDialog);
    launcher.gameCommand = TrampolineOf<CommandRoutine>(launcher.command);
    launcher.gameRunModal = TrampolineOf<RunModalRoutine>(launcher.runModal);
    launcher.gameHideButtons = TrampolineOf<HideButtonsRoutine>(launcher.hideButtons);

    table.size = sizeof table;
    table.AddHandler = &AddHandler;
    table.Release = &ReleaseSlots::ReleaseKeepError;
    table.IsOpen = &IsOpen;
    table.SkipOwnRun = &SkipOwnRun;
    LauncherItems::Fill(table);
    // Published only after every entry is filled, so nobody who finds the table through the host
    // sees it half done.
    ModApi::SetTable(offsetof(OxelHost, launcher), &table);

    // A failure here leaves the interface usable: SkipOwnRun then returns 0 because the hook is
    // not installed.
    if (HookOwnRun(launcher.ownRun)) {
        launcher.gameOwnRun = TrampolineOf<OwnRunRoutine>(launcher.ownRun);
    } else {
        Log::Write(LogLevel::Warn,
                   "The launcher's own run was not taken, so a mod cannot skip it");
    }
    Log::Write(LogLevel::Info, "Launcher interface installed");
    return true;
}

// Also serves as the clean-up of a failed Install, so it has to cope with hooks that were never
// placed. The hooks come out before the handlers, the recorded dialog and the table are cleared.
void Uninstall() {
    State& launcher = TheLauncher();
    for (Hook* hook : {&launcher.initDialog, &launcher.command, &launcher.runModal,
                       &launcher.hideButtons, &launcher.ownRun}) {
        hook->Remove();
    }
    // A detour that is still reachable after a failed removal must pass the own run on to the
    // game, so the skip ends here too.
    launcher.skipOwnRun = false;
    launcher.skippers.clear();
    // A routine that could not be written back still jumps to its detour, whose trampoline
    // then stays (the hook keeps it); the others are null again.
    launcher.gameInitDialog = TrampolineOf<InitDialogRoutine>(launcher.initDialog);
    launcher.gameCommand = TrampolineOf<CommandRoutine>(launcher.command);
    launcher.gameRunModal = TrampolineOf<RunModalRoutine>(launcher.runModal);
    launcher.gameHideButtons = TrampolineOf<HideButtonsRoutine>(launcher.hideButtons);
    launcher.gameOwnRun = TrampolineOf<OwnRunRoutine>(launcher.ownRun);
    launcher.handlers.Clear();
    Forget();
    table = LauncherInterface{};
}

// Called for a mod's unload. If mods A and B both asked for the skip, dropping A leaves it on for
// B, and dropping B then turns it off.
void DropMod(ModHandle& handle) {
    State& launcher = TheLauncher();
    launcher.handlers.DropMod(&handle);
    auto& skippers = launcher.skippers;
    const auto gone = std::remove(skippers.begin(), skippers.end(), &handle);
    // Reaching the end means this mod had no wish, and the flag is left as it is.
    if (gone != skippers.end()) {
        skippers.erase(gone, skippers.end());
        if (skippers.empty()) launcher.skipOwnRun = false;
    }
}

void DropCode(const CodeRange& code) { TheLauncher().handlers.DropCode(code); }

// Runs the handlers of one event in turn, on the caller's thread, without stopping at a command
// already handled. Going over a copy lets a handler add or release handlers during the pass. Data
// is null except for the command event.
void Dispatch(int event, void* data) {
    TheLauncher().handlers.ForEachOverCopy([&](const HandlerList<Handler>::Entry& entry) {
        if (entry.payload.event == event && entry.payload.fn != nullptr) {
            entry.payload.fn(event, data, entry.payload.user);
        }
    });
}

const LauncherInterface& Table() { return table; }

size_t HandlerCount() { return TheLauncher().handlers.Size(); }

bool SkippingOwnRun() { return TheLauncher().skipOwnRun; }

}  // namespace LauncherCapability
