// Reaching the game's demo player: the list the getter's player holds, the scripts, moves and
// entries inside it, the game's demo routines and its tracked allocator. Every pointer read
// from a game record is checked before it is followed; each answers null (or false) at the
// first step that is missing.
#pragma once

#include <cstdint>

#include "progress/demo/DemoRecords.h"

namespace DemoAccess {

// The list of the player the game's getter answers: null without a getter, a player with the
// right tag, or a readable list.
DemoGame::DemoList* List();
// The script at index, null when the index is not below the count.
DemoGame::DemoScript* Script(DemoGame::DemoList* list, int32_t index);
// The move at index of a script, null when it has no such move.
DemoGame::DemoMove* Move(DemoGame::DemoScript* script, int32_t index);
// The move's entry list at listOffset (time, view or camera), null when the move has none.
DemoGame::EntryList* Entries(DemoGame::DemoMove* move, uint32_t listOffset);
// The entry's first byte, null when the list has no such entry.
uint8_t* Entry(DemoGame::DemoMove* move, uint32_t listOffset, int32_t index);
// 12 bytes in the time list, 32 in the others.
uint32_t EntrySize(uint32_t listOffset);

// Whether Demo_Next, DemoScript_Read and DemoScript_Free are mapped and the tracked
// allocator's three rows were located.
bool RoutinesLocated();
void Next(DemoGame::DemoList* list);
// DemoScript_Read into the 88-byte buffer. A crash-class fault inside the game's reader is
// reported and counts as a failed read; any other exception goes on.
bool ReadScript(DemoGame::DemoScript& buffer, const char* path);
void FreeScript(DemoGame::DemoScript* script);

// The game's tracked allocator, each call tagged as the demo player's.
void* Alloc(uint32_t size);
void* Realloc(void* block, uint32_t size);
void Free(void* block);

// The stop the game makes: its flag bytes, then the stop setter with 1.0 when it is set.
void SignalStop();
// The byte at kPlayingFlag.
void SetPlaying(bool playing);

}  // namespace DemoAccess
