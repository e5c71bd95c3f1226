/* The mod API as a mod author sees it: the OxelHost record a mod's OxelInit receives, the
 * records and codes shared by every interface table, and the mod's own entry points.
 * Plain C, usable from MSVC and mingw alike. Every offset here crosses into mods that were
 * built separately, so the layout is checked at compile time and never changes. */
#ifndef OXEL_HOST_H
#define OXEL_HOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every operation of every table, the core operations and the mod's entry points use the C
 * calling convention: arguments on the stack, removed by the caller. */
#if defined(_MSC_VER)
#define OXEL_CALL __cdecl
#else
#define OXEL_CALL __attribute__((cdecl))
#endif

/* The handle a mod passes first to every operation: the address of the loader's record of
 * that mod. Mods never look inside it. */
typedef struct ModHandle ModHandle;

/* The API version this header describes. */
enum { OXEL_API_VERSION = 1 };

/* Log levels of OxelHost::Log; any other value is logged as INFO. */
enum { OXEL_LOG_INFO = 0, OXEL_LOG_WARN = 1, OXEL_LOG_ERROR = 2 };

/* The last-error codes. After each success of an operation that follows the convention the
 * code is OXEL_ERROR_NONE. */
typedef enum ApiError {
    OXEL_ERROR_NONE = 0,
    OXEL_ERROR_NOT_FOUND = 1,
    OXEL_ERROR_BAD_ARGUMENT = 2,
    OXEL_ERROR_NOT_AVAILABLE_NOW = 3, /* no game, no level, not up yet */
    OXEL_ERROR_NO_BLOCK_OR_MESH = 4,  /* models and meshes only */
    OXEL_ERROR_REFUSED = 5,           /* refused, held by another mod, or not taken by the game */
    OXEL_ERROR_NOT_IN_THIS_BUILD = 6  /* the game routine needed was not located or hooked */
} ApiError;

/* Every record a mod passes in or gets back starts with its size in bytes. A getter given a
 * size below 4 fills nothing; otherwise it copies the smaller of the two sizes and writes
 * that back into the size word. */
typedef struct SizedRecord {
    uint32_t size;
} SizedRecord;

/* A registration a mod holds: released by id through a table's Release operation, or at
 * unload, last registered first. */
typedef struct ReleaseEntry {
    uint32_t id;
    void(OXEL_CALL* function)(uint32_t argument);
    uint32_t argument;
} ReleaseEntry;

/* What OxelUpdate receives each frame; all mods of one frame get the same record. */
typedef struct FrameInfo {
    uint32_t size;        /* 24 */
    float frameTime;      /* the game's time of this tick */
    double totalTime;     /* running total of frame times, this frame included */
    uint64_t frameNumber; /* 0 for the first frame on which a FrameInfo is handed out */
} FrameInfo;

/* Each capability's interface table: a size word (0 while the capability is not installed)
 * followed by its operations. Their slots are declared with the capabilities. */
struct LauncherInterface;
struct MenuInterface;
struct MenuNavigationInterface;
struct BlockDocumentInterface;
struct ConsoleInterface;
struct RenderInterface;
struct WorldInterface;
struct DirectInterface;
struct ModsInterface;
struct InputInterface;
struct BonusesInterface;
struct InventoryInterface;
struct HudInterface;
struct MonstersInterface;
struct MmdInterface;
struct TexturesInterface;
struct SoundInterface;
struct PlayerInterface;
struct CtrlsInterface;
struct CameraInterface;
struct ParticlesInterface;
struct FilesInterface;
struct ConfigInterface;
struct ScoresInterface;
struct ProgressInterface;
struct LevelEditorInterface;
struct DemoInterface;
struct SpriteFontInterface;
struct StageInterface;
struct UlkInterface;
struct ShaderInterface;

/* The files capability: read any game file (served by a mod, overridden by an archive or
 * the game's own) and serve files of the mod's own, which the game then opens in place of
 * its copy. Paths are UTF-8; served paths are compared with backslashes as slashes and A to
 * Z lowered, nothing else (a leading "./" counts). A mod's served files go when it unloads. */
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

/* The record a mod's OxelInit receives: 44 words. A table entry is null when the capability
 * was not installed when the mod was loaded; it does not change while the mod is loaded. */
typedef struct OxelHost {
    uint32_t size;       /* 176 */
    uint32_t apiVersion; /* 1 */
    ModHandle* handle;

    void(OXEL_CALL* Log)(ModHandle* handle, int level, const char* text);
    const char*(OXEL_CALL* GetModId)(ModHandle* handle);
    const char*(OXEL_CALL* GetModVersion)(ModHandle* handle);
    const char*(OXEL_CALL* GetLoaderVersion)(void);
    const char*(OXEL_CALL* GetLoaderDirectory)(void); /* UTF-8 */
    void*(OXEL_CALL* GetHostModule)(void);
    int(OXEL_CALL* GetApiVersion)(void);

    const struct LauncherInterface* launcher;
    const struct MenuInterface* objectsMenu;
    const struct MenuNavigationInterface* boxMenu;
    const struct BlockDocumentInterface* blockDocuments; /* always given */
    const struct ConsoleInterface* console;
    const struct RenderInterface* render;
    const struct WorldInterface* world;
    const struct DirectInterface* interop; /* only to a mod that declares "interop" */
    const struct ModsInterface* mods;      /* always given */
    const struct InputInterface* input;
    const struct BonusesInterface* bonuses;
    const struct InventoryInterface* inventory;
    const struct HudInterface* hud;
    const struct MonstersInterface* monsters;
    const struct MmdInterface* mmd;
    const struct TexturesInterface* textures;

    const char*(OXEL_CALL* GetLastErrorText)(ModHandle* handle);
    int(OXEL_CALL* GetLastErrorCode)(ModHandle* handle);

    const struct SoundInterface* sound;
    const struct PlayerInterface* player;
    const struct CtrlsInterface* ctrls;
    const struct CameraInterface* camera;
    const struct ParticlesInterface* particles;
    const struct FilesInterface* files;
    const struct ConfigInterface* config;
    const struct ScoresInterface* scores;
    const struct ProgressInterface* progress; /* "sav" */
    const struct LevelEditorInterface* levelEditor;
    const struct DemoInterface* demo;
    const struct SpriteFontInterface* spriteFont;
    const struct StageInterface* stage;
    const struct UlkInterface* ulk;

    void(OXEL_CALL* Fatal)(ModHandle* handle, const char* text);

    /* Always given; its size word tells whether the capability is installed. */
    const struct ShaderInterface* shader;
} OxelHost;

/* The mod library's exports. OxelInit answers 0 on success, -1 on a failure of its own and
 * -2 when it needs a newer loader; OxelUpdate is optional. */
typedef int(OXEL_CALL* OxelInitFunction)(const OxelHost* host);
typedef void(OXEL_CALL* OxelUpdateFunction)(const FrameInfo* frame);
typedef void(OXEL_CALL* OxelShutdownFunction)(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The layout is checked where it is binding: in 32-bit builds (the native benchmarks are
 * 64-bit and share only the logic). */
#if UINTPTR_MAX == 0xFFFFFFFFu && \
    (defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L))
#ifdef __cplusplus
#include <cstddef>
#define OXEL_STATIC_ASSERT static_assert
#else
#include <stddef.h>
#define OXEL_STATIC_ASSERT _Static_assert
#endif
OXEL_STATIC_ASSERT(sizeof(OxelHost) == 176, "OxelHost is 44 words");
OXEL_STATIC_ASSERT(offsetof(OxelHost, Log) == 12, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, launcher) == 40, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, blockDocuments) == 52, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, interop) == 68, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, mods) == 72, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, textures) == 100, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, GetLastErrorText) == 104, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, GetLastErrorCode) == 108, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, sound) == 112, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, progress) == 144, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, ulk) == 164, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, Fatal) == 168, "OxelHost layout");
OXEL_STATIC_ASSERT(offsetof(OxelHost, shader) == 172, "OxelHost layout");
OXEL_STATIC_ASSERT(sizeof(FrameInfo) == 24, "FrameInfo layout");
OXEL_STATIC_ASSERT(offsetof(FrameInfo, frameTime) == 4, "FrameInfo layout");
OXEL_STATIC_ASSERT(offsetof(FrameInfo, totalTime) == 8, "FrameInfo layout");
OXEL_STATIC_ASSERT(offsetof(FrameInfo, frameNumber) == 16, "FrameInfo layout");
OXEL_STATIC_ASSERT(sizeof(ReleaseEntry) == 12, "ReleaseEntry layout");
OXEL_STATIC_ASSERT(sizeof(SizedRecord) == 4, "SizedRecord layout");
OXEL_STATIC_ASSERT(sizeof(FilesInterface) == 24, "FilesInterface layout");
#undef OXEL_STATIC_ASSERT
#endif

#endif /* OXEL_HOST_H */
