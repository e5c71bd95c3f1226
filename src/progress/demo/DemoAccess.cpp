// The player is found anew at every call, since the game may make or free it at any time.
#include "progress/demo/DemoAccess.h"

#include "core/crash/GuardedCall.h"
#include "core/frame/GameStatic.h"
#include "core/game/GameFunctions.h"
#include "core/game/GameRoutine.h"
#include "core/memory/CommittedMemory.h"

namespace DemoAccess {

namespace {

using namespace DemoGame;

// The source name the game's allocator keeps with each block the loader asks for.
constexpr const char* kAllocSource = "demPlayer";

// Stands in for the game's member routines, which take the object in ECX and remove their own
// stack arguments. fastcall does the same but also fills EDX, so the second parameter is a filler,
// passed as 0, and the real arguments land on the stack.
template <typename Result, typename... Args>
using Member = Result(__attribute__((fastcall))*)(void* object, uint32_t edx, Args...);
using Getter = DemoPlayer*(__attribute__((cdecl))*)();
using StopSetter = void(__attribute__((cdecl))*)(float);

void SetByte(uint32_t preferred, uint8_t value) {
    if (uint8_t* byte = GameStatic<uint8_t>::Now(preferred)) *byte = value;
}

}  // namespace

// Each check guards the next read: the player must be readable before its tag is compared, and the
// tag must match before its list pointer is believed.
DemoList* List() {
    const Getter getter = GameRoutineHeldAt<Getter>(kPlayerGetterPointer);
    if (getter == nullptr) return nullptr;
    DemoPlayer* player = getter();
    if (!Memory::IsCommitted(player, sizeof(DemoPlayer)) || player->tag != kPlayerTag) return nullptr;
    return Memory::IsCommitted(player->list, kListSize) ? player->list : nullptr;
}

// Checks the whole array of count scripts, not just the one asked for, so a count that does not
// match the memory behind it gives null. An empty list gives null for every index.
DemoScript* Script(DemoList* list, int32_t index) {
    if (list == nullptr || index < 0 || index >= list->count) return nullptr;
    if (!Memory::IsCommittedArray(list->scripts, list->count, sizeof(DemoScript))) return nullptr;
    return list->scripts + index;
}

DemoMove* Move(DemoScript* script, int32_t index) {
    if (script == nullptr || index < 0 || index >= script->moveCount) return nullptr;
    if (!Memory::IsCommittedArray(script->moves, script->moveCount, sizeof(DemoMove))) return nullptr;
    return script->moves + index;
}

// Any offset but the time list's gets the larger size, even an unknown one. Entry is not misled by
// that, since Entries has already answered null for unknown offsets.
uint32_t EntrySize(uint32_t listOffset) {
    return listOffset == kTimeListOffset ? kTimeEntrySize : kViewEntrySize;
}

EntryList* Entries(DemoMove* move, uint32_t listOffset) {
    if (move == nullptr) return nullptr;
    EntryList* entries = nullptr;
    if (listOffset == kTimeListOffset) entries = move->times;
    if (listOffset == kViewListOffset) entries = move->views;
    if (listOffset == kCameraListOffset) entries = move->cameras;
    return Memory::IsCommitted(entries, sizeof(EntryList)) ? entries : nullptr;
}

// The entries are addressed as bytes, so the index is scaled by hand: entry 3 of a time list
// starts 3 * 12 = 36 bytes in, and entry 3 of a view list 3 * 32 = 96 bytes in. The cast to
// unsigned follows the test for a negative index.
uint8_t* Entry(DemoMove* move, uint32_t listOffset, int32_t index) {
    EntryList* entries = Entries(move, listOffset);
    if (entries == nullptr || index < 0 || index >= entries->count) return nullptr;
    const uint32_t size = EntrySize(listOffset);
    if (!Memory::IsCommittedArray(entries->entries, entries->count, size)) return nullptr;
    return entries->entries + static_cast<uint32_t>(index) * size;
}

bool RoutinesLocated() {
    return GameFunctions::IsBound() && GameFunctions::ReallocLocated() &&
           GameRoutineAt<void*>(kDemoNext) != nullptr &&
           GameRoutineAt<void*>(kDemoScriptRead) != nullptr &&
           GameRoutineAt<void*>(kDemoScriptFree) != nullptr;
}

void Next(DemoList* list) {
    if (const auto next = GameRoutineAt<Member<void>>(kDemoNext)) next(list, 0);
}

// Leaves a script in buffer that belongs to the caller, who either hands it to a list or frees it
// with FreeScript.
bool ReadScript(DemoScript& buffer, const char* path) {
    const auto read = GameRoutineAt<Member<uint32_t, const char*>>(kDemoScriptRead);
    if (read == nullptr) return false;
    // The lambda captures nothing, so that it can become a plain function pointer. Everything it
    // needs, and the answer it brings back, travels in this struct.
    struct Call {
        Member<uint32_t, const char*> read;
        DemoScript* buffer;
        const char* path;
        uint32_t answer;
    } call{read, &buffer, path, 0};
    // Crash classes only: a breakpoint or a stack overflow is not a bad file, and goes on.
    const bool returned = CrashReport::GuardedCall(call, +[](Call& c) {
        c.answer = c.read(c.buffer, 0, c.path);
    });
    // A fault and the reader's own 0 both count as failure.
    return returned && call.answer != 0;
}

void FreeScript(DemoScript* script) {
    if (const auto free = GameRoutineAt<Member<void>>(kDemoScriptFree)) free(script, 0);
}

// Arrays that go into the game's records must come from here: the game and the loader both free
// and grow them, so they have to share one allocator.
void* Alloc(uint32_t size) { return GameFunctions::Alloc(size, kAllocSource, 0); }

void* Realloc(void* block, uint32_t size) {
    return GameFunctions::Realloc(block, size, kAllocSource, 0);
}

void Free(void* block) { GameFunctions::Free(block); }

// The flags are set whether or not a setter is present. The playing flag is cleared last, after
// the setter has run.
void SignalStop() {
    SetByte(kStoppedFlagA, 1);
    SetByte(kStoppedFlagB, 1);
    if (const StopSetter setter = GameRoutineHeldAt<StopSetter>(kStopSetterPointer)) setter(1.0f);
    SetByte(kPlayingFlag, 0);
}

void SetPlaying(bool playing) { SetByte(kPlayingFlag, playing ? 1 : 0); }

}  // namespace DemoAccess
