// The detour keeps the routine's calling form: the console in ECX and the word in EDX go
// through, and the two stack words are removed here, as the game's routine removes them. The
// mods' values and bindings are noted before the player's go in and are put back after the
// write, also when something on the way throws: the game must never run on with the
// player's values while mods think their own are set.
#include "ConfigWriteHook.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ConfigCapability.h"
#include "core/crash/Guard.h"
#include "core/hooks/Hook.h"
#include "core/memory/CommittedMemory.h"
#include "screens/input/InputBindings.h"
#include "screens/shared/GameCvars.h"

namespace ConfigWriteHook {

namespace {

// PUSH EBX / PUSH ESI / PUSH EDI / MOV EBX,ECX
constexpr uint8_t kPrologue[] = {0x53, 0x56, 0x57, 0x8B, 0xD9};

using Routine = uint32_t(__attribute__((fastcall))*)(void* console, uint32_t edx, uint32_t a,
                                                     uint32_t b);

Hook hook;

// A mod's value of a variable, noted for the time of the game's write.
struct Noted {
    std::string name;
    std::string value;
};
std::vector<Noted> notedCvars;
// The mods' bindings of the keys whose player's bindings are in for the write.
std::vector<BindingRecord> notedBindings;

void PutPlayersValuesIn() {
    notedCvars.clear();
    for (const ConfigCapability::CvarOverride& entry : ConfigCapability::Overrides()) {
        GameCvars::GameCvar* cvar = GameCvars::Find(entry.name.c_str());
        notedCvars.push_back({entry.name, GameCvars::StringOf(cvar)});
        if (cvar != nullptr) GameCvars::SetString(cvar, entry.playerValue.c_str());
    }
}

void PutModsValuesBack() {
    for (const Noted& noted : notedCvars) {
        GameCvars::GameCvar* cvar = GameCvars::Find(noted.name.c_str());
        if (cvar != nullptr) GameCvars::SetString(cvar, noted.value.c_str());
    }
    notedCvars.clear();
}

void PutPlayersBindingsIn() { notedBindings = InputBindings::PutPlayersBack(); }

void PutModsBindingsBack() {
    const std::vector<BindingRecord> bindings = std::move(notedBindings);
    notedBindings.clear();
    InputBindings::ApplyInOrder(bindings);
}

__attribute__((fastcall, force_align_arg_pointer)) uint32_t Detour(void* console, uint32_t edx,
                                                                   uint32_t a, uint32_t b) {
    Guard::Run("the player's values put in for the game's config write", &PutPlayersValuesIn);
    Guard::Run("the player's bindings put in for the game's config write",
               &PutPlayersBindingsIn);
    const auto game = reinterpret_cast<Routine>(hook.Trampoline());
    const uint32_t result = game != nullptr ? game(console, edx, a, b) : 0;
    Guard::Run("the mods' bindings put back after the game's config write",
               &PutModsBindingsBack);
    Guard::Run("the mods' values put back after the game's config write", &PutModsValuesBack);
    return result;
}

}  // namespace

bool Install(std::string& reason) {
    reason.clear();
    if (hook.Installed()) return true;
    const auto address = reinterpret_cast<void*>(GameCvars::ConfigWriteAddress());
    if (!Memory::IsCommitted(address, sizeof kPrologue)) {
        reason = "Config_Write is not there";
        return false;
    }
    return hook.Install(address, reinterpret_cast<const void*>(&Detour), kPrologue,
                        sizeof kPrologue, reason);
}

bool Installed() { return hook.Installed(); }

void Uninstall() { hook.Remove(); }

}  // namespace ConfigWriteHook
