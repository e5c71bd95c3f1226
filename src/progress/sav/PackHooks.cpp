// Both detours keep the routines' calling form: the pack list in the first register and the
// second register's word go through, and the one stack argument is removed here as the
// game's routine removes it.
#include "progress/sav/PackHooks.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "progress/sav/GamePacks.h"
#include "progress/sav/PackChanges.h"
#include "progress/sav/PackEdits.h"

namespace PackHooks {

namespace {

// PUSH EBP / MOV EBP,ESP / PUSH -1: the opening of the game's exception frame.
constexpr uint8_t kWritePrologue[] = {0x55, 0x8B, 0xEC, 0x6A, 0xFF};
// SUB ESP,0x104: room for a level id on the stack.
constexpr uint8_t kOpenLevelPrologue[] = {0x81, 0xEC, 0x04, 0x01, 0x00, 0x00};

using Routine = uint32_t(__attribute__((fastcall))*)(GamePacks::PackList*, uint32_t,
                                                     const char*);

// Each detour gets back to the game's routine through its hook's Trampoline(), so the hooks sit at
// namespace scope where detours, placing and removal share them.
Hook writeHook;
Hook openLevelHook;

// The owner is kept beside the level because Restore remembers and blocks in an owner's name.
struct Noted {
    ModHandle* owner;
    std::string level;
    bool open;
};

// Every changed level in the state the player left it; what each was is noted.
std::vector<Noted> PutPlayersStateIn() {
    std::vector<Noted> noted;
    // Taken into a local before the loop, since Restore calls Remember and Block or Unblock, which
    // work on PackChanges' own records.
    const std::vector<PackChanges::Change> changes = PackChanges::All();
    for (const PackChanges::Change& change : changes) {
        const bool open = GamePacks::IndexOf(change.level) >= 0;
        noted.push_back({change.owner, change.level, open});
        // Only a level that differs is touched. One a mod opened has open true and wasOpen false:
        // it is noted as open, closed for the write, and opened again by PutModsStateBack.
        if (open != change.wasOpen) PackEdits::Restore(change.owner, change.level, change.wasOpen);
    }
    return noted;
}

// Walks the notes backwards, undoing the last swap first. A level that was not swapped goes
// through Restore too: Open then finds its index and adds nothing, and Close finds nothing to take
// out.
void PutModsStateBack(const std::vector<Noted>& noted) {
    for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
        PackEdits::Restore(it->owner, it->level, it->open);
    }
}

__attribute__((fastcall, force_align_arg_pointer)) uint32_t WriteDetour(
    GamePacks::PackList* list, uint32_t edx, const char* name) {
    // Lives until the return, so it spans both swaps and the game's write between them.
    const PackChanges::LoaderUndo undo;
    std::vector<PackChanges::Blocked> blocks;
    // Tells a saved but empty blocked list from one that was never saved. Without it, a first step
    // that ended early would have the real list replaced by an empty one.
    bool blocksSaved = false;
    std::vector<Noted> noted;
    Guard::Run("the player's open levels put in for the game's write of packs.sav", [&] {
        // Saved before the swap, because closing a level blocks it and opening one unblocks it.
        blocks = PackChanges::Blocks();
        blocksSaved = true;
        noted = PutPlayersStateIn();
    });
    const auto game = reinterpret_cast<Routine>(writeHook.Trampoline());
    const uint32_t result = game != nullptr ? game(list, edx, name) : 0;
    Guard::Run("the mods' open levels put back after the game's write of packs.sav", [&] {
        // States first, blocks second: Restore changes the blocked list again, so the saved list
        // has to be the last thing written.
        PutModsStateBack(noted);
        if (blocksSaved) PackChanges::SetBlocks(std::move(blocks));
    });
    return result;
}

bool Blocked(const char* level) {
    size_t length = 0;
    // Text that cannot be read counts as not blocked, which leaves the call to the game's own
    // routine.
    if (!Memory::IsCommittedText(level, GamePacks::kNameSize, length)) return false;
    return PackChanges::IsBlocked(std::string(level, length));
}

__attribute__((fastcall, force_align_arg_pointer)) uint32_t OpenLevelDetour(
    GamePacks::PackList* list, uint32_t edx, const char* level) {
    if (Guard::Run("the blocked list's look at a level the game opens", false,
                   [&] { return Blocked(level); })) {
        // The game's routine is not run, so the level does not join the list. PackEdits::Open
        // ignores this answer and looks the level up again instead.
        return 1;
    }
    const auto game = reinterpret_cast<Routine>(openLevelHook.Trampoline());
    return game != nullptr ? game(list, edx, level) : 0;
}

}  // namespace

void PlaceWriteHook() {
    if (!VerifiedHook::Try(writeHook, GamePacks::kWriteAddress,
                           reinterpret_cast<const void*>(&WriteDetour), kWritePrologue,
                           sizeof kWritePrologue)
             .empty()) {
        Log::Write(LogLevel::Warn, "GamePacks_Write is not hooked, so a level a mod opened is "
                                   "saved into packs.sav as the player's own");
    }
}

void PlaceOpenLevelHook() {
    // An empty reason means the detour is in place.
    const std::string reason =
        VerifiedHook::Try(openLevelHook, GamePacks::kOpenLevelAddress,
                          reinterpret_cast<const void*>(&OpenLevelDetour), kOpenLevelPrologue,
                          sizeof kOpenLevelPrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "GamePacks_OpenLevel is not hooked, so a closed level will not stay closed: %s",
                   reason.c_str());
    }
}

void Remove() {
    openLevelHook.Remove();
    writeHook.Remove();
}

}  // namespace PackHooks
