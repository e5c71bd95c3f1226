// The game's console variables as the stand-in keeps them: records in a list whose head is
// the console's word at +4, made by Cvar_Add from the tracked allocator with their texts,
// found by Cvar_Find, set by Cvar_SetString and Cvar_SetFloat; and Config_Write, which writes
// the variables the game archives (and, once the input object knows them, the key bindings)
// into Morvanth.cfg in the game folder. Each routine runs at its game address, so a detour
// the loader placed on it answers first when the game or a test calls it there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// A console variable (28 bytes), as the game lays it out.
struct GameCvar {
    uint32_t reserved;     // +0
    char* name;            // +4
    uint32_t flags;        // +8   kCvarArchive: written into Morvanth.cfg
    float value;           // +12  the string's value as a number
    char* resetString;     // +16  the value Cvar_Add was given first
    char* string;          // +20
    GameCvar* next;        // +24  null at the end
};
#pragma pack(pop)
static_assert(sizeof(GameCvar) == 28);

constexpr uint32_t kCvarArchive = 1;
// The name of the game's configuration file, in its folder.
constexpr const char* kConfigFileName = "Morvanth.cfg";

namespace Cvars {

// The variables the game makes at its start, with the values it starts them at.
struct Own {
    const char* name;
    const char* value;
    uint32_t flags;
};
const std::vector<Own>& GameOwn();

// A new session: no folder, no writes seen, no extra lines.
void Reset();
// The game's start, once it has made its console: each of its own variables added to the
// console's list through Cvar_Add. Nothing without a console.
void AddGameOwn(const GameImage& image);
// Where Config_Write puts Morvanth.cfg; empty (the start of every session): it writes
// nothing and answers 0.
void SetGameFolder(const std::string& folder);
std::string ConfigPath();
// The game's start, once it has its variables: each "set <name> "<value>"" line of
// Morvanth.cfg sets a variable the game knows. Nothing without the file.
void ReadConfig(const GameImage& image);

// The game calling its routines at their addresses (through any detour placed there).
GameCvar* Find(const GameImage& image, const char* name);
GameCvar* Add(const GameImage& image, const char* name, const char* value, uint32_t flags);
void SetString(const GameImage& image, GameCvar* cvar, const char* text);
void SetFloat(const GameImage& image, GameCvar* cvar, float value);
// Config_Write(console, edx, a, b): 1 when the file was written.
uint32_t WriteConfig(const GameImage& image, uint32_t edx = 0, uint32_t a = 0, uint32_t b = 1);

// The game's exit: every variable of the console's list freed, the list emptied.
void Release(void* console);

// The list in order, as the game walks it; empty without a console.
std::vector<GameCvar*> List(const GameImage& image);
// A variable's value text; "" for none.
std::string ValueOf(const GameImage& image, const char* name);

// What Config_Write was handed the last time it ran: the register word and the two stack
// words; and how often it ran since the last Reset.
struct WriteRecord {
    uint32_t edx = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t count = 0;
};
WriteRecord LastWrite();

// Console_Execute's part for a line whose first word names a variable: with a second word
// the variable is set to it, and true; false when no variable has that name.
bool ExecuteLine(void* console, int argc, const char* const* argv);

// The lines Config_Write adds after the variables (the key bindings): a writer the input
// object's stand-in sets; none by default.
using ExtraLines = std::string (*)();
void SetExtraLines(ExtraLines writer);

}  // namespace Cvars

}  // namespace Standin
