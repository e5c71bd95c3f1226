// The App_Shutdown detour. It reads the teardown and the final step as it is entered and the
// game's routine only after the teardown has run, so a teardown that took the hook out
// (outside the detour) leaves the game's routine to be reached the way the record says.
#include "loader/AppShutdownHook.h"

#include <cstdint>

#include "core/crash/Guard.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "loader/Shutdown.h"

namespace {

// PUSH EBX / PUSH 0x4CCCB0: whole instructions, so they run as well from the trampoline. The
// address is the game's own, unrelocated: a game loaded elsewhere is not hooked here.
constexpr uint8_t kPrologue[] = {0x53, 0x68, 0xB0, 0xCC, 0x4C, 0x00};
constexpr size_t kAppShutdownRow = SignatureTable::RowOf("App_Shutdown");
static_assert(kAppShutdownRow < SignatureTable::kRowCount, "App_Shutdown is a row");

using Step = void (*)();
using GameRoutine = uint32_t(__attribute__((cdecl))*)();

Hook appShutdownHook;
Step teardown = nullptr;
GameRoutine gameRoutine = nullptr;
Step finalStep = nullptr;
bool inDetour = false;
bool removalDeferred = false;

void Remove() {
    appShutdownHook.Remove();
    teardown = nullptr;
    finalStep = nullptr;
    // A routine that could not be written back still jumps to the detour, which must then go
    // on to the game's routine through the trampoline the record kept.
    gameRoutine = reinterpret_cast<GameRoutine>(appShutdownHook.Trampoline());
    removalDeferred = false;
}

// The game's exit takes no arguments and the loader uses no result: the detour answers what
// the game's routine answered. Game code does not keep the stack aligned the way this
// compiler expects.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t AppShutdownDetour() {
    const Step runTeardown = teardown;
    const Step runFinal = finalStep;
    inDetour = true;
    if (runTeardown != nullptr) Guard::Run("the teardown at the game's exit", runTeardown);
    uint32_t result = 0;
    if (const GameRoutine game = gameRoutine) result = game();
    inDetour = false;
    if (removalDeferred && appShutdownHook.Installed()) {
        Guard::Run("removing the App_Shutdown hook", [] { Remove(); });
    }
    if (runFinal != nullptr) Guard::Run("the final step at the game's exit", runFinal);
    return result;
}

}  // namespace

namespace AppShutdownHook {

bool Install() {
    if (appShutdownHook.Installed()) return true;
    const uintptr_t address = Signatures::Resolved(kAppShutdownRow);
    if (address == 0) {
        Log::Write(LogLevel::Error,
                   "App_Shutdown was not located, the loader cannot clean up on exit");
        return false;
    }
    if (!VerifiedHook::Place(appShutdownHook, "App_Shutdown", address,
                             reinterpret_cast<const void*>(&AppShutdownDetour), kPrologue,
                             sizeof kPrologue, VerifiedHook::Mismatch::InstructionsStolen,
                             "the loader cannot clean up on exit")) {
        return false;
    }
    gameRoutine = reinterpret_cast<GameRoutine>(appShutdownHook.Trampoline());
    teardown = &Shutdown::Run;
    finalStep = &Shutdown::Final;
    Log::Write(LogLevel::Info,
               "App_Shutdown hooked at 0x%08X, the loader will be torn down with the game",
               static_cast<unsigned>(address));
    return true;
}

void Uninstall() {
    if (!appShutdownHook.Installed()) return;
    if (inDetour) {
        removalDeferred = true;
        return;
    }
    Remove();
}

bool Installed() { return appShutdownHook.Installed(); }

}  // namespace AppShutdownHook
