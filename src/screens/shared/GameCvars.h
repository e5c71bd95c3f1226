// The game's console variables as the loader reaches them: the records in the list that
// starts at the console's +4, found, set and added through the game's own routines at their
// fixed addresses (shifted by the load delta), every record and text checked before it is
// read. All of it needs the game's console, which is null until the game has made it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace GameCvars {

#pragma pack(push, 1)
// A console variable (at least 28 bytes).
struct GameCvar {
    uint32_t reserved;    // +0
    const char* name;     // +4
    uint32_t flags;       // +8
    float value;          // +12
    const char* second;   // +16 a second text the game keeps
    const char* string;   // +20 the value as text
    GameCvar* next;       // +24 null at the end
};
#pragma pack(pop)
static_assert(sizeof(GameCvar) == 28);

// The walk of the list stops after this many variables, so a list that loops still ends.
constexpr size_t kMaxWalk = 16384;

// Where the game keeps its console pointer and Config_Write, in this process.
uintptr_t ConsolePointerAddress();
uintptr_t ConfigWriteAddress();
// Whether the console pointer and Cvar_Find are there to use (mapped memory).
bool Located();

// The game's console; null before the game made it, or when its pointer cannot be read.
void* Console();

// The variable of that name (compared as the game compares), or null: without the console
// or the routine, for a null or empty name, or when the answer is no readable record.
GameCvar* Find(const char* name);
// The game's routines; false when the routine is not there or the variable is null.
bool SetString(GameCvar* cvar, const char* text);
bool SetFloat(GameCvar* cvar, float value);
// Cvar_Add's success; false without the console or the routine.
bool Add(const char* name, const char* defaultText, uint32_t flags);
// Config_Write(console, 0, a, b) called at the routine's address, so that a detour placed
// there runs; false without the console or the routine.
bool WriteConfig(uint32_t a, uint32_t b);

// A record's texts, each "" when null or not readable to its end.
const char* NameOf(const GameCvar* cvar);
const char* StringOf(const GameCvar* cvar);
const char* SecondOf(const GameCvar* cvar);

// The list from its first variable while each record is readable, at most kMaxWalk of them.
size_t Count();
// The variable at that position of the same walk; null when there is none.
const GameCvar* At(size_t index);

}  // namespace GameCvars
