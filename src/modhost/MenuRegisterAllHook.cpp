// The Menu_RegisterAll detour. The game calls the routine with values in ECX and EDX and
// arguments on the stack that the loader does not know, so the detour is a thunk: it keeps
// both registers across the loader's work and then jumps into the trampoline, leaving the
// stack exactly as the game's call made it. Phase 1 runs inside, the first time only.
#include "modhost/MenuRegisterAllHook.h"

#include <cstdint>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "modhost/LoadingScreen.h"

namespace {

// PUSH ESI / PUSH 0 / PUSH 0: whole instructions, so they run as well from the trampoline.
constexpr uint8_t kPrologue[] = {0x56, 0x6A, 0x00, 0x6A, 0x00};
constexpr size_t kMenuRegisterAllRow = SignatureTable::RowOf("Menu_RegisterAll");
constexpr size_t kSetProgressRow = SignatureTable::RowOf("Loading_SetProgress");
static_assert(kMenuRegisterAllRow < SignatureTable::kRowCount, "Menu_RegisterAll is a row");
static_assert(kSetProgressRow < SignatureTable::kRowCount, "Loading_SetProgress is a row");

Hook menuRegisterAllHook;
// The game's routine as it was; the thunk jumps here.
void* gameRoutine = nullptr;

// Called by the thunk: phase 1 (once), then the address to go on to, which the game's
// routine needs whatever phase 1 lost. Game code does not keep the stack aligned the way this
// compiler expects.
__attribute__((used, cdecl, force_align_arg_pointer)) void* EnterMenuRegisterAll() asm(
    "vestrel_enter_menu_register_all");
void* EnterMenuRegisterAll() {
    Guard::Run("the mod loads on the loading screen", [] { LoadingScreen::LoadMods(); });
    return gameRoutine;
}

// ECX and EDX saved around the call, then a jump, not a call: the game's routine returns
// straight to the game and removes its own arguments, with EAX as it leaves it.
__attribute__((naked)) void MenuRegisterAllDetour() {
    asm("pushl %ecx\n\t"
        "pushl %edx\n\t"
        "call vestrel_enter_menu_register_all\n\t"
        "popl %edx\n\t"
        "popl %ecx\n\t"
        "jmp *%eax\n\t");
}

using HostModule::GameAddress;

}  // namespace

namespace MenuRegisterAllHook {

bool Install(const std::vector<ModManifest>& manifests) {
    const uintptr_t address = Signatures::Resolved(kMenuRegisterAllRow);
    if (address == 0) {
        Log::Write(LogLevel::Warn,
                   "Menu_RegisterAll was not located, so mods cannot be loaded on the loading "
                   "screen");
        return false;
    }

    const uintptr_t setProgress = Signatures::Resolved(kSetProgressRow);
    void* slot = reinterpret_cast<void*>(GameAddress(LoadingScreen::kCurrentDialogAddress));
    LoadingScreen::Store(reinterpret_cast<LoadingScreen::SetProgressRoutine>(setProgress), slot,
                         GameAddress(LoadingScreen::kDialogShowAddress));
    if (setProgress == 0 || !Memory::IsCommitted(slot, LoadingScreen::kCurrentDialogSize)) {
        // Nothing is kept that a later reader could take for the screen.
        LoadingScreen::Store(nullptr, nullptr, 0);
        Log::Write(LogLevel::Warn,
                   "The loading screen was not located, so mods cannot be loaded on it");
        return false;
    }

    if (!VerifiedHook::Place(menuRegisterAllHook, "Menu_RegisterAll", address,
                             reinterpret_cast<const void*>(&MenuRegisterAllDetour), kPrologue,
                             sizeof kPrologue)) {
        return false;
    }
    gameRoutine = menuRegisterAllHook.Trampoline();
    LoadingScreen::Arm(&manifests);
    Log::Write(LogLevel::Info,
               "Mods will be loaded on the loading screen, before the game registers its menus");
    return true;
}

void Uninstall() {
    menuRegisterAllHook.Remove();
    // A routine that could not be written back still jumps to the thunk, which then goes on
    // through the trampoline the record kept, with no manifests left to load.
    gameRoutine = menuRegisterAllHook.Trampoline();
    LoadingScreen::Reset();
}

}  // namespace MenuRegisterAllHook
