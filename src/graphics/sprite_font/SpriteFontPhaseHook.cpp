// The 2-D phase detour. The game's phase runs outside the guards: whatever the loader loses,
// the game's frame is drawn.
#include "SpriteFontPhaseHook.h"

#include "SpriteFontList.h"
#include "SpriteFontQueue.h"
#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/memory/CommittedMemory.h"

namespace SpriteFontPhaseHook {

namespace {

// SUB ESP,6C / PUSH ESI / MOV ESI,ECX: whole instructions that run as well from the
// trampoline.
constexpr uint8_t kPrologue[] = {0x83, 0xEC, 0x6C, 0x56, 0x8B, 0xF1};

using Phase = void(__attribute__((thiscall))*)(void* object);

Hook hook;
bool flushAfter = false;

__attribute__((thiscall, force_align_arg_pointer)) void Detour(void* object) {
    Guard::Run("the sprite fonts' glyph check before the game's 2D phase",
               &SpriteFontList::RefreshAll);
    const auto game = reinterpret_cast<Phase>(hook.Trampoline());
    if (game != nullptr) game(object);
    if (flushAfter) Guard::Run("the mods' texts of this frame", &SpriteFontQueue::FlushText);
}

}  // namespace

Result Install(bool flushTexts, std::string& reason) {
    reason.clear();
    flushAfter = flushTexts;
    if (hook.Installed()) return Result::Placed;
    void* address = reinterpret_cast<void*>(HostModule::GameAddress(kPhaseAddress));
    if (!Memory::IsCommitted(address, sizeof kPrologue) ||
        !HostModule::VerifyBytes(address, kPrologue, sizeof kPrologue, reason)) {
        return Result::OpensOtherwise;
    }
    return hook.Install(address, reinterpret_cast<const void*>(&Detour), kPrologue,
                        sizeof kPrologue, reason)
               ? Result::Placed
               : Result::Refused;
}

bool Installed() { return hook.Installed(); }

void Uninstall() {
    hook.Remove();
    flushAfter = false;
}

}  // namespace SpriteFontPhaseHook
