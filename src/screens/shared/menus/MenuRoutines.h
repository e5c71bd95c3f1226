// The game's menu-manager routines the navigation interface calls, located from the signature
// table at install and cleared at uninstall. Each call checks that its routine is known and
// its pointers readable first, and answers the failure value otherwise.
#pragma once

#include <cstdint>

#include "GameMenuManager.h"

namespace MenuRoutines {

// Locates every routine navigation needs (Mem_FreeTracked is welcome but not needed); false
// when one is missing, nothing kept then.
bool Locate();
void Clear();

// The source tag of the loader's allocations in the game's allocator.
constexpr const char* kSource = ".\\Vestrel";

void* FindByMenuId(GameMenuManager* manager, const char* name);
void EnterMenu(GameMenuManager* manager, const char* name);
void ShowBox(GameMenuManager* manager, const char* name);
void CloseAll(GameMenuManager* manager);
// Menu_Register(manager, menu, path, name, 1): non-zero when the game built the menu.
bool Register(GameMenuManager* manager, void* menu, const char* path, const char* name);
// A zero-filled, constructed menu object from the game's allocator (line given); null when
// the allocator refused.
void* NewMenu(uint32_t line);
void* Realloc(void* block, uint32_t size, uint32_t line);
void* Alloc(uint32_t size, uint32_t line);
void Free(void* block);
// Package_OpenFile, then Package_CloseFile on what it answered: whether the file is there.
// False also without the routines.
bool FileExists(const char* path);

}  // namespace MenuRoutines
