/* Menu navigation (capability "box_menu"): menus added to the game's menu manager, empty or
 * built by the game from a menu script (read as the game reads its files, so a mod's files/
 * tree or served files can hold it), and steps through the menus. A step asked for while a
 * menu or box is up is handed to the game the next time it takes that menu's click result
 * and is dropped after 500 ms; asked for from a menu click callback it becomes that click's
 * result. A registered menu is retired (disabled and taken out of the manager) when the mod
 * unloads. Names are cut to 63 characters. None of these operations touches the last error. */
#ifndef OXEL_BOX_MENU_H
#define OXEL_BOX_MENU_H

typedef struct MenuNavigationInterface {
    uint32_t size; /* 40 */
    /* 1 when an empty menu of that name was added. */
    int(OXEL_CALL* RegisterMenu)(ModHandle* handle, const char* name);
    /* 1 when the game built and registered the menu from the script. */
    int(OXEL_CALL* RegisterMenuFromScript)(ModHandle* handle, const char* name,
                                           const char* scriptPath);
    int(OXEL_CALL* MenuExists)(ModHandle* handle, const char* name);
    /* The names on show, "" for none. */
    const char*(OXEL_CALL* CurrentMenuName)(ModHandle* handle);
    const char*(OXEL_CALL* CurrentBoxName)(ModHandle* handle);
    /* 1 when the menu exists (entered now or pending); 0 otherwise. */
    int(OXEL_CALL* EnterMenu)(ModHandle* handle, const char* name);
    void(OXEL_CALL* Back)(ModHandle* handle);
    /* 1 when the box exists (shown now or pending); 0 otherwise. */
    int(OXEL_CALL* ShowBox)(ModHandle* handle, const char* name);
    /* Closes every menu and box at once. */
    void(OXEL_CALL* CloseAll)(ModHandle* handle);
} MenuNavigationInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(MenuNavigationInterface) == 40, "MenuNavigationInterface layout");
OXEL_STATIC_ASSERT(offsetof(MenuNavigationInterface, CloseAll) == 36,
                   "MenuNavigationInterface layout");
#endif

#endif /* OXEL_BOX_MENU_H */
