// The game's save routines at their fixed addresses: the writer and reader detoured as a pair
// (the mods' section appended after each game write, read after each game read), the header
// reader called as it is, and the writer and reader called for a mod under a fault guard.
#pragma once

#include <cstdint>

namespace SaveGame {

constexpr uint32_t kWriteAddress = 0x439530;
constexpr uint32_t kReadAddress = 0x439740;
constexpr uint32_t kReadHeaderAddress = 0x4399C0;
constexpr uint32_t kHeaderSize = 1904;

// Both detours or neither; WARN "The save file is not hooked, ..." with the reason when not.
void PlaceHooks();
void RemoveHooks();
bool HooksPlaced();

bool HasWriter();
bool HasReader();
bool HasHeaderReader();

// The game's header of the file at path into header (cleared first); false when the game
// would not read one. Not guarded: the game's header reader is called as it is.
bool ReadHeader(const char* path, uint8_t (&header)[kHeaderSize]);

// The game's writer or reader at its own address (so the detours run), under a guard that
// stops a crash-class fault inside them: Faulted then, and the crash report has seen it.
enum class Call { Answered, Faulted };
Call Write(const char* path, const char* title, uint8_t& answer);
Call Read(const char* path, uint8_t& answer);

}  // namespace SaveGame
