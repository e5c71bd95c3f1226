/* "input": keys 0 to 255 are virtual keys, 256 to 263 mouse buttons. The cursor is on the
 * 640 x 480 virtual screen with y counted downward from the top. A key out of range answers
 * 0. A mod's presses, holds and changed bindings end when it unloads, and the player's
 * bindings come back (the game's config file always gets the player's). None of these
 * operations touches the last error. */
#ifndef OXEL_INPUT_H
#define OXEL_INPUT_H

enum {
    OXEL_BINDING_NONE = 0,
    OXEL_BINDING_CVAR = 1,
    OXEL_BINDING_COMMAND = 2
};
typedef struct BindingInfo {
    uint32_t size;             /* 28; left as the caller wrote it */
    const char* keyName;
    uint32_t isMouseButton;
    int32_t kind;              /* OXEL_BINDING_* */
    const char* target;        /* the variable or command, null when none */
    uint32_t flag;
    uint32_t argumentCount;    /* command bindings */
} BindingInfo;
typedef struct InputInterface {
    uint32_t size; /* 88 */
    int(OXEL_CALL* IsDown)(ModHandle* handle, int key);
    int(OXEL_CALL* WasPressed)(ModHandle* handle, int key);
    int(OXEL_CALL* WasReleased)(ModHandle* handle, int key);
    /* Null pointers are skipped. */
    void(OXEL_CALL* GetCursor)(ModHandle* handle, float* x, float* y);
    void(OXEL_CALL* SetCursor)(ModHandle* handle, float x, float y);
    int(OXEL_CALL* GetStateFlagA)(ModHandle* handle);
    int(OXEL_CALL* IsReadingKeyboard)(ModHandle* handle);
    /* Wheel notches of the last frame, forward positive. */
    int(OXEL_CALL* GetWheel)(ModHandle* handle);
    int(OXEL_CALL* KeyCount)(ModHandle* handle); /* 264 */
    /* 1 after copying min(info->size, 28) bytes (the size word keeps the caller's value); 1
     * with nothing changed for a size word below 4; 0 for no record. */
    int(OXEL_CALL* GetBinding)(ModHandle* handle, int key, BindingInfo* info);
    /* The key named so, any case; -1 for none. */
    int(OXEL_CALL* FindKey)(ModHandle* handle, const char* name);
    const char*(OXEL_CALL* GetCommandArg)(ModHandle* handle, int key, int index);
    /* The command must be one of the game's console; args may be null. 0 leaves the key
     * unbound. */
    int(OXEL_CALL* BindCommand)(ModHandle* handle, int key, const char* command, int count,
                                const char** args, int flag);
    int(OXEL_CALL* BindCvar)(ModHandle* handle, int key, const char* cvar, int flag);
    int(OXEL_CALL* Unbind)(ModHandle* handle, int key);
    int(OXEL_CALL* GetStateFlagB)(ModHandle* handle);
    /* keep != 0: the key's binding comes back at the mod's next load (sealed: only on this
     * machine); keep == 0: no longer. */
    int(OXEL_CALL* Keep)(ModHandle* handle, int key, int keep, int sealed);
    /* Keys 0 to 254, on the player's behalf: a press is seen by one poll of the game; a
     * hold lasts until released (on = 0, whoever holds it), and a swallowing hold keeps the
     * player's other keys and clicks from the game. */
    int(OXEL_CALL* Press)(ModHandle* handle, int key);
    int(OXEL_CALL* Hold)(ModHandle* handle, int key, int on, int swallow);
    int(OXEL_CALL* IsHeld)(ModHandle* handle, int key);
    /* mode < 0: the game decides; 0 hidden; 1 shown. */
    int(OXEL_CALL* ShowSystemCursor)(ModHandle* handle, int mode);
} InputInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(BindingInfo) == 28, "BindingInfo is 7 words");
OXEL_STATIC_ASSERT(offsetof(BindingInfo, argumentCount) == 24, "BindingInfo layout");
OXEL_STATIC_ASSERT(sizeof(InputInterface) == 88, "InputInterface is 22 words");
OXEL_STATIC_ASSERT(offsetof(InputInterface, GetBinding) == 40, "InputInterface layout");
OXEL_STATIC_ASSERT(offsetof(InputInterface, GetStateFlagB) == 64, "InputInterface layout");
OXEL_STATIC_ASSERT(offsetof(InputInterface, ShowSystemCursor) == 84, "InputInterface layout");
#endif

#endif /* OXEL_INPUT_H */
