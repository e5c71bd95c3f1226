/* "launcher": the game's launcher dialog, which runs before the game's window exists; only
 * mods that declare "launcher" are loaded before it. A handler hears the dialog shown (0), a
 * command (1, data a LauncherCommand), the dialog closed (2) and its optional buttons hidden
 * (3); data is null for all but 1. Item operations answer 0 while the dialog is not open or
 * has no such item. Nothing here clears or sets the last error. */
#ifndef OXEL_LAUNCHER_H
#define OXEL_LAUNCHER_H

enum {
    OXEL_LAUNCHER_SHOWN = 0,
    OXEL_LAUNCHER_COMMAND = 1,
    OXEL_LAUNCHER_CLOSED = 2,
    OXEL_LAUNCHER_BUTTONS_HIDDEN = 3
};
typedef struct LauncherCommand {
    uint32_t first;   /* the command's two words, as the game got them */
    uint32_t second;
    uint32_t handled; /* 0; a handler sets it to answer the command instead of the game */
} LauncherCommand;
typedef void(OXEL_CALL* LauncherHandler)(int event, void* data, void* user);
typedef struct LauncherInterface {
    uint32_t size; /* 56 */
    /* A release id; 0 for a null fn. */
    uint32_t(OXEL_CALL* AddHandler)(ModHandle* handle, int event, LauncherHandler fn, void* user);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
    int(OXEL_CALL* IsOpen)(ModHandle* handle);
    /* The id of the game's item of that name; 0 when none. */
    int(OXEL_CALL* FindItemId)(ModHandle* handle, const char* name);
    int(OXEL_CALL* SetItemText)(ModHandle* handle, int item, const char* text);
    /* 1 with the item's text in buffer (cut to size - 1 bytes); 0 for a null buffer or a
     * size of 0 or less. */
    int(OXEL_CALL* GetItemText)(ModHandle* handle, int item, char* buffer, int size);
    int(OXEL_CALL* ShowItem)(ModHandle* handle, int item, int show);
    int(OXEL_CALL* EnableItem)(ModHandle* handle, int item, int enable);
    int(OXEL_CALL* SetTitle)(ModHandle* handle, const char* text);
    /* Dialog client coordinates; a 0 keeps that value. */
    int(OXEL_CALL* MoveItem)(ModHandle* handle, int item, int x, int y, int width, int height);
    /* A whole .bmp file of size bytes (uncompressed or bit fields); 1 when it replaced the
     * banner. */
    int(OXEL_CALL* SetBanner)(ModHandle* handle, const void* bitmapFile, uint32_t size);
    /* kind 1: the dialog's window while it is open; else null. */
    void*(OXEL_CALL* GetWindow)(ModHandle* handle, int kind);
    /* 1 after setting whether the game's own launcher run is skipped; 0 when this game build
     * does not let it be. */
    int(OXEL_CALL* SkipOwnRun)(ModHandle* handle, int skip);
} LauncherInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(LauncherInterface) == 56, "LauncherInterface is 14 words");
OXEL_STATIC_ASSERT(offsetof(LauncherInterface, SkipOwnRun) == 52, "LauncherInterface layout");
OXEL_STATIC_ASSERT(sizeof(LauncherCommand) == 12, "LauncherCommand layout");
#endif

#endif /* OXEL_LAUNCHER_H */
