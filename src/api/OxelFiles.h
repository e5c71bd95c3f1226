/* The files capability: read any game file (served by a mod, overridden by an archive or
 * the game's own) and serve files of the mod's own, which the game then opens in place of
 * its copy. Paths are UTF-8; served paths are compared with backslashes as slashes and A to
 * Z lowered, nothing else (a leading "./" counts). A mod's served files go when it unloads. */
#ifndef OXEL_FILES_H
#define OXEL_FILES_H

typedef struct FilesInterface {
    uint32_t size; /* 24 */
    /* The file's length, copying min(bufferSize, length) bytes when buffer is given and
     * bufferSize is above 0; 0 on failure. */
    int(OXEL_CALL* Read)(ModHandle* handle, const char* path, void* buffer, int bufferSize);
    /* 1 when served or updated; null bytes or a size of 0 or less unserves. */
    int(OXEL_CALL* Serve)(ModHandle* handle, const char* path, const void* bytes, int size);
    /* 1 when this mod's entry for the path was removed. */
    int(OXEL_CALL* Unserve)(ModHandle* handle, const char* path);
    int(OXEL_CALL* CountServed)(ModHandle* handle);
    /* The index-th path this mod serves, "" out of range; valid until the list changes. */
    const char*(OXEL_CALL* GetServed)(ModHandle* handle, int index);
} FilesInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(FilesInterface) == 24, "FilesInterface layout");
#endif

#endif /* OXEL_FILES_H */
