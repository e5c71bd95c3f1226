// Binding of the game's memory routines from their rows of the signature table. The rows are
// found by name when this compiles, so a reordered table cannot bind the wrong routine.
#include "core/game/GameFunctions.h"

#include "core/game/Signatures.h"
#include "core/log/Log.h"

namespace {

constexpr size_t kAllocRow = SignatureTable::RowOf("Mem_AllocTracked");
constexpr size_t kFreeRow = SignatureTable::RowOf("Mem_FreeTracked");
constexpr size_t kAssignNameRow = SignatureTable::RowOf("NameBuffer_Assign");
constexpr size_t kReallocRow = SignatureTable::RowOf("Mem_ReallocTracked");
// Pins the three rows Bind needs to their places: moving one of them in the table stops the build
// here. The realloc row is not pinned.
static_assert(kAllocRow == 1 && kFreeRow == 2 && kAssignNameRow == 3);

// The calling forms of the game's routines.
using AllocRoutine = void*(__attribute__((cdecl))*)(uint32_t size, const char* source,
                                                    uint32_t line);
using FreeRoutine = void(__attribute__((cdecl))*)(void* block);
using ReallocRoutine = void*(__attribute__((cdecl))*)(void* block, uint32_t size,
                                                      const char* source, uint32_t line);
// The buffer in ECX, the text on the stack, removed by the routine.
using AssignNameRoutine = void(__attribute__((thiscall))*)(char* buffer, const char* text);

// Bind fills the three pointers together and sets bound last, so bound being true means that none
// of them is null. The calls below test that one flag instead of each pointer.
struct Bound {
    AllocRoutine alloc = nullptr;
    FreeRoutine free = nullptr;
    AssignNameRoutine assignName = nullptr;
    bool bound = false;
};

Bound& Routines() {
    static Bound routines;
    return routines;
}

}  // namespace

namespace GameFunctions {

bool Bind() {
    Bound& routines = Routines();
    if (routines.bound) return true;
    if (!Signatures::IsResolved()) {
        Log::Write(LogLevel::Error,
                   "GameFunctions::Bind called before the game symbols were resolved");
        return false;
    }
    // All three addresses are read before any is stored. If alloc and free are found but
    // assignName is 0, nothing is kept, Alloc still answers null, and a later Bind starts over.
    const uintptr_t alloc = Signatures::Resolved(kAllocRow);
    const uintptr_t free = Signatures::Resolved(kFreeRow);
    const uintptr_t assignName = Signatures::Resolved(kAssignNameRow);
    if (alloc == 0 || free == 0 || assignName == 0) {
        Log::Write(LogLevel::Error,
                   "The game memory routines are not available, nothing can be handed to the "
                   "game");
        return false;
    }
    routines.alloc = reinterpret_cast<AllocRoutine>(alloc);
    routines.free = reinterpret_cast<FreeRoutine>(free);
    routines.assignName = reinterpret_cast<AssignNameRoutine>(assignName);
    routines.bound = true;
    return true;
}

bool IsBound() { return Routines().bound; }

// Null stands both for an unbound routine and for a game out of memory; IsBound tells the two
// apart.
void* Alloc(uint32_t size, const char* source, uint32_t line) {
    const Bound& routines = Routines();
    return routines.bound ? routines.alloc(size, source, line) : nullptr;
}

// Before Bind has succeeded the block is neither released nor reported, so it stays allocated.
void Free(void* block) {
    const Bound& routines = Routines();
    if (routines.bound) routines.free(block);
}

// While unbound the buffer keeps its former contents, and the caller gets no sign of it.
void AssignName(char* buffer, const char* text) {
    const Bound& routines = Routines();
    if (routines.bound) routines.assignName(buffer, text);
}

// Asks the table itself, not the bound flag, so it can be true although Bind failed over another
// routine. The resolution test comes first, so no row is read before the table is resolved.
bool ReallocLocated() {
    return Signatures::IsResolved() && Signatures::Resolved(kReallocRow) != 0;
}

// The address is taken from the table on each call, as Bound has no field for it. On null the old
// block is still the valid one, so a caller must keep its pointer until a new one has come back.
void* Realloc(void* block, uint32_t size, const char* source, uint32_t line) {
    if (!ReallocLocated()) return nullptr;
    return reinterpret_cast<ReallocRoutine>(Signatures::Resolved(kReallocRow))(block, size,
                                                                               source, line);
}

}  // namespace GameFunctions
