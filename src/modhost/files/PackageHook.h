// The detour of the game's Package_OpenFile, through which the game opens every data file.
// It answers first with the newest file a mod serves, then from the override map, and lets
// every other name through to the game's routine. What it answers is a GameFileRecord built
// through the game's own allocator and name routine, so the game frees it as its own.
#pragma once

#include <cstdint>

// The game's file record (268 bytes).
#pragma pack(push, 1)
struct GameFileRecord {
    uint32_t first;   // +0    left as the allocator returns it
    char name[256];   // +4    filled by the game's name assignment
    uint32_t size;    // +260
    uint8_t* data;    // +264  size + 1 bytes from the game allocator, the last one 0
};
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(GameFileRecord) == 268, "the game's file record");

namespace PackageHook {

// Package_OpenFile: the name as its one stack argument, which it removes; ECX goes through
// to it unchanged. Answers a record or null.
using OpenRoutine = GameFileRecord*(__attribute__((thiscall))*)(void* self, const char* name);

// Boot only, once the override map holds something. True at once when placed before; false
// with its ERROR line when the game routines are not bound, the routine was not located,
// opens differently or cannot be hooked.
bool Install();
bool Installed();
// Shutdown: removes the hook and logs how many requests mods answered; nothing when not
// placed.
void Uninstall();

}  // namespace PackageHook
