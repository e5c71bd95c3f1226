/* The mod API as a mod author sees it: the OxelHost record a mod's OxelInit receives, the
 * records and codes shared by every interface table, and the mod's own entry points. Each
 * capability's table is declared in a header named after the capability (OxelWorld.h for
 * "world", OxelBoxMenu.h for "box_menu", ...), which this one includes: a mod includes only
 * this header. Plain C, usable from MSVC and mingw alike. Every offset here crosses into mods
 * that were built separately, so the layout is checked at compile time and never changes. */
#ifndef OXEL_HOST_H
#define OXEL_HOST_H

#include <stddef.h>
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

/* A field of a game record read or written by key through a table's GetProperty and
 * SetProperty. kind: 1 bool, 2 int, 3 floats, 4 text. */
enum { OXEL_VALUE_BOOL = 1, OXEL_VALUE_INT = 2, OXEL_VALUE_FLOATS = 3, OXEL_VALUE_TEXT = 4 };
typedef struct PropertyValue {
    uint32_t kind;
    uint32_t count;       /* the floats used, for kind 3 */
    int32_t intValue;     /* a bool is 0 or 1 here */
    float floats[4];
    const char* text;     /* zero-ended UTF-8, for kind 4 */
} PropertyValue;

/* What happened to the game's Direct3D 8 device, as device events report it. A mod reloads
 * what it made on the device at OXEL_DEVICE_CREATED, since each device is a new one. */
typedef enum DeviceEvent {
    OXEL_DEVICE_CREATED = 1,
    OXEL_DEVICE_LOST = 2,
    OXEL_DEVICE_RESET = 3,
    OXEL_DEVICE_RELEASED = 4
} DeviceEvent;

/* The textures capability's texture record, as every table hands it around: the address of
 * the game's own record, which mods never look inside. */
typedef struct GameTexture GameTexture;

/* Each header checks its records' layout where it is binding: in 32-bit builds (the native
 * benchmarks are 64-bit and share only the logic) by a compiler with static assertions. */
#if UINTPTR_MAX == 0xFFFFFFFFu && \
    (defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L))
#define OXEL_CHECK_LAYOUT 1
#ifdef __cplusplus
#define OXEL_STATIC_ASSERT static_assert
#else
#define OXEL_STATIC_ASSERT _Static_assert
#endif
#else
#define OXEL_CHECK_LAYOUT 0
#endif

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(FrameInfo) == 24, "FrameInfo layout");
OXEL_STATIC_ASSERT(offsetof(FrameInfo, frameTime) == 4, "FrameInfo layout");
OXEL_STATIC_ASSERT(offsetof(FrameInfo, totalTime) == 8, "FrameInfo layout");
OXEL_STATIC_ASSERT(offsetof(FrameInfo, frameNumber) == 16, "FrameInfo layout");
OXEL_STATIC_ASSERT(sizeof(PropertyValue) == 32, "PropertyValue layout");
OXEL_STATIC_ASSERT(offsetof(PropertyValue, count) == 4, "PropertyValue layout");
OXEL_STATIC_ASSERT(offsetof(PropertyValue, intValue) == 8, "PropertyValue layout");
OXEL_STATIC_ASSERT(offsetof(PropertyValue, floats) == 12, "PropertyValue layout");
OXEL_STATIC_ASSERT(offsetof(PropertyValue, text) == 28, "PropertyValue layout");
OXEL_STATIC_ASSERT(sizeof(ReleaseEntry) == 12, "ReleaseEntry layout");
OXEL_STATIC_ASSERT(sizeof(SizedRecord) == 4, "SizedRecord layout");
#endif

/* Each capability's interface table: a size word (0 while the capability is not installed)
 * followed by its operations, in the order of the capability list; the mods table last. */
#include "OxelLauncher.h"
#include "OxelObjectsMenu.h"
#include "OxelBoxMenu.h"
#include "OxelConsole.h"
#include "OxelRender.h"
#include "OxelWorld.h"
#include "OxelBonuses.h"
#include "OxelInventory.h"
#include "OxelHud.h"
#include "OxelMonsters.h"
#include "OxelMmd.h"
#include "OxelTextures.h"
#include "OxelSound.h"
#include "OxelPlayer.h"
#include "OxelCtrls.h"
#include "OxelCamera.h"
#include "OxelParticles.h"
#include "OxelFiles.h"
#include "OxelConfig.h"
#include "OxelScores.h"
#include "OxelSav.h"
#include "OxelInterop.h"
#include "OxelInput.h"
#include "OxelLevelEditor.h"
#include "OxelDemo.h"
#include "OxelSpriteFont.h"
#include "OxelStage.h"
#include "OxelUlk.h"
#include "OxelShader.h"
#include "OxelBlockExpression.h"
#include "OxelMods.h"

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

#if OXEL_CHECK_LAYOUT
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
#endif

/* The mod library's exports. OxelInit answers 0 on success, -1 on a failure of its own and
 * -2 when it needs a newer loader; OxelUpdate is optional. */
typedef int(OXEL_CALL* OxelInitFunction)(const OxelHost* host);
typedef void(OXEL_CALL* OxelUpdateFunction)(const FrameInfo* frame);
typedef void(OXEL_CALL* OxelShutdownFunction)(void);

#undef OXEL_CHECK_LAYOUT
#undef OXEL_STATIC_ASSERT

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OXEL_HOST_H */
