/* "config": the game's console variables. A mod's first change of a variable takes the
 * player's value aside, so the game's config file keeps the player's values and the
 * player's value comes back when the mod unloads. Names are looked up in the game's
 * console, which must exist. Every operation clears the last error first. */
#ifndef OXEL_CONFIG_H
#define OXEL_CONFIG_H

typedef struct CvarInfo {
    uint32_t size;             /* 24 */
    const char* name;
    const char* stringValue;   /* "" for none */
    const char* secondText;    /* handed on as the game holds it, "" for none */
    float floatValue;
    uint32_t flags;            /* handed on as the game holds it */
} CvarInfo;
typedef struct ConfigInterface {
    uint32_t size; /* 48 */
    int(OXEL_CALL* Has)(ModHandle* handle, const char* name);
    /* 1 after copying min(info->size, 24) bytes; 0 with nothing filled for a size word
     * below 4. */
    int(OXEL_CALL* Get)(ModHandle* handle, const char* name, CvarInfo* info);
    const char*(OXEL_CALL* GetString)(ModHandle* handle, const char* name,
                                      const char* fallback);
    float(OXEL_CALL* GetFloat)(ModHandle* handle, const char* name, float fallback);
    /* The variable must exist (Add it first); a null value sets "". */
    int(OXEL_CALL* SetString)(ModHandle* handle, const char* name, const char* value);
    int(OXEL_CALL* SetFloat)(ModHandle* handle, const char* name, float value);
    /* The game's own add; the mod's kept value, when it has one, is the starting value. */
    int(OXEL_CALL* Add)(ModHandle* handle, const char* name, const char* defaultValue,
                        uint32_t flags);
    int(OXEL_CALL* Count)(ModHandle* handle);
    /* "" past the end. */
    const char*(OXEL_CALL* NameOf)(ModHandle* handle, int index);
    /* The game writes its config file; arg goes to the game as it is. */
    int(OXEL_CALL* Write)(ModHandle* handle, uint32_t arg);
    /* keep != 0: the variable's value comes back at the mod's next load (sealed: only on this
     * machine); keep == 0: no longer. */
    int(OXEL_CALL* Keep)(ModHandle* handle, const char* name, int keep, int sealed);
} ConfigInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(CvarInfo) == 24, "CvarInfo is 6 words");
OXEL_STATIC_ASSERT(offsetof(CvarInfo, floatValue) == 16, "CvarInfo layout");
OXEL_STATIC_ASSERT(sizeof(ConfigInterface) == 48, "ConfigInterface is 12 words");
OXEL_STATIC_ASSERT(offsetof(ConfigInterface, Write) == 40, "ConfigInterface layout");
OXEL_STATIC_ASSERT(offsetof(ConfigInterface, Keep) == 44, "ConfigInterface layout");
#endif

#endif /* OXEL_CONFIG_H */
