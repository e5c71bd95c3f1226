// The game's key bindings: a 56-byte entry per key in the input object with the key's name,
// and the three routines that change an entry (Input_Unbind, Input_BindCvar,
// Input_BindCommand), each at its game address with prologue bytes of the game's kind, so a
// caller there runs them for real. A command binding owns its argument array and texts,
// tracked blocks the game frees when the key is unbound; its target is the console's name
// block of the command and the cvar of a cvar binding, neither of them the entry's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// One key's binding entry (56 bytes).
struct GameBindingEntry {
    const char* name;           // +0   the key's name, null for a key the game does not name
    uint8_t unknown[32];        // +4
    uint32_t kind;              // +36  kBindingCvar, kBindingCommand, anything else none
    void* target;               // +40  the cvar, or the command's name block
    uint32_t countOrFlag;       // +44  cvar: the flag in its low byte; command: argument count
    char** arguments;           // +48  command: the argument texts, the command's name first
    uint8_t commandFlag;        // +52  command: the flag
    uint8_t reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(GameBindingEntry) == 56);
static_assert(offsetof(GameBindingEntry, kind) == 36);
static_assert(offsetof(GameBindingEntry, target) == 40);
static_assert(offsetof(GameBindingEntry, countOrFlag) == 44);
static_assert(offsetof(GameBindingEntry, arguments) == 48);
static_assert(offsetof(GameBindingEntry, commandFlag) == 52);

constexpr uint32_t kBindingCvar = 1;
constexpr uint32_t kBindingCommand = 2;
// Entries in the input object: keys 0 to 255 at +4 + 56k, mouse buttons 256 to 263 at
// +264 + 56k.
constexpr uint32_t kKeyEntriesOffset = 4;
constexpr uint32_t kMouseEntriesOffset = 264;

// Input_Unbind: the entry in ECX and on the stack; removes its argument.
using UnbindRoutine = void(__attribute__((thiscall)) *)(GameBindingEntry* self,
                                                         GameBindingEntry* entry);
// Input_BindCvar: the cvar in ECX; (entry, cvar, flag byte), removed by the routine.
using BindCvarRoutine = void(__attribute__((thiscall)) *)(void* cvar, GameBindingEntry* entry,
                                                           void* sameCvar, uint32_t flag);
// Input_BindCommand: (entry, name block, count, argument array, flag byte), removed by it.
using BindCommandRoutine = void(__attribute__((stdcall)) *)(GameBindingEntry* entry,
                                                             void* nameBlock, uint32_t count,
                                                             const char* const* arguments,
                                                             uint32_t flag);

namespace Bindings {

// A freshly mapped image: every entry named and unbound; Config_Write writes the bound keys.
void SetUp(const GameImage& image);
// The game's own bindings, made at its start once its console and variables exist (those
// whose command or variable is missing are left out): F1 "version", TAB "+echo scores"
// (the flag set), C "clear", F11 the variable r_gamma (the flag set).
void BindDefaults(const GameImage& image);

// Key 0 to 263's entry; null out of range.
GameBindingEntry* Entry(const GameImage& image, int key);

// The game's calls of its routines at their addresses (through anything placed there).
void Unbind(const GameImage& image, int key);
void BindCvar(const GameImage& image, int key, void* cvar, bool flag);
void BindCommand(const GameImage& image, int key, void* nameBlock,
                 const std::vector<std::string>& arguments, bool flag);

// A key's binding in one line: "" unbound; "cvar <name> <flag>"; "command <flag> <argument>
// ..." with every argument the game stored, the command's name first.
std::string Describe(const GameImage& image, int key);

// The game letting go of its bindings at exit: every key unbound, what it held freed. Answers
// what was wrong (an argument array or text that is no live block of the allocator, each such
// entry left alone); empty when all was sound.
std::vector<std::string> Release(const GameImage& image);

// The lines Config_Write writes after the variables: one a bound, named key.
std::string ConfigLines(const GameImage& image);

}  // namespace Bindings

}  // namespace Standin
