/* The sav capability: the game's progress. Its level packs and the list of levels the player
 * has opened; its numbered save slots, the mod data kept in them and small named values per
 * level that travel with every save; the room records stored in a save slot.
 *
 * A mod's changes to the open-level list are its own: "packs.sav" is always written with the
 * player's own list, and the changes are undone when the mod unloads unless it keeps them
 * (Keep), when they come back at its next load. Every operation clears the last error and sets
 * it on failure; a wrong handle answers 0 ("" for a text, the default for GetChange). A null
 * level or text counts as empty. Texts answered stay valid until the next call that answers
 * the same kind of text. */
#ifndef OXEL_SAV_H
#define OXEL_SAV_H

#include "OxelWorld.h" /* the room records a slot holds */

/* One of the game's level packs, as GetPack answers it. The texts are the loader's copies,
 * valid until the next GetPack. */
typedef struct PackRecord {
    uint32_t size; /* 20 */
    uint32_t firstWord; /* the game's first word of the pack, as it is */
    const char* name;
    const char* newGameMenu; /* the pack's new-game menu script ("$new_menu") */
    const char* text;
} PackRecord;

/* One of the caller's remembered level changes, as LevelChangeAt answers it. The texts stay
 * valid until that change is dropped or a slot is read. */
typedef struct LevelChangeRecord {
    uint32_t size; /* 16 */
    const char* level;
    const char* name;
    int32_t value;
} LevelChangeRecord;

/* A save handler runs right after the game wrote a slot; what it hands to WriteSlotData is
 * kept in that slot under the mod's id. A load handler runs after every read of a slot with
 * the bytes kept for its mod (null and 0 when there are none); they are valid only during
 * the call. */
typedef void(OXEL_CALL* SlotSaveFunction)(int slot, void* user);
typedef void(OXEL_CALL* SlotLoadFunction)(int slot, const void* bytes, uint32_t length,
                                          void* user);

typedef struct ProgressInterface {
    uint32_t size; /* 148 */
    /* The open-level list; 0 or "" while it cannot be read. */
    int(OXEL_CALL* OpenCount)(ModHandle* handle);
    const char*(OXEL_CALL* OpenAt)(ModHandle* handle, int index);
    int(OXEL_CALL* IsOpen)(ModHandle* handle, const char* level);
    /* The level's index in the open list, -1 when the game would not open it; takes the level
     * off the blocked list whoever blocked it. Code 2 for no level or no list. */
    int(OXEL_CALL* Open)(ModHandle* handle, const char* level);
    /* Blocks the level and takes it out of the open list; code 1 when it was not open (it is
     * blocked all the same). */
    int(OXEL_CALL* Close)(ModHandle* handle, const char* level);
    /* on != 0 keeps the game from opening the level; 0 lets it again. */
    int(OXEL_CALL* Block)(ModHandle* handle, const char* level, int on);
    int(OXEL_CALL* IsBlocked)(ModHandle* handle, const char* level);
    int(OXEL_CALL* CurrentPack)(ModHandle* handle);
    /* Code 2 for an index that names no pack. */
    int(OXEL_CALL* SetPack)(ModHandle* handle, int index);
    int(OXEL_CALL* PackCount)(ModHandle* handle);
    /* Has the game write "packs.sav" (with the player's own list); code 3 before the list is
     * up. */
    int(OXEL_CALL* WritePacks)(ModHandle* handle);
    /* As Close, for the open level at that index; code 1 when there is none. */
    int(OXEL_CALL* CloseOpenAt)(ModHandle* handle, int index);
    /* Renames the open level at that index (at most 255 characters); code 1 when there is
     * none or the text is empty. */
    int(OXEL_CALL* RenameOpenAt)(ModHandle* handle, int index, const char* text);

    /* Save slots: slot n is the game's "saves/save%03i.sav". */
    int(OXEL_CALL* SlotFinished)(ModHandle* handle, int slot);
    const char*(OXEL_CALL* SlotTitle)(ModHandle* handle, int slot);
    const char*(OXEL_CALL* SlotLevel)(ModHandle* handle, int slot);
    int(OXEL_CALL* SaveSlot)(ModHandle* handle, int slot, const char* title);
    int(OXEL_CALL* LoadSlot)(ModHandle* handle, int slot);
    int(OXEL_CALL* DeleteSlot)(ModHandle* handle, int slot);
    /* A handler id, 0 for a null handler (code 2). */
    int32_t(OXEL_CALL* OnSlotSave)(ModHandle* handle, SlotSaveFunction fn, void* user);
    int32_t(OXEL_CALL* OnSlotLoad)(ModHandle* handle, SlotLoadFunction fn, void* user);
    void(OXEL_CALL* DropSlotHandler)(ModHandle* handle, int32_t id);
    /* Inside a save handler only. */
    int(OXEL_CALL* WriteSlotData)(ModHandle* handle, const void* bytes, uint32_t length);
    /* Level changes: named values per level, kept in every save and put back by every slot
     * read; they outlive the mod's unload. */
    int(OXEL_CALL* RememberChange)(ModHandle* handle, const char* level, const char* name,
                                   int32_t value);
    int32_t(OXEL_CALL* GetChange)(ModHandle* handle, const char* level, const char* name,
                                  int32_t fallback);
    int(OXEL_CALL* HasChange)(ModHandle* handle, const char* level, const char* name);
    int(OXEL_CALL* DropChange)(ModHandle* handle, const char* level, const char* name);
    int32_t(OXEL_CALL* ChangeCount)(ModHandle* handle);
    int(OXEL_CALL* LevelChangeAt)(ModHandle* handle, int index, LevelChangeRecord* out);
    /* A slot's room records, read and written in place while the level it was saved in is
     * loaded. */
    int(OXEL_CALL* GetSlotRoomThing)(ModHandle* handle, int slot, int room, int record,
                                     RoomThingRecord* out);
    int(OXEL_CALL* SetSlotRoomThing)(ModHandle* handle, int slot, int room, int record,
                                     const RoomThingRecord* in);
    int(OXEL_CALL* GetSlotRoomMemory)(ModHandle* handle, int slot, int room,
                                      RoomMemoryRecord* out);
    int(OXEL_CALL* SetSlotRoomMemory)(ModHandle* handle, int slot, int room,
                                      const RoomMemoryRecord* in);

    /* keep != 0 keeps the level's open state now in the mod's kept settings (sealed when
     * sealed != 0), so it comes back at the next load; keep == 0 forgets it. */
    int(OXEL_CALL* Keep)(ModHandle* handle, const char* level, int keep, int sealed);
    int(OXEL_CALL* GetPack)(ModHandle* handle, int index, PackRecord* out);
    /* Makes the pack current and rebuilds the game's new-game menu from it; code 5 while that
     * menu is on show. */
    int(OXEL_CALL* LoadPackMenu)(ModHandle* handle, int index);
} ProgressInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(ProgressInterface) == 148, "ProgressInterface is 37 words");
OXEL_STATIC_ASSERT(offsetof(ProgressInterface, RenameOpenAt) == 52, "ProgressInterface layout");
OXEL_STATIC_ASSERT(offsetof(ProgressInterface, LevelChangeAt) == 116,
                   "ProgressInterface layout");
OXEL_STATIC_ASSERT(offsetof(ProgressInterface, SetSlotRoomMemory) == 132,
                   "ProgressInterface layout");
OXEL_STATIC_ASSERT(offsetof(ProgressInterface, LoadPackMenu) == 144, "ProgressInterface layout");
OXEL_STATIC_ASSERT(sizeof(PackRecord) == 20 && sizeof(LevelChangeRecord) == 16,
                   "progress records");
#endif

#endif /* OXEL_SAV_H */
