// The menus mods registered with the game's menu manager, one ordered list. A menu leaves
// the manager when its mod unloads; its object stays for good, since the game may still have
// it open.
#pragma once

#include <cstdint>
#include <string>

#include "api/OxelHost.h"

struct RegisteredMenu {
    uint32_t id;
    ModHandle* owner;
    void* menu;
    std::string name;

    // Disables the menu and takes it out of the manager's array; logs whether the game still
    // had it open.
    void Retire() const;
    // The release function of the entry pushed on the owner: retires and erases the record.
    static void OXEL_CALL RetireById(uint32_t id);
};

namespace RegisteredMenus {

// Appends {next id, owner, menu, name} and pushes the owner's release entry. False (the
// record not kept) when that entry could not be made.
bool Add(ModHandle* owner, void* menu, const char* name);
// The unload step: every menu of the mod retired and erased, in list order.
void DropMod(ModHandle* owner);
// Shutdown: the list emptied without retiring (the mods were unloaded before).
void Clear();
size_t Count();

}  // namespace RegisteredMenus
