// The routines take `this` in ECX and 0 in EDX and remove their own stack arguments: the
// fastcall form, whose third and later arguments go on the stack.
#include "GameCvars.h"

#include "GameConsole.h"
#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace GameCvars {

namespace {

// Finds, sets, adds and lists the game's console variables. Changes go through the game's own
// routines, while Count and At walk the linked records directly from First(). No state is kept:
// each call works out the routine's address and the console pointer again, and a record is tested
// with Readable before it is used.
constexpr uint32_t kCvarFindAddress = 0x4231C0;
constexpr uint32_t kCvarSetStringAddress = 0x424890;
constexpr uint32_t kCvarSetFloatAddress = 0x424930;
constexpr uint32_t kCvarAddAddress = 0x423590;
constexpr uint32_t kConfigWriteAddress = 0x423060;
// The first variable's word in the console.
constexpr uintptr_t kFirstCvarOffset = 4;
// Longer texts than this are no text of the game's.
constexpr size_t kMaxText = 65536;

using FindRoutine = GameCvar*(__attribute__((fastcall))*)(void* console, uint32_t zero,
                                                          const char* name);
using SetStringRoutine = void(__attribute__((fastcall))*)(GameCvar* cvar, uint32_t zero,
                                                          const char* text);
using SetFloatRoutine = void(__attribute__((fastcall))*)(GameCvar* cvar, uint32_t zero,
                                                         float value);
using AddRoutine = uint32_t(__attribute__((fastcall))*)(void* console, uint32_t zero,
                                                        const char* name,
                                                        const char* defaultText, uint32_t flags);
using WriteRoutine = uint32_t(__attribute__((fastcall))*)(void* console, uint32_t edx,
                                                          uint32_t a, uint32_t b);

// Never returns null, so callers can use the result as a string straight away. The length is only
// an output the check demands and is dropped.
const char* TextOrEmpty(const char* text) {
    size_t length = 0;
    return Memory::IsCommittedText(text, kMaxText, length) ? text : "";
}

// Covers the whole 28-byte record, so after one successful check every field, including next, can
// be read.
bool Readable(const GameCvar* cvar) { return Memory::IsCommitted(cvar, sizeof *cvar); }

// Null stands for both no console and an empty list; the walks below treat the two alike and visit
// nothing.
const GameCvar* First() {
    const auto console = static_cast<const uint8_t*>(Console());
    if (console == nullptr || !Memory::IsCommitted(console + kFirstCvarOffset, sizeof(void*))) {
        return nullptr;
    }
    return *reinterpret_cast<const GameCvar* const*>(console + kFirstCvarOffset);
}

}  // namespace

uintptr_t ConsolePointerAddress() {
    return HostModule::GameAddress(GameConsole::kPointerAddress);
}
uintptr_t ConfigWriteAddress() { return HostModule::GameAddress(kConfigWriteAddress); }

// Tests the word that holds the console pointer, not the console it points to. It can therefore be
// true while Console() still returns null, because the game has not made the console yet.
bool Located() {
    return Memory::IsCommitted(reinterpret_cast<const void*>(ConsolePointerAddress()),
                               sizeof(void*)) &&
           GameRoutineAt<FindRoutine>(kCvarFindAddress) != nullptr;
}

void* Console() {
    const auto pointer = reinterpret_cast<void* const*>(ConsolePointerAddress());
    if (!Memory::IsCommitted(pointer, sizeof *pointer)) return nullptr;
    void* console = *pointer;
    // Only the start of the object up to and including the first variable's word is checked, 4 + 4
    // = 8 bytes with 4-byte pointers. Code that reads further into the console needs a wider
    // check.
    return Memory::IsCommitted(console, kFirstCvarOffset + sizeof(void*)) ? console : nullptr;
}

GameCvar* Find(const char* name) {
    const auto find = GameRoutineAt<FindRoutine>(kCvarFindAddress);
    void* console = Console();
    if (find == nullptr || console == nullptr || name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    GameCvar* cvar = find(console, 0, name);
    return Readable(cvar) ? cvar : nullptr;
}

// A null text is stored as an empty one. True means the routine was called; it returns nothing
// that could report a refusal.
bool SetString(GameCvar* cvar, const char* text) {
    const auto set = GameRoutineAt<SetStringRoutine>(kCvarSetStringAddress);
    if (set == nullptr || !Readable(cvar)) return false;
    set(cvar, 0, text != nullptr ? text : "");
    return true;
}

bool SetFloat(GameCvar* cvar, float value) {
    const auto set = GameRoutineAt<SetFloatRoutine>(kCvarSetFloatAddress);
    if (set == nullptr || !Readable(cvar)) return false;
    set(cvar, 0, value);
    return true;
}

bool Add(const char* name, const char* defaultText, uint32_t flags) {
    const auto add = GameRoutineAt<AddRoutine>(kCvarAddAddress);
    void* console = Console();
    if (add == nullptr || console == nullptr) return false;
    // Here the game's own answer decides the result, unlike the setters, so false can also mean
    // that the game returned 0.
    return add(console, 0, name, defaultText != nullptr ? defaultText : "", flags) != 0;
}

bool WriteConfig(uint32_t a, uint32_t b) {
    const auto write = GameRoutineAt<WriteRoutine>(kConfigWriteAddress);
    void* console = Console();
    if (write == nullptr || console == nullptr) return false;
    // The routine's return value is dropped, so true says only that the call was made, not that a
    // file was written.
    write(console, 0, a, b);
    return true;
}

// Checks the record first and then the text, because the text pointer may be read only from a
// readable record. The result points into the game's memory and is no copy, so a caller that must
// keep it across a change of the variable has to copy it.
const char* NameOf(const GameCvar* cvar) { return Readable(cvar) ? TextOrEmpty(cvar->name) : ""; }
const char* StringOf(const GameCvar* cvar) {
    return Readable(cvar) ? TextOrEmpty(cvar->string) : "";
}
const char* SecondOf(const GameCvar* cvar) {
    return Readable(cvar) ? TextOrEmpty(cvar->second) : "";
}

// A null next fails Readable and ends the walk in the normal way. A list that loops back on itself
// gives 16384, the limit, instead of running forever.
size_t Count() {
    size_t count = 0;
    for (const GameCvar* cvar = First(); count < kMaxWalk && Readable(cvar); cvar = cvar->next) {
        ++count;
    }
    return count;
}

// Starts from the first variable on every call: At(2) follows next twice. Visiting all variables
// by index therefore costs quadratic time, and a position stays meaningful only while the list is
// unchanged. An index of 16384 or more gives null.
const GameCvar* At(size_t index) {
    size_t position = 0;
    for (const GameCvar* cvar = First(); position < kMaxWalk && Readable(cvar);
         cvar = cvar->next, ++position) {
        if (position == index) return cvar;
    }
    return nullptr;
}

}  // namespace GameCvars
