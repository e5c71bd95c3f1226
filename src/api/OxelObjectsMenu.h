/* The objects_menu capability: the elements of the game's script menus. A mod hears when a
 * menu is loaded (event 0, data the address of a word holding the menu's name) and when an
 * element is clicked (event 1, data a MenuClick), finds and enumerates a menu's elements,
 * reads and writes their fields by key ("name" or "name[index]" for the records of an
 * array), builds new elements from a fragment of menu script and edits table elements. An
 * element is accepted only while the loader knows it from the menus it collected. A
 * subscriber that faults is dropped from every menu event. None of these operations touches
 * the last error. */
#ifndef OXEL_OBJECTS_MENU_H
#define OXEL_OBJECTS_MENU_H

enum { OXEL_MENU_LOADED = 0, OXEL_MENU_CLICKED = 1 };
typedef void(OXEL_CALL* MenuEventFunction)(int event, void* data, void* user);
typedef struct MenuClick {
    const char* menu; /* "" when the game names none */
    const char* item;
    uint32_t handled; /* set non-zero to swallow the click */
} MenuClick;
typedef struct MenuInterface {
    uint32_t size; /* 72 */
    /* A release id; 0 for a null fn. For event 0, fn hears every menu known already. */
    uint32_t(OXEL_CALL* Subscribe)(ModHandle* handle, int event, MenuEventFunction fn,
                                   void* user);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
    void*(OXEL_CALL* FindObject)(ModHandle* handle, const char* menu, const char* id);
    int(OXEL_CALL* CountObjects)(ModHandle* handle, const char* menu);
    void*(OXEL_CALL* GetObject)(ModHandle* handle, const char* menu, int index);
    /* The element's id text inside the element, or "". */
    const char*(OXEL_CALL* GetObjectId)(ModHandle* handle, void* element);
    /* 1 when read; a text read points into the element. */
    int(OXEL_CALL* GetProperty)(ModHandle* handle, void* element, const char* key,
                                PropertyValue* out);
    /* 1 when written; a text is cut to the field. */
    int(OXEL_CALL* SetProperty)(ModHandle* handle, void* element, const char* key,
                                const PropertyValue* value);
    int(OXEL_CALL* HasProperty)(ModHandle* handle, void* element, const char* key);
    int(OXEL_CALL* CountProperties)(ModHandle* handle, void* element);
    const char*(OXEL_CALL* GetPropertyName)(ModHandle* handle, void* element, int index);
    /* The element itself for layout version 1, else null. */
    void*(OXEL_CALL* GetGameObject)(ModHandle* handle, void* element, int version);
    /* The first element (or record, or model slot) the game's parsers built from the
     * fragment into the menu; null when nothing was built. */
    void*(OXEL_CALL* AddFromFragment)(ModHandle* handle, const char* menu,
                                      const char* fragment);
    /* Table elements only. */
    int(OXEL_CALL* CountTableLines)(ModHandle* handle, void* table);
    int(OXEL_CALL* SetTableCell)(ModHandle* handle, void* table, int column, int line,
                                 const char* text);
    int(OXEL_CALL* SetTableLineDots)(ModHandle* handle, void* table, int line, int flag);
    int(OXEL_CALL* SetTableLineStyle)(ModHandle* handle, void* table, int line, int a, int b);
} MenuInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(MenuInterface) == 72, "MenuInterface layout");
OXEL_STATIC_ASSERT(offsetof(MenuInterface, AddFromFragment) == 52, "MenuInterface layout");
OXEL_STATIC_ASSERT(sizeof(MenuClick) == 12, "MenuClick layout");
#endif

#endif /* OXEL_OBJECTS_MENU_H */
