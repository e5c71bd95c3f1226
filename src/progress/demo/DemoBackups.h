// The script bytes mods changed in place, saved at the first change of each place and written
// back when the mod that made that change unloads, or at shutdown. A place is named by script,
// move and entry indices, not by address, since the game's arrays move when they grow.
// Invariant: at most one backup names a place, and its bytes are those before any mod's change.
#pragma once

#include <cstddef>
#include <cstdint>

struct ModHandle;

namespace DemoBackups {

constexpr uint32_t kMaxLength = 32;

struct Location {
    int32_t script;
    int32_t move;           // -1: the script itself
    int32_t entry;          // -1: the move itself
    uint32_t listOffset;    // 20 times, 24 views, 28 camera keyframes; 0 otherwise
    uint32_t byteOffset;
    uint32_t length;        // at most kMaxLength
};
// The same place: every field equal.
bool operator==(const Location& a, const Location& b);

// The place's first byte in the game's list as it stands, null at any missing step.
uint8_t* Resolve(const Location& location);

// Saves the place's bytes for owner unless a backup of it exists, whoever made it. May throw
// std::bad_alloc, nothing saved.
void Save(ModHandle* owner, const Location& location);

// Owner's backups written back, from the last made to the first, and forgotten.
void RestoreMod(const ModHandle* owner);
// Every backup written back from the last to the first, then none left.
void RestoreAll();
// Every backup forgotten unwritten: the scripts they named were replaced.
void DropAll();

// The script at index left the list and the later ones moved down: its backups are forgotten
// and those of later scripts follow their script.
void ScriptRemoved(int32_t index);

size_t Count();

}  // namespace DemoBackups
