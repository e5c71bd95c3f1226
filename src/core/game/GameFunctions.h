// The game's own memory routines, bound once the signature table is resolved. Whatever the
// game will own or free later is allocated through these, so the game's allocator accepts it.
#pragma once

#include <cstdint>

namespace GameFunctions {

// Takes Mem_AllocTracked, Mem_FreeTracked and NameBuffer_Assign from the resolved table.
// True at once when bound before; false, logged at ERROR, before resolution or when one of
// them was not located.
bool Bind();
bool IsBound();

// Calls into the bound routines; until Bind has succeeded they do nothing (Alloc: null).
// Mem_AllocTracked: a block the game may free, tagged with a source path and line; null
// when the game has no memory.
void* Alloc(uint32_t size, const char* source, uint32_t line);
// Mem_FreeTracked.
void Free(void* block);
// NameBuffer_Assign: copies at most 255 characters of text and the terminator into the
// game's 256-character name buffer.
void AssignName(char* buffer, const char* text);

// Mem_ReallocTracked, located apart from Bind: only what grows the game's own arrays needs it,
// and a game without it loses only that. Located once the table is resolved and its row found.
bool ReallocLocated();
// The block moved into one of size bytes (contents kept), or null with the block unchanged
// when the game has no memory or the routine was not located.
void* Realloc(void* block, uint32_t size, const char* source, uint32_t line);

}  // namespace GameFunctions
