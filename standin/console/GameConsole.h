// The game's console as the stand-in keeps it: the console object the game makes during its
// start-up (tracked allocator) and keeps at kGameConsolePointerAddress, its 256 command
// buckets of doubly linked nodes, each node and the blocks it points to live blocks of the
// tracked allocator, and the game's side of the console: the player typing a line, the
// text the console shows, the game letting its console go at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

// A command's handler: (argc, argv) with argv[0] the command's name; C calling convention.
using GameCommandHandler = void(__attribute__((cdecl))*)(int argc, char** argv);

#pragma pack(push, 1)

// The block a node's +0 points at: one word holding the name's own block.
struct GameCommandName {
    char* text;                   // +0   the name, copied, ending in 0
};
static_assert(sizeof(GameCommandName) == 4);

// The block a node's +4 points at.
struct GameCommandBody {
    GameCommandHandler handler;   // +0
    uint32_t flags;               // +4   0 for every command the stand-in knows
};
static_assert(sizeof(GameCommandBody) == 8);

// A node of a command bucket (16 bytes).
struct GameCommandNode {
    GameCommandName* name;        // +0   null: a node the game no longer answers to
    GameCommandBody* body;        // +4
    GameCommandNode* previous;    // +8   null for a bucket's first node
    GameCommandNode* next;        // +12  null for the last
};
static_assert(sizeof(GameCommandNode) == 16);

constexpr uint32_t kCommandBucketCount = 256;

// The console object (1032 bytes).
struct GameConsoleRecord {
    uint32_t unknown;                                    // +0
    void* firstVariable;                                 // +4   head of the variable list
    GameCommandNode* buckets[kCommandBucketCount];       // +8   the command table
};
static_assert(offsetof(GameConsoleRecord, firstVariable) == 4);
static_assert(offsetof(GameConsoleRecord, buckets) == 8);
static_assert(sizeof(GameConsoleRecord) == 1032);

#pragma pack(pop)

// The input line's capacity: 255 characters and the terminator.
constexpr uint32_t kConsoleInputCapacity = 256;

namespace Console {

// A freshly mapped image: no console yet, nothing shown.
void SetUp(const GameImage& image);

// The game making its console during its start-up: the record from the tracked allocator,
// the game's own commands registered through Cmd_Register, the pointer stored. Nothing when
// there is one already; false when the allocator refused.
bool Start(const GameImage& image);
GameConsoleRecord* Get(const GameImage& image);

// The game's own commands, as Start registers them.
const std::vector<std::string>& OwnCommands();

// The bucket the game files a name under.
uint32_t BucketOf(const char* name);

// The names of the commands in the table, bucket by bucket, each bucket first to last.
std::vector<std::string> Commands(const GameImage& image);

// The player typing a line: it goes into the input line, the console echoes it and runs it
// through Console_Execute at its address, and the input line is emptied.
void Type(const GameImage& image, const std::string& line);
// The session's player opening the console, typing a line and closing it again; the session
// says what was typed and leaves what the console showed to the loader's own log.
void TypeInSession(const GameImage& image, const std::string& line);

// What GameConsoleWrite put on the console since the last ClearOutput, one entry a call.
struct Shown {
    int kind;
    std::string text;
};
std::vector<Shown> Output();
// The same, as one text.
std::string OutputText();
void ClearOutput();
// What GameConsoleWrite does with its formatted text.
void Show(int kind, const std::string& text);

// The game letting its console go at exit: every node and its blocks freed through the
// tracked allocator, its variables with them, then the record, the pointer cleared. Answers
// what was wrong with the table (a node that is no block of the allocator, links that do not
// agree), each such node left alone; empty when all was sound.
std::vector<std::string> Release(const GameImage& image);

}  // namespace Console

}  // namespace Standin
