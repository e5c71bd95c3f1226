// The game's console, reached through its pointer: the console object, its command table of 256
// buckets, and calls of the four console routines (GameConsoleWrite, Cmd_Register, Console_Execute
// by their signature rows, Console_FindCommand at its fixed address). The pointer is re-read and
// checked on every call; without a console, or without the routine, nothing is called.
#pragma once

#include <cstddef>
#include <cstdint>

namespace GameConsole {

// At the preferred base.
constexpr uintptr_t kPointerAddress = 0x67A0D8;
constexpr uintptr_t kFindCommandAddress = 0x4232F0;
// The console's open byte, its input line (255 characters and a NUL) and the line's length.
constexpr uintptr_t kOpenAddress = 0x6887B4;
constexpr uintptr_t kInputLineAddress = 0x688698;
constexpr uintptr_t kInputLengthAddress = 0x688798;
constexpr uint32_t kInputCapacity = 256;

// Offsets in the console object.
constexpr uint32_t kFirstVariableOffset = 4;
constexpr uint32_t kBucketsOffset = 8;
constexpr uint32_t kBucketCount = 256;
constexpr uint32_t kSize = kBucketsOffset + kBucketCount * 4;

// A node of a command bucket, every part of it from the game's tracked allocator.
struct CommandNode {
    void** nameBlock;       // +0   a one-word block holding a further block (the name)
    void* bodyBlock;        // +4
    CommandNode* previous;  // +8   null for a bucket's first node
    CommandNode* next;      // +12  null for the last
};
static_assert(sizeof(void*) != 4 || sizeof(CommandNode) == 16, "the game's command node");

// How the game calls a command: C calling convention, argv[0] the command's name.
using CommandHandler = void(__attribute__((cdecl))*)(int argc, char** argv);

// The console object; null when the game has not made it (or its memory is not there).
void* Console();

// Whether each routine was located (the three signature rows; Console_FindCommand is a fixed
// address and always known once the host is).
bool CanWrite();
bool CanRegister();
bool CanExecute();

// GameConsoleWrite(kind, "%s", text); false when the routine is unknown or text null.
bool Write(int kind, const char* text);
// Cmd_Register(console, name, handler); false without a console or the routine.
bool Register(const char* name, CommandHandler handler);
// Console_Execute(console, line); false without a console or the routine.
bool Execute(const char* line);
// Console_FindCommand over the console's table; null without a console or a node, or when
// the node the game answers is not readable.
CommandNode* FindCommand(const char* name);
// The bucket among the 256 whose head is the node; kBucketCount when none.
size_t BucketHeadedBy(const CommandNode* node);
// The address of a bucket's head word; null without a console.
CommandNode** Bucket(size_t index);

// The console's open byte, input line and length, where the game keeps them; null when
// that memory is not there.
uint8_t* OpenFlag();
char* InputLine();
uint32_t* InputLength();

}  // namespace GameConsole
