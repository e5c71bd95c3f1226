// The game's key bindings as the loader reaches them: a 56-byte entry per key in the game's
// input object (at 0x67CBB0, shifted by the load delta), read only once its memory is known
// to be there, and the game's three routines that change an entry, called at their fixed
// addresses. Every pointer an entry holds is checked before it is followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameInput.h"

namespace GameBindings {

constexpr int kKeyCount = GameInput::kKeyCount;
constexpr int kFirstMouseButton = 256;
constexpr int kKindCvar = 1;
constexpr int kKindCommand = 2;

#pragma pack(push, 1)
// One key's binding entry.
struct Entry {
    const char* name;        // +0   the key's name
    uint8_t unknown[32];     // +4
    uint32_t kind;           // +36  1 cvar, 2 command, anything else none
    const void* target;      // +40  the cvar (its name at +4), or a block whose first word
                             //      is the command's name
    uint32_t countOrFlag;    // +44  cvar: the flag byte; command: the argument count
    const char* const* arguments;  // +48  command: the argument texts
    uint8_t commandFlag;     // +52  command: the flag byte
    uint8_t reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(Entry) == GameInput::kBindingSize, "the game's binding entry");

// A key's binding as the game holds it now; every text the game's own, checked readable.
struct View {
    const char* name = nullptr;     // null when the key has none
    int kind = 0;                   // 0 none, kKindCvar, kKindCommand
    const char* target = nullptr;   // the cvar's or command's name; null when none
    bool flag = false;
    // Command bindings: one text a stored argument, null where the game's is null or not
    // readable; the command's name (with "+" when flagged) first.
    std::vector<const char*> arguments;
};

// Whether the input object's entries and the three routines are there to use.
bool Located();
// Key 0 to 263's entry when its memory is there; null otherwise.
Entry* EntryOf(int key);
// The key's binding; a key out of range or an entry that is not there reads as none.
View Read(int key);

// The game's routines on the key's entry; false when the key, its entry or the routine is
// not there.
bool Unbind(int key);
// The cvar is a record of the game's (Cvar_Find's answer).
bool BindCvar(int key, void* cvar, bool flag);
// The name block is the command node's first word; arguments as the game stores them, the
// command's name first.
bool BindCommand(int key, void* nameBlock, const std::vector<const char*>& arguments,
                 bool flag);

}  // namespace GameBindings
