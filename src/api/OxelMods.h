/* The mods table (always given): every installed mod by its index in load order, and its
 * switch. SetModEnabled only writes the switch, which enabled.cfg keeps for the next start;
 * QueueModReload makes a mod's switch take effect on the next frame (a mod switched on is
 * loaded, one switched off unloaded, the file overrides rebuilt), except for a mod with a
 * library that declares "launcher", which takes a restart. A bad index answers 0 or "". Texts
 * stay valid while the mod list is unchanged. None of these operations touches the last
 * error. */
#ifndef OXEL_MODS_H
#define OXEL_MODS_H

typedef struct ModInfo {
    uint32_t size; /* 52 */
    const char* id;
    const char* name;
    const char* version;
    const char* author;
    const char* description;
    const char* archiveName;     /* the .oxel file's name */
    int32_t apiVersion;
    const char* iconPath;        /* the icon extracted into the cache, "" when none */
    int32_t switchedOn;
    int32_t inEffect;            /* loaded now (a files-only mod: its files are served) */
    int32_t launcherPending;     /* declares "launcher" and its switch waits for a restart */
    int32_t capabilityCount;
} ModInfo;
typedef struct ModsInterface {
    uint32_t size; /* 32 */
    int(OXEL_CALL* GetModCount)(ModHandle* handle);
    /* 1 after copying min(info->size, 52) bytes; 0 for no record or a size word below 4. */
    int(OXEL_CALL* GetModInfo)(ModHandle* handle, int index, ModInfo* info);
    const char*(OXEL_CALL* GetModCapability)(ModHandle* handle, int index, int capability);
    /* Why the mod's last load failed, "" when it did not. */
    const char*(OXEL_CALL* GetModFailure)(ModHandle* handle, int index);
    /* 1 when the switch changed; queues nothing. */
    int(OXEL_CALL* SetModEnabled)(ModHandle* handle, int index, int on);
    int(OXEL_CALL* AnyModPending)(ModHandle* handle);
    /* 1 when queued for the next frame. */
    int(OXEL_CALL* QueueModReload)(ModHandle* handle, int index);
} ModsInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(ModInfo) == 52, "ModInfo is 13 words");
OXEL_STATIC_ASSERT(offsetof(ModInfo, iconPath) == 32, "ModInfo layout");
OXEL_STATIC_ASSERT(offsetof(ModInfo, capabilityCount) == 48, "ModInfo layout");
OXEL_STATIC_ASSERT(sizeof(ModsInterface) == 32, "ModsInterface is 8 words");
OXEL_STATIC_ASSERT(offsetof(ModsInterface, QueueModReload) == 28, "ModsInterface layout");
#endif

#endif /* OXEL_MODS_H */
