// The console's two records, free of the game: the command map (every command the loader
// answers, by exact name) and the names handed to the game. A name is handed over either by
// a call of the game's Cmd_Register, which makes the game's node the loader's to take out
// again, or by finding that the game answers to it already, which leaves the game's node the
// game's: only the first kind is ever unlinked.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "api/OxelHost.h"

struct ModHandle;

struct ConsoleCommand {
    ModHandle* owner = nullptr;  // null for the loader's own commands
    OxelCommandFunction fn = nullptr;
    void* user = nullptr;
};

namespace ConsoleCommands {

// Ordered by byte comparison; looked up without making a string.
using Map = std::map<std::string, ConsoleCommand, std::less<>>;

// How a name reached the game.
enum class Handover {
    Registered,     // the loader called Cmd_Register for it
    AnsweredByGame  // the game had a command of that name already
};
using HandedNames = std::map<std::string, Handover, std::less<>>;

// The command map; the mod screen puts its own command straight in here.
Map& Commands();
// RegisteredCommandNames: the names the game has been handed.
HandedNames& Handed();

// Runs the command argv[0] names with the game's argc and argv; false, nothing run, when the
// map has no such name. argv and argv[0] must have been checked by the caller.
bool Run(int argc, char** argv);

// What became of a command line the game handed over.
enum class Outcome {
    Ran,
    Unknown,    // argv[0] names no command of the map
    Unreadable  // argc below 1, or argv or argv[0] not there to read
};
// The game's argc and argv checked before anything is read through them (argv's argc words,
// argv[0] a text of at most maxName bytes), then Run.
Outcome Dispatch(int argc, char** argv, size_t maxName);

// Erases every entry that erase(command) picks, calling before(name) for each first, in map
// order.
void EraseWhere(const std::function<bool(const ConsoleCommand&)>& erase,
                const std::function<void(const std::string&)>& before);

// Both records emptied.
void Clear();

}  // namespace ConsoleCommands
