// The detour keeps the routine's registers: the table in ECX and EDX's word go through.
#include "progress/scores/ScoreSaverHook.h"

#include <cstdint>
#include <vector>

#include "core/crash/Guard.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "progress/scores/ScoreGame.h"
#include "progress/scores/ScoreWrites.h"

namespace ScoreSaverHook {

namespace {

// PUSH EBP / MOV EBP,ESP / PUSH -1: the opening of the game's exception frame.
constexpr uint8_t kPrologue[] = {0x55, 0x8B, 0xEC, 0x6A, 0xFF};

using Routine = void(__attribute__((fastcall))*)(void*, uint32_t);

Hook hook;

// Fastcall puts the first two arguments in ECX and EDX, as the routine expects them. The stack is
// realigned on entry because a 32-bit caller may leave it aligned to 4 bytes only.
__attribute__((fastcall, force_align_arg_pointer)) void SaveDetour(void* table, uint32_t edx) {
    const auto game = reinterpret_cast<Routine>(hook.Trampoline());
    // With no recorded change there is nothing to undo, and the game's write goes straight
    // through.
    if (ScoreWrites::All().empty()) {
        if (game != nullptr) game(table, edx);
        return;
    }
    // This lives until the detour returns, so nothing done by the undo, the write or the
    // reapplying is recorded as a new change.
    const ScoreWrites::Undoing undoing;
    // Declared outside the guarded steps because the second one puts back just what the first one
    // undid.
    ScoreWrites::Reverted reverted;
    Guard::Run("the player's scores put in for the game's write of scores.dat",
               [&] { reverted = ScoreWrites::RevertAll(); });
    if (game != nullptr) game(table, edx);
    Guard::Run("the mods' scores put back after the game's write of scores.dat",
               [&] { ScoreWrites::ReapplyAll(reverted); });
}

}  // namespace

void Place() {
    // An empty answer from Try means the detour is in place; anything else leads to the warning.
    if (!VerifiedHook::Try(hook, ScoreGame::kSaverAddress,
                           reinterpret_cast<const void*>(&SaveDetour), kPrologue,
                           sizeof kPrologue)
             .empty()) {
        Log::Write(LogLevel::Warn, "ScoreSaver_Save is not hooked, so a mod's scores are saved "
                                   "into scores.dat as the player's own");
    }
}

void Remove() { hook.Remove(); }

}  // namespace ScoreSaverHook
