// The calling forms: each menu routine takes its object in ECX and 0 in EDX, the rest on the
// stack, removed by the routine (GCC's fastcall); the allocator's routines are cdecl.
#include "MenuRoutines.h"

#include <cstring>

#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "modhost/files/GameFiles.h"

namespace {

using FindRoutine = void*(__attribute__((fastcall))*)(GameMenuManager*, uint32_t,
                                                       const char* name);
using NameRoutine = void(__attribute__((fastcall))*)(GameMenuManager*, uint32_t,
                                                      const char* name);
using ManagerRoutine = void(__attribute__((fastcall))*)(GameMenuManager*, uint32_t);
using RegisterRoutine = uint8_t(__attribute__((fastcall))*)(GameMenuManager*, uint32_t,
                                                            void* menu, const char* path,
                                                            const char* name, uint32_t flag);
using ConstructRoutine = void(__attribute__((fastcall))*)(void* menu, uint32_t);
using AllocRoutine = void*(__attribute__((cdecl))*)(uint32_t size, const char* source,
                                                      uint32_t line);
using ReallocRoutine = void*(__attribute__((cdecl))*)(void* block, uint32_t size,
                                                        const char* source, uint32_t line);
using FreeRoutine = void(__attribute__((cdecl))*)(void* block);

// The routines navigation needs, then Mem_FreeTracked, which only gives back a menu that was
// never registered and is not required.
enum Routine {
    // These values index both kRows and addresses, so a new routine needs its row at the same
    // position. kFree must stay last before kRoutineCount, because kRequired is taken from it:
    // indexes 0 to 8 are required, 9 is optional.
    kRegister,
    kAlloc,
    kRealloc,
    kConstruct,
    kFind,
    kEnter,
    kShowBox,
    kGoBack,
    kCloseAll,
    kFree,
    kRoutineCount
};
constexpr size_t kRequired = kFree;

// Must follow the order of the Routine enum exactly. A swapped pair would still compile, and a
// routine would then be called through the wrong form.
constexpr size_t kRows[kRoutineCount] = {
    SignatureTable::RowOf("Menu_Register"),      SignatureTable::RowOf("Mem_AllocTracked"),
    SignatureTable::RowOf("Mem_ReallocTracked"), SignatureTable::RowOf("CBaseMenu_Construct"),
    SignatureTable::RowOf("Menu_FindByMenuId"),  SignatureTable::RowOf("Menu_EnterMenu"),
    SignatureTable::RowOf("Menu_ShowBox"),       SignatureTable::RowOf("Menu_GoBack"),
    SignatureTable::RowOf("Menu_CloseAll"),      SignatureTable::RowOf("Mem_FreeTracked"),
};

uintptr_t addresses[kRoutineCount] = {};

// Only casts; it does not test for 0. Each caller checks the address first, and the form given
// must be the one that belongs to the routine.
template <typename Form>
Form At(Routine routine) {
    return reinterpret_cast<Form>(addresses[routine]);
}

}  // namespace

namespace MenuRoutines {

// Collects into a local array and publishes it only when every required routine is there. A
// failure at any of the indexes 0 to 8 returns with addresses untouched, so a half-filled table is
// never in use.
bool Locate() {
    uintptr_t found[kRoutineCount] = {};
    for (size_t i = 0; i < kRoutineCount; ++i) {
        found[i] = Signatures::Resolved(kRows[i]);
        // With kRequired at 9, a zero at index 8 fails the whole call, while a zero at index 9
        // passes and merely turns Free into a no-op.
        if (found[i] == 0 && i < kRequired) return false;
    }
    std::memcpy(addresses, found, sizeof addresses);
    return true;
}

void Clear() { std::memset(addresses, 0, sizeof addresses); }

void* FindByMenuId(GameMenuManager* manager, const char* name) {
    if (addresses[kFind] == 0 || manager == nullptr) return nullptr;
    // The 0 fills EDX, the second register of fastcall, so that name goes on the stack where the
    // routine takes it.
    return At<FindRoutine>(kFind)(manager, 0, name);
}

void EnterMenu(GameMenuManager* manager, const char* name) {
    if (addresses[kEnter] != 0 && manager != nullptr) At<NameRoutine>(kEnter)(manager, 0, name);
}

void ShowBox(GameMenuManager* manager, const char* name) {
    if (addresses[kShowBox] != 0 && manager != nullptr) {
        At<NameRoutine>(kShowBox)(manager, 0, name);
    }
}

void CloseAll(GameMenuManager* manager) {
    if (addresses[kCloseAll] != 0 && manager != nullptr) {
        At<ManagerRoutine>(kCloseAll)(manager, 0);
    }
}

bool Register(GameMenuManager* manager, void* menu, const char* path, const char* name) {
    if (addresses[kRegister] == 0 || manager == nullptr) return false;
    // The result is declared as one byte, so only the low byte of EAX is tested and whatever the
    // routine leaves in the upper bytes is ignored.
    return At<RegisterRoutine>(kRegister)(manager, 0, menu, path, name, 1) != 0;
}

// The constructor's address is tested before allocating, so no block is taken that could not be
// constructed. A menu that never gets registered is the caller's to give back through Free.
void* NewMenu(uint32_t line) {
    if (addresses[kConstruct] == 0) return nullptr;
    void* menu = Alloc(GameMenuLayout::kSize, line);
    if (menu == nullptr) return nullptr;
    // Has to precede the constructor, since clearing afterwards would wipe what it set up. Fields
    // the constructor does not write then read as 0.
    std::memset(menu, 0, GameMenuLayout::kSize);
    At<ConstructRoutine>(kConstruct)(menu, 0);
    return menu;
}

void* Alloc(uint32_t size, uint32_t line) {
    if (addresses[kAlloc] == 0) return nullptr;
    return At<AllocRoutine>(kAlloc)(size, kSource, line);
}

void* Realloc(void* block, uint32_t size, uint32_t line) {
    // Here null means the allocator was not called at all, so the old block is untouched and still
    // the caller's.
    if (addresses[kRealloc] == 0) return nullptr;
    return At<ReallocRoutine>(kRealloc)(block, size, kSource, line);
}

// Mem_FreeTracked may be absent even after a successful Locate; the block then simply stays
// allocated. Null is accepted and ignored.
void Free(void* block) {
    if (addresses[kFree] != 0 && block != nullptr) At<FreeRoutine>(kFree)(block);
}

bool FileExists(const char* path) {
    if (!GameFiles::Reachable()) return false;
    GameFileRecord* record = GameFiles::Open(path);
    if (record == nullptr) return false;
    // Nothing is read from the record. It is closed before answering so that a mere existence test
    // leaves no file open.
    GameFiles::Close(record);
    return true;
}

}  // namespace MenuRoutines
