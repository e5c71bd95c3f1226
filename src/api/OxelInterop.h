/* "interop": raw access to the game, given only to a mod that declares "interop". Nothing
 * here clears or sets the last error. Every address, buffer and pattern is checked before it
 * is used: a range that is not committed, accessible memory is refused, never touched. */
#ifndef OXEL_INTEROP_H
#define OXEL_INTEROP_H

enum {
    OXEL_PATTERN_FOUND = 0,     /* exactly one match, its address written */
    OXEL_PATTERN_BAD = 1,       /* bad argument or malformed pattern */
    OXEL_PATTERN_NO_MATCH = 2,
    OXEL_PATTERN_AMBIGUOUS = 3  /* more than one match */
};
typedef struct DirectInterface {
    uint32_t size; /* 32 */
    /* The game's module handle, and the SizeOfImage of its PE headers. */
    void*(OXEL_CALL* GetGameModule)(ModHandle* handle);
    uint32_t(OXEL_CALL* GetGameImageSize)(ModHandle* handle);
    /* Searches the game's code for a pattern such as "8B 44 24 ?? 83"; the first byte may
     * not be a wildcard. Answers an OXEL_PATTERN_ code. */
    int(OXEL_CALL* FindPattern)(ModHandle* handle, const char* pattern, void** address);
    /* 1 after copying count bytes; 0, copying nothing, when a range is refused. */
    int(OXEL_CALL* Read)(ModHandle* handle, const void* address, void* destination,
                         uint32_t count);
    /* 1 after writing count bytes, whatever the page's protection (code included); 0 when
     * refused. Game image bytes a mod writes are put back when it unloads. */
    int(OXEL_CALL* Write)(ModHandle* handle, void* address, const void* source, uint32_t count);
    /* Detours the routine at address when its first length bytes (5 to 16, whole
     * instructions that do not depend on their address) equal prologue; the routine as it was
     * is then reached through *trampoline. Answers a release id, 0 when refused. The hook is
     * removed by Release or when the mod unloads. */
    uint32_t(OXEL_CALL* Hook)(ModHandle* handle, void* address, const void* detour,
                              const uint8_t* prologue, uint32_t length, void** trampoline);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
} DirectInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(DirectInterface) == 32, "DirectInterface is 8 words");
#endif

#endif /* OXEL_INTEROP_H */
