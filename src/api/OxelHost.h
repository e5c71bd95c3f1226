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

/* The objects_menu capability: the elements of the game's script menus. A mod hears when a
 * menu is loaded (event 0, data the address of a word holding the menu's name) and when an
 * element is clicked (event 1, data a MenuClick), finds and enumerates a menu's elements,
 * reads and writes their fields by key ("name" or "name[index]" for the records of an
 * array), builds new elements from a fragment of menu script and edits table elements. An
 * element is accepted only while the loader knows it from the menus it collected. A
 * subscriber that faults is dropped from every menu event. None of these operations touches
 * the last error. */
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
/* Menu navigation (capability "box_menu"): menus added to the game's menu manager, empty or
 * built by the game from a menu script (read as the game reads its files, so a mod's files/
 * tree or served files can hold it), and steps through the menus. A step asked for while a
 * menu or box is up is handed to the game the next time it takes that menu's click result
 * and is dropped after 500 ms; asked for from a menu click callback it becomes that click's
 * result. A registered menu is retired (disabled and taken out of the manager) when the mod
 * unloads. Names are cut to 63 characters. None of these operations touches the last error. */
typedef struct MenuNavigationInterface {
    uint32_t size; /* 40 */
    /* 1 when an empty menu of that name was added. */
    int(OXEL_CALL* RegisterMenu)(ModHandle* handle, const char* name);
    /* 1 when the game built and registered the menu from the script. */
    int(OXEL_CALL* RegisterMenuFromScript)(ModHandle* handle, const char* name,
                                           const char* scriptPath);
    int(OXEL_CALL* MenuExists)(ModHandle* handle, const char* name);
    /* The names on show, "" for none. */
    const char*(OXEL_CALL* CurrentMenuName)(ModHandle* handle);
    const char*(OXEL_CALL* CurrentBoxName)(ModHandle* handle);
    /* 1 when the menu exists (entered now or pending); 0 otherwise. */
    int(OXEL_CALL* EnterMenu)(ModHandle* handle, const char* name);
    void(OXEL_CALL* Back)(ModHandle* handle);
    /* 1 when the box exists (shown now or pending); 0 otherwise. */
    int(OXEL_CALL* ShowBox)(ModHandle* handle, const char* name);
    /* Closes every menu and box at once. */
    void(OXEL_CALL* CloseAll)(ModHandle* handle);
} MenuNavigationInterface;

/* The console capability: print to the game's console, add commands its command line runs,
 * run lines and open, close and fill its input line. A command is the game's from the moment
 * its console exists; one added before then waits and is handed over then. A name is 1 to 63
 * bytes of UTF-8 without control characters; a later add of a name by any mod takes it over;
 * a name the game answers to already is refused by the game (the log says so once) and its
 * own command keeps running. A mod's commands go when it unloads. A line that would set
 * com_time_scale to 0 sets 0.0001 instead. None of these operations touches the last
 * error. */
typedef void(OXEL_CALL* OxelCommandFunction)(int argc, char** argv, void* user);
typedef struct ConsoleInterface {
    uint32_t size; /* 32 */
    /* kind goes to the game as it is. */
    void(OXEL_CALL* Print)(ModHandle* handle, int kind, const char* text);
    /* 1 when stored; 0 for a bad name, a null fn, or a console the loader cannot register
     * with. argv[0] is the command's name. */
    int(OXEL_CALL* AddCommand)(ModHandle* handle, const char* name, OxelCommandFunction fn,
                               void* user);
    /* Typing the name afterwards only says that the command is gone. */
    void(OXEL_CALL* RemoveCommand)(ModHandle* handle, const char* name);
    void(OXEL_CALL* Execute)(ModHandle* handle, const char* line);
    int(OXEL_CALL* IsOpen)(ModHandle* handle);
    void(OXEL_CALL* SetOpen)(ModHandle* handle, int open);
    /* At most 255 characters are kept. */
    void(OXEL_CALL* SetInputLine)(ModHandle* handle, const char* text);
} ConsoleInterface;

/* Block documents (capability "block_expression", always given): trees of named blocks with
 * typed keys, built through these operations or parsed from the block syntax of the game's
 * script files ("$name values" or "$name { items }", "//" and slash-star comments). Each mod has
 * its own documents, which no other mod can reach and which are freed when it unloads; a node
 * from anywhere else counts as absent. A root can be bound to any pointer-sized key. The
 * texts answered stay valid until that key, node or document changes. None of these
 * operations touches the last error. */
typedef struct BlockNode BlockNode;
typedef struct BlockDocumentInterface {
    uint32_t size; /* 72 */
    /* A new root named so (null = ""). */
    BlockNode*(OXEL_CALL* Create)(ModHandle* handle, const char* name);
    /* A new root named "" holding the parsed text; null for a null or unreadable text, or one
     * past the loader's bounds (the log says which). */
    BlockNode*(OXEL_CALL* Parse)(ModHandle* handle, const char* text);
    /* Destroys a root with its descendants and bindings; any other node is left alone. */
    void(OXEL_CALL* Destroy)(ModHandle* handle, BlockNode* node);
    /* The root bound to key, made (named "") and bound when there is none; null for null. */
    BlockNode*(OXEL_CALL* NodeFor)(ModHandle* handle, const void* key);
    BlockNode*(OXEL_CALL* FindNodeFor)(ModHandle* handle, const void* key);
    void(OXEL_CALL* DropNodeFor)(ModHandle* handle, const void* key);
    /* The first child named so, appended when there is none; null for a null name. */
    BlockNode*(OXEL_CALL* Child)(ModHandle* handle, BlockNode* node, const char* name);
    int(OXEL_CALL* ChildCount)(ModHandle* handle, BlockNode* node);
    BlockNode*(OXEL_CALL* ChildAt)(ModHandle* handle, BlockNode* node, int index);
    const char*(OXEL_CALL* Name)(ModHandle* handle, BlockNode* node);
    /* 1 with the first key of that name copied out (a text points into the document). */
    int(OXEL_CALL* GetValue)(ModHandle* handle, BlockNode* node, const char* key,
                             PropertyValue* out);
    /* 1: the first key of that name (appended when absent) takes the value; a text is
     * copied. */
    int(OXEL_CALL* SetValue)(ModHandle* handle, BlockNode* node, const char* key,
                             const PropertyValue* value);
    int(OXEL_CALL* HasKey)(ModHandle* handle, BlockNode* node, const char* key);
    int(OXEL_CALL* KeyCount)(ModHandle* handle, BlockNode* node);
    const char*(OXEL_CALL* KeyAt)(ModHandle* handle, BlockNode* node, int index);
    void(OXEL_CALL* RemoveKey)(ModHandle* handle, BlockNode* node, const char* key);
    /* A new root named by the path holding the parsed file, read through the files table;
     * null without that table, for an empty or absent file, or for one past the loader's
     * bounds (the log says which). */
    BlockNode*(OXEL_CALL* Load)(ModHandle* handle, const char* path);
} BlockDocumentInterface;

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

/* "interop": raw access to the game, given only to a mod that declares "interop". Nothing
 * here clears or sets the last error. Every address, buffer and pattern is checked before it
 * is used: a range that is not committed, accessible memory is refused, never touched. */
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

/* "launcher": the game's launcher dialog, which runs before the game's window exists; only
 * mods that declare "launcher" are loaded before it. A handler hears the dialog shown (0), a
 * command (1, data a LauncherCommand), the dialog closed (2) and its optional buttons hidden
 * (3); data is null for all but 1. Item operations answer 0 while the dialog is not open or
 * has no such item. Nothing here clears or sets the last error. */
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
/* "render": the game's frame and 2-D drawing on a 640 x 480 virtual screen scaled to the
 * back buffer. x runs to the right from 0; for the text, rectangle and quad operations y runs
 * upward from the bottom edge, for DrawSprites downward from the top. Colours are D3DCOLOR
 * ARGB words. Registrations answer an id from one counter for every list and every mod (0 when
 * refused) and go when the mod unloads. Nothing here clears or sets the last error. */
struct GameTexture; /* the textures capability's texture record, as mods hold it */
typedef void(OXEL_CALL* OxelFrameCallback)(const FrameInfo* frame, void* user);
/* phase: 1 before the element's draw, 2 after it. */
typedef void(OXEL_CALL* OxelElementDrawCallback)(void* element, int phase, void* user);
/* colour R, G, B, A from 0 to 1 and size, both changeable in place; element is null for the
 * game's plain colour draws. */
typedef void(OXEL_CALL* OxelElementColourCallback)(void* element, float* colour, float* size,
                                                   void* user);
/* Non-zero hides the game's own decorations of that menu. */
typedef int(OXEL_CALL* OxelDecorationsCallback)(const char* menuName, void* user);
typedef void(OXEL_CALL* OxelDeviceCallback)(DeviceEvent event, void* device, void* user);

/* Element-draw flags. */
enum { OXEL_ELEMENT_BEFORE = 1, OXEL_ELEMENT_AFTER = 2, OXEL_ELEMENT_SUPPRESS = 4 };

/* One sprite of DrawSprites: its top-left corner and extents in virtual pixels (y downward),
 * turned by angle radians about its centre; texture coordinates of the top-left and the
 * bottom-right corner; colour used unchanged. */
typedef struct SpriteItem {
    float x, y, width, height;
    float angle;
    float ua, va, ub, vb;
    uint32_t colour;
} SpriteItem;

typedef struct RenderInterface {
    uint32_t size; /* 92 */
    /* The game's IDirect3DDevice8; null without a renderer or while the device is lost. */
    void*(OXEL_CALL* GetDevice)(ModHandle* handle);
    /* The back buffer's size into the pointers that are not null. */
    void(OXEL_CALL* GetScreenSize)(ModHandle* handle, int* width, int* height);
    /* Runs before each present, while the device is not lost. */
    uint32_t(OXEL_CALL* AddFrameCallback)(ModHandle* handle, OxelFrameCallback fn, void* user);
    /* Removes this mod's frame or frame-begin callback with that id. */
    void(OXEL_CALL* RemoveFrameCallback)(ModHandle* handle, uint32_t id);
    /* Runs once the game has begun a frame; the frame number is the one the frame's end sees. */
    uint32_t(OXEL_CALL* AddFrameBeginCallback)(ModHandle* handle, OxelFrameCallback fn,
                                               void* user);
    /* filter: the element's id text, or null or "" for every element; flags OXEL_ELEMENT_. */
    uint32_t(OXEL_CALL* AddElementDrawCallback)(ModHandle* handle, const char* filter,
                                                uint32_t flags, OxelElementDrawCallback fn,
                                                void* user);
    void(OXEL_CALL* RemoveElementDrawCallback)(ModHandle* handle, uint32_t id);
    uint32_t(OXEL_CALL* AddElementColourCallback)(ModHandle* handle, const char* filter,
                                                  OxelElementColourCallback fn, void* user);
    void(OXEL_CALL* RemoveElementColourCallback)(ModHandle* handle, uint32_t id);
    uint32_t(OXEL_CALL* AddDecorationsCallback)(ModHandle* handle, OxelDecorationsCallback fn,
                                                void* user);
    void(OXEL_CALL* RemoveDecorationsCallback)(ModHandle* handle, uint32_t id);
    /* The game's font of that name, or null. */
    void*(OXEL_CALL* FindFont)(ModHandle* handle, const char* name);
    /* font null: the game's default font. (x, y) is where the text starts. */
    void(OXEL_CALL* DrawText)(ModHandle* handle, void* font, float x, float y, const char* text,
                              float size, uint32_t colour);
    /* (x, y) is the rectangle's bottom-left corner. */
    void(OXEL_CALL* DrawTexturedRect)(ModHandle* handle, struct GameTexture* texture, float x,
                                      float y, float width, float height, uint32_t colour);
    void(OXEL_CALL* FillRect)(ModHandle* handle, float x, float y, float width, float height,
                              uint32_t colour);
    void(OXEL_CALL* DrawTextEx)(ModHandle* handle, void* font, float x, float y,
                                const char* text, float size, uint32_t colour, uint32_t flags);
    uint32_t(OXEL_CALL* AddDeviceCallback)(ModHandle* handle, OxelDeviceCallback fn, void* user);
    /* Removes this mod's registration with that id from whichever list holds it. */
    void(OXEL_CALL* RemoveCallback)(ModHandle* handle, uint32_t id);
    uint32_t(OXEL_CALL* GetDeviceIncarnation)(ModHandle* handle);
    void(OXEL_CALL* DrawQuad)(ModHandle* handle, struct GameTexture* texture, float x, float y,
                              float width, float height, float ua, float va, float ub, float vb,
                              uint32_t colour);
    void*(OXEL_CALL* GetWindow)(ModHandle* handle);
    /* count when drawn, else 0; texture null draws untextured sprites. */
    int(OXEL_CALL* DrawSprites)(ModHandle* handle, struct GameTexture* texture,
                                const SpriteItem* items, int count);
} RenderInterface;

/* Textures ("textures"): the game's textures, each handed around as the address of the
 * game's own record, which mods never look inside. Every texture a mod passes in is checked
 * against the game's list first; a released or foreign address counts as no texture. Pixels
 * are width x height x 4 bytes R, G, B, A, rows from the top, sides 1 to 4096. What a mod
 * loads or makes is given back, and every texture it changed gets its pixels back, when it
 * unloads. Only Save sets error codes; the other operations answer 0 or null on failure. */
typedef struct GameTexture GameTexture;
typedef struct TextureInfo {
    uint32_t size;          /* 32 */
    const char* fileName;   /* "" for a texture made from pixels */
    int32_t width;
    int32_t height;
    int32_t creationFlag;   /* 1 when made with a non-zero flag */
    int32_t keepAlpha;
    int32_t madeFromPixels; /* made or changed by a mod */
    int32_t references;
} TextureInfo;
typedef struct TexturesInterface {
    uint32_t size; /* 64 */
    /* Textures in the game's list (at most 16384), and the one at a position of it. */
    int(OXEL_CALL* Count)(ModHandle* handle);
    GameTexture*(OXEL_CALL* GetAt)(ModHandle* handle, int index);
    /* The first texture read from a file of that name (slashes either way, any case). */
    GameTexture*(OXEL_CALL* Find)(ModHandle* handle, const char* name);
    int(OXEL_CALL* GetInfo)(ModHandle* handle, GameTexture* texture, TextureInfo* info);
    int(OXEL_CALL* IsValid)(ModHandle* handle, GameTexture* texture);
    /* The game's own load of a texture file; a and b go to the game as they are. */
    GameTexture*(OXEL_CALL* Load)(ModHandle* handle, const char* path, uint32_t a, uint32_t b);
    /* 1 when one of this mod's loads of the texture was given back. */
    int(OXEL_CALL* Release)(ModHandle* handle, GameTexture* texture);
    GameTexture*(OXEL_CALL* Create)(ModHandle* handle, int width, int height,
                                    const uint8_t* rgba, int flag, int keepAlpha);
    int(OXEL_CALL* SetPixels)(ModHandle* handle, GameTexture* texture, int width, int height,
                              const uint8_t* rgba);
    /* The texture answers the game's requests for a file name; null slots when the loader
     * could not hook the game's texture loading. */
    int(OXEL_CALL* StandIn)(ModHandle* handle, const char* path, GameTexture* texture);
    int(OXEL_CALL* StopStandIn)(ModHandle* handle, const char* path);
    /* The bytes copied (at most length), or the size needed when buffer is null; 0 for a
     * texture whose pixels are only on the card. */
    int(OXEL_CALL* GetPixels)(ModHandle* handle, GameTexture* texture, void* buffer,
                              int length);
    /* The texture when it is one of the game's now, else null. */
    GameTexture*(OXEL_CALL* Resolve)(ModHandle* handle, GameTexture* texture);
    GameTexture*(OXEL_CALL* Resolve2)(ModHandle* handle, GameTexture* texture);
    /* Writes the pixels of a texture made from pixels to an image file, PNG unless the path
     * ends in .bmp, .jpg, .jpeg, .tif or .tiff; a relative path is taken from the loader's
     * folder. A file already there is replaced only once the new one is complete. 1, or 0
     * with code 2 (no texture or path) or 5 (no pixels here, or not written). */
    int(OXEL_CALL* Save)(ModHandle* handle, GameTexture* texture, const char* path);
} TexturesInterface;

/* "sprite_font": text in the game's own font engine, with the game's named fonts or with
 * fonts a mod cuts from its textures, queued and drawn once a frame on the 640 x 480 virtual
 * screen (x to the right, y upward from the bottom; (x, y) is the text's bottom-left).
 * Every operation clears the last error. A mod changes only its own fonts (not wrappers of
 * game fonts); any mod may draw with any font. A text queued on a font goes with the font.
 * DrawOver makes one of the game's named fonts draw with a font of a mod; it is undone when
 * that font goes, when the mod that began it stops or unloads, and at shutdown. */
enum { OXEL_ALIGN_LEFT = 0, OXEL_ALIGN_CENTRE = 1, OXEL_ALIGN_RIGHT = 2 };
typedef struct SpriteFontInterface {
    uint32_t size; /* 56 */
    /* The id of a new empty font of this mod's, 0 on failure. */
    int(OXEL_CALL* CreateFont)(ModHandle* handle, const char* name);
    int(OXEL_CALL* DestroyFont)(ModHandle* handle, int id);
    /* A font that draws with the game's font of that name (null or "": the default font);
     * the same id for the same game font. */
    int(OXEL_CALL* UseGameFont)(ModHandle* handle, const char* name);
    /* Character c (0 to 255) cut from the texture's pixel rectangle at (x, y), rows from the
     * top; a and b are kept with the glyph. The line height follows the tallest glyph unless
     * SetLineHeight fixed it. */
    int(OXEL_CALL* SetGlyph)(ModHandle* handle, int id, int c, GameTexture* texture, float x,
                             float y, float width, float height, int a, int b);
    /* The characters' glyphs from a grid of cells read left to right, top to bottom; the
     * number of glyphs cut. */
    int(OXEL_CALL* CutGrid)(ModHandle* handle, int id, GameTexture* texture,
                            const char* characters, float cellWidth, float cellHeight, int a);
    int(OXEL_CALL* SetLineHeight)(ModHandle* handle, int id, float height);
    float(OXEL_CALL* GetLineHeight)(ModHandle* handle, int id);
    /* The text's width in virtual pixels at that scale; 0 on failure. */
    float(OXEL_CALL* MeasureText)(ModHandle* handle, int id, const char* text, float scale);
    /* Queued for this frame (at most 256 texts a frame); align OXEL_ALIGN_ places x. */
    void(OXEL_CALL* DrawText)(ModHandle* handle, int id, float x, float y, const char* text,
                              float scale, uint32_t colour, int align);
    int(OXEL_CALL* GetGameFontCount)(ModHandle* handle);
    /* The index-th game font's record, whose name comes first; "" out of range. */
    const char*(OXEL_CALL* GetGameFont)(ModHandle* handle, int index);
    int(OXEL_CALL* DrawOver)(ModHandle* handle, const char* gameFontName, int id);
    int(OXEL_CALL* StopDrawingOver)(ModHandle* handle, const char* gameFontName);
} SpriteFontInterface;

/* The mods table (always given): every installed mod by its index in load order, and its
 * switch. SetModEnabled only writes the switch, which enabled.cfg keeps for the next start;
 * QueueModReload makes a mod's switch take effect on the next frame (a mod switched on is
 * loaded, one switched off unloaded, the file overrides rebuilt), except for a mod with a
 * library that declares "launcher", which takes a restart. A bad index answers 0 or "". Texts
 * stay valid while the mod list is unchanged. None of these operations touches the last
 * error. */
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

/* "config": the game's console variables. A mod's first change of a variable takes the
 * player's value aside, so the game's config file keeps the player's values and the
 * player's value comes back when the mod unloads. Names are looked up in the game's
 * console, which must exist. Every operation clears the last error first. */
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

/* "input": keys 0 to 255 are virtual keys, 256 to 263 mouse buttons. The cursor is on the
 * 640 x 480 virtual screen with y counted downward from the top. A key out of range answers
 * 0. A mod's presses, holds and changed bindings end when it unloads, and the player's
 * bindings come back (the game's config file always gets the player's). None of these
 * operations touches the last error. */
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

/* "stage": one mod at a time takes over a half of the game's frame: the game state's update,
 * its draw, a third per-frame routine, or the data read the game makes once before its first
 * frame (only a mod loaded before the launcher is up in time for that). The taking mod's
 * routine runs instead of the game's and may run the game's own from inside it through the
 * RunGame operations, which do nothing anywhere else. A mod may take a half it holds again
 * (its routine and user word are replaced); what it holds is given back when it unloads.
 * Every operation clears the last error first. */
enum {
    OXEL_STAGE_UPDATE = 1,
    OXEL_STAGE_DRAW = 2,
    OXEL_STAGE_THIRD = 4,
    OXEL_STAGE_DATA_READ = 8
};
typedef int(OXEL_CALL* OxelStageUpdateFunction)(float value, void* user);
typedef void(OXEL_CALL* OxelStageDrawFunction)(void* user);
typedef int(OXEL_CALL* OxelStageStepFunction)(void* user);
typedef struct StageInterface {
    uint32_t size; /* 76 */
    /* 1 when taken; 0 with code 2 for a null fn, code 5 while another mod holds it. */
    int(OXEL_CALL* TakeUpdate)(ModHandle* handle, OxelStageUpdateFunction fn, void* user);
    int(OXEL_CALL* TakeDraw)(ModHandle* handle, OxelStageDrawFunction fn, void* user);
    /* Frees the halves named by the OXEL_STAGE_* flags that this mod holds; 1. */
    int(OXEL_CALL* GiveBack)(ModHandle* handle, uint32_t flags);
    /* 1 when any half named by the flags is held by any mod. */
    int(OXEL_CALL* IsTaken)(ModHandle* handle, uint32_t flags);
    /* The game's update with that value, inside the update takeover only (else 0). */
    int(OXEL_CALL* RunGameUpdate)(ModHandle* handle, float value);
    int(OXEL_CALL* RunGameDraw)(ModHandle* handle);
    /* The device's Clear of target and depth (0, D3D_OK, when cleared); 0 with code 3 when
     * the game has no renderer. */
    int(OXEL_CALL* Clear)(ModHandle* handle, uint32_t colour);
    /* 1 when the game's view, projection and an identity world were set; 0 with code 2 for a
     * null point or a near that is not nearer than the far. */
    int(OXEL_CALL* SetCamera)(ModHandle* handle, const float eye[3], const float at[3],
                              const float up[3], float fovDegrees, float zNear, float zFar);
    /* take != 0: 1 when this mod now holds the mouse (the player's clicks are kept from the
     * game); take == 0: 1 when it held it and let go. */
    int(OXEL_CALL* TakeMouse)(ModHandle* handle, int take);
    int(OXEL_CALL* TakeThird)(ModHandle* handle, OxelStageStepFunction fn, void* user);
    int(OXEL_CALL* RunGameThird)(ModHandle* handle);
    /* As TakeUpdate; also 0 with code 5 once the game has read its data. */
    int(OXEL_CALL* TakeDataRead)(ModHandle* handle, OxelStageStepFunction fn, void* user);
    int(OXEL_CALL* RunGameDataRead)(ModHandle* handle);
    /* The game's music player routine's result. */
    int(OXEL_CALL* PumpMusic)(ModHandle* handle);
    int(OXEL_CALL* LoadingScreenUp)(ModHandle* handle);
    /* 1 when the loading screen is up and the text given; it is cut to fit. */
    int(OXEL_CALL* SetLoadingText)(ModHandle* handle, const char* text);
    /* A percent of 0 or more becomes the progress (at most 100), a text the screen's text. */
    int(OXEL_CALL* SetLoadingProgress)(ModHandle* handle, int percent, const char* text);
    /* One frame of the device's own: fn (when given) draws between its begin and its end,
     * then it is presented; 1 when drawn. */
    int(OXEL_CALL* DrawLoadingFrame)(ModHandle* handle, OxelFrameCallback fn, void* user);
} StageInterface;

/* The mod library's exports. OxelInit answers 0 on success, -1 on a failure of its own and
 * -2 when it needs a newer loader; OxelUpdate is optional. */
typedef int(OXEL_CALL* OxelInitFunction)(const OxelHost* host);
typedef void(OXEL_CALL* OxelUpdateFunction)(const FrameInfo* frame);
typedef void(OXEL_CALL* OxelShutdownFunction)(void);

#include "OxelWorld.h"
#include "OxelMmd.h"
#include "OxelProgress.h"
#include "OxelCamera.h"
#include "OxelSound.h"
#include "OxelParticles.h"
#include "OxelBonuses.h"
#include "OxelInventory.h"
#include "OxelPlayer.h"
#include "OxelMonsters.h"
#include "OxelCtrls.h"
#include "OxelLevelEditor.h"
#include "OxelHud.h"
#include "OxelUlk.h"
#include "OxelShader.h"
#include "OxelDemo.h"
#include "OxelScores.h"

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
OXEL_STATIC_ASSERT(sizeof(DirectInterface) == 32, "DirectInterface is 8 words");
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
OXEL_STATIC_ASSERT(sizeof(BlockDocumentInterface) == 72, "BlockDocumentInterface layout");
OXEL_STATIC_ASSERT(offsetof(BlockDocumentInterface, Load) == 68, "BlockDocumentInterface layout");
OXEL_STATIC_ASSERT(sizeof(SizedRecord) == 4, "SizedRecord layout");
OXEL_STATIC_ASSERT(sizeof(FilesInterface) == 24, "FilesInterface layout");
OXEL_STATIC_ASSERT(sizeof(LauncherInterface) == 56, "LauncherInterface is 14 words");
OXEL_STATIC_ASSERT(offsetof(LauncherInterface, SkipOwnRun) == 52, "LauncherInterface layout");
OXEL_STATIC_ASSERT(sizeof(LauncherCommand) == 12, "LauncherCommand layout");
OXEL_STATIC_ASSERT(sizeof(MenuInterface) == 72, "MenuInterface layout");
OXEL_STATIC_ASSERT(offsetof(MenuInterface, AddFromFragment) == 52, "MenuInterface layout");
OXEL_STATIC_ASSERT(sizeof(MenuClick) == 12, "MenuClick layout");
OXEL_STATIC_ASSERT(sizeof(MenuNavigationInterface) == 40, "MenuNavigationInterface layout");
OXEL_STATIC_ASSERT(offsetof(MenuNavigationInterface, CloseAll) == 36,
                   "MenuNavigationInterface layout");
OXEL_STATIC_ASSERT(sizeof(TextureInfo) == 32, "TextureInfo layout");
OXEL_STATIC_ASSERT(offsetof(TextureInfo, references) == 28, "TextureInfo layout");
OXEL_STATIC_ASSERT(sizeof(TexturesInterface) == 64, "TexturesInterface is 16 words");
OXEL_STATIC_ASSERT(offsetof(TexturesInterface, StandIn) == 40, "TexturesInterface layout");
OXEL_STATIC_ASSERT(offsetof(TexturesInterface, Save) == 60, "TexturesInterface layout");
OXEL_STATIC_ASSERT(sizeof(SpriteFontInterface) == 56, "SpriteFontInterface is 14 words");
OXEL_STATIC_ASSERT(offsetof(SpriteFontInterface, SetGlyph) == 16, "SpriteFontInterface layout");
OXEL_STATIC_ASSERT(offsetof(SpriteFontInterface, StopDrawingOver) == 52,
                   "SpriteFontInterface layout");
OXEL_STATIC_ASSERT(sizeof(RenderInterface) == 92, "RenderInterface is 23 words");
OXEL_STATIC_ASSERT(offsetof(RenderInterface, AddFrameCallback) == 12, "RenderInterface layout");
OXEL_STATIC_ASSERT(offsetof(RenderInterface, FindFont) == 48, "RenderInterface layout");
OXEL_STATIC_ASSERT(offsetof(RenderInterface, AddDeviceCallback) == 68, "RenderInterface layout");
OXEL_STATIC_ASSERT(offsetof(RenderInterface, DrawSprites) == 88, "RenderInterface layout");
OXEL_STATIC_ASSERT(sizeof(SpriteItem) == 40, "SpriteItem layout");
OXEL_STATIC_ASSERT(sizeof(ConsoleInterface) == 32, "ConsoleInterface is 8 words");
OXEL_STATIC_ASSERT(offsetof(ConsoleInterface, AddCommand) == 8, "ConsoleInterface layout");
OXEL_STATIC_ASSERT(offsetof(ConsoleInterface, SetInputLine) == 28, "ConsoleInterface layout");
OXEL_STATIC_ASSERT(sizeof(ModInfo) == 52, "ModInfo is 13 words");
OXEL_STATIC_ASSERT(offsetof(ModInfo, iconPath) == 32, "ModInfo layout");
OXEL_STATIC_ASSERT(offsetof(ModInfo, capabilityCount) == 48, "ModInfo layout");
OXEL_STATIC_ASSERT(sizeof(ModsInterface) == 32, "ModsInterface is 8 words");
OXEL_STATIC_ASSERT(offsetof(ModsInterface, QueueModReload) == 28, "ModsInterface layout");
OXEL_STATIC_ASSERT(offsetof(SpriteItem, colour) == 36, "SpriteItem layout");
OXEL_STATIC_ASSERT(sizeof(CvarInfo) == 24, "CvarInfo is 6 words");
OXEL_STATIC_ASSERT(offsetof(CvarInfo, floatValue) == 16, "CvarInfo layout");
OXEL_STATIC_ASSERT(sizeof(ConfigInterface) == 48, "ConfigInterface is 12 words");
OXEL_STATIC_ASSERT(offsetof(ConfigInterface, Write) == 40, "ConfigInterface layout");
OXEL_STATIC_ASSERT(offsetof(ConfigInterface, Keep) == 44, "ConfigInterface layout");
OXEL_STATIC_ASSERT(sizeof(BindingInfo) == 28, "BindingInfo is 7 words");
OXEL_STATIC_ASSERT(offsetof(BindingInfo, argumentCount) == 24, "BindingInfo layout");
OXEL_STATIC_ASSERT(sizeof(InputInterface) == 88, "InputInterface is 22 words");
OXEL_STATIC_ASSERT(offsetof(InputInterface, GetBinding) == 40, "InputInterface layout");
OXEL_STATIC_ASSERT(offsetof(InputInterface, GetStateFlagB) == 64, "InputInterface layout");
OXEL_STATIC_ASSERT(offsetof(InputInterface, ShowSystemCursor) == 84, "InputInterface layout");
OXEL_STATIC_ASSERT(sizeof(StageInterface) == 76, "StageInterface is 19 words");
OXEL_STATIC_ASSERT(offsetof(StageInterface, Clear) == 28, "StageInterface layout");
OXEL_STATIC_ASSERT(offsetof(StageInterface, TakeDataRead) == 48, "StageInterface layout");
OXEL_STATIC_ASSERT(offsetof(StageInterface, DrawLoadingFrame) == 72, "StageInterface layout");
OXEL_STATIC_ASSERT(sizeof(WorldInterface) == 272, "WorldInterface is 68 words");
OXEL_STATIC_ASSERT(offsetof(WorldInterface, GetRoomSaveSize) == 248, "WorldInterface layout");
OXEL_STATIC_ASSERT(sizeof(LevelRecord) == 96 && sizeof(RoomRecord) == 44 &&
                       sizeof(EntityRecord) == 56 && sizeof(LevelStatsRecord) == 68 &&
                       sizeof(RoomBoxRecord) == 32 && sizeof(LightTriangleRecord) == 40 &&
                       sizeof(PlacementRecord) == 56 && sizeof(RoomThingRecord) == 24 &&
                       sizeof(RoomMemoryRecord) == 20 && sizeof(RoomLightRecord) == 36 &&
                       sizeof(EntityLightRecord) == 40 && sizeof(StaticRecord) == 92 &&
                       sizeof(LevelEvent) == 28,
                   "world records");
OXEL_STATIC_ASSERT(sizeof(ProgressInterface) == 148, "ProgressInterface is 37 words");
OXEL_STATIC_ASSERT(offsetof(ProgressInterface, RenameOpenAt) == 52, "ProgressInterface layout");
OXEL_STATIC_ASSERT(offsetof(ProgressInterface, LevelChangeAt) == 116,
                   "ProgressInterface layout");
OXEL_STATIC_ASSERT(offsetof(ProgressInterface, SetSlotRoomMemory) == 132,
                   "ProgressInterface layout");
OXEL_STATIC_ASSERT(offsetof(ProgressInterface, LoadPackMenu) == 144, "ProgressInterface layout");
OXEL_STATIC_ASSERT(sizeof(PackRecord) == 20 && sizeof(LevelChangeRecord) == 16,
                   "progress records");
OXEL_STATIC_ASSERT(sizeof(CameraInterface) == 128, "CameraInterface is 32 words");
OXEL_STATIC_ASSERT(sizeof(HudInterface) == 36, "HudInterface is 9 words");
OXEL_STATIC_ASSERT(offsetof(HudInterface, RemoveImage) == 32, "HudInterface layout");
OXEL_STATIC_ASSERT(offsetof(CameraInterface, Reload) == 64, "CameraInterface layout");
OXEL_STATIC_ASSERT(offsetof(CameraInterface, GetTargetValue) == 124, "CameraInterface layout");
OXEL_STATIC_ASSERT(sizeof(CameraRecord) == 72 && sizeof(CameraView) == 40 &&
                       sizeof(CameraLens) == 20 && sizeof(CameraDriveInfo) == 60 &&
                       sizeof(CameraPlacePoint) == 20,
                   "camera records");
OXEL_STATIC_ASSERT(sizeof(SoundInterface) == 52, "SoundInterface is 13 words");
OXEL_STATIC_ASSERT(offsetof(SoundInterface, GetMusic) == 48, "SoundInterface layout");
OXEL_STATIC_ASSERT(sizeof(RoomSoundInfo) == 20, "RoomSoundInfo layout");
OXEL_STATIC_ASSERT(sizeof(ParticlesInterface) == 88, "ParticlesInterface is 22 words");
OXEL_STATIC_ASSERT(offsetof(ParticlesInterface, GetFontSize) == 84, "ParticlesInterface layout");
OXEL_STATIC_ASSERT(sizeof(ParticleDesc) == 136 && offsetof(ParticleDesc, colour) == 52 &&
                       offsetof(ParticleDesc, textureA) == 68 &&
                       offsetof(ParticleDesc, point92) == 92 &&
                       offsetof(ParticleDesc, animation) == 128,
                   "ParticleDesc layout");
OXEL_STATIC_ASSERT(sizeof(LevelEditorInterface) == 212, "LevelEditorInterface is 53 words");
OXEL_STATIC_ASSERT(offsetof(LevelEditorInterface, AddBrush) == 44, "LevelEditorInterface layout");
OXEL_STATIC_ASSERT(offsetof(LevelEditorInterface, GetCell) == 96, "LevelEditorInterface layout");
OXEL_STATIC_ASSERT(offsetof(LevelEditorInterface, GetPart) == 164,
                   "LevelEditorInterface layout");
OXEL_STATIC_ASSERT(offsetof(LevelEditorInterface, OnRoomWrite) == 208,
                   "LevelEditorInterface layout");
OXEL_STATIC_ASSERT(sizeof(EditorMode) == 20 && sizeof(EditorPartRecord) == 24 &&
                       sizeof(BrushInfo) == 48 && sizeof(BrushRecord) == 28 &&
                       sizeof(LevelWriteInfo) == 24 && sizeof(RoomWriteInfo) == 20 &&
                       sizeof(RoomLoadInfo) == 24,
                   "level editor records");
OXEL_STATIC_ASSERT(sizeof(ShaderInterface) == 72, "ShaderInterface is 18 words");
OXEL_STATIC_ASSERT(offsetof(ShaderInterface, DrawTriangles) == 44, "ShaderInterface layout");
OXEL_STATIC_ASSERT(offsetof(ShaderInterface, DrawList) == 68, "ShaderInterface layout");
OXEL_STATIC_ASSERT(sizeof(DrawItem) == 96, "DrawItem is 24 words");
OXEL_STATIC_ASSERT(offsetof(DrawItem, blend) == 16 && offsetof(DrawItem, world) == 20 &&
                       offsetof(DrawItem, constants) == 84 &&
                       offsetof(DrawItem, constantCount) == 92,
                   "DrawItem layout");
OXEL_STATIC_ASSERT(sizeof(ScoresInterface) == 60, "ScoresInterface is 15 words");
OXEL_STATIC_ASSERT(offsetof(ScoresInterface, Submit) == 16, "ScoresInterface layout");
OXEL_STATIC_ASSERT(offsetof(ScoresInterface, SaveNow) == 32, "ScoresInterface layout");
OXEL_STATIC_ASSERT(offsetof(ScoresInterface, Keep) == 56, "ScoresInterface layout");
OXEL_STATIC_ASSERT(sizeof(ScoreAnswer) == 32, "ScoreAnswer is 8 words");
OXEL_STATIC_ASSERT(offsetof(ScoreAnswer, value) == 12, "ScoreAnswer layout");
OXEL_STATIC_ASSERT(offsetof(ScoreAnswer, written) == 28, "ScoreAnswer layout");
OXEL_STATIC_ASSERT(sizeof(DemoInterface) == 140, "DemoInterface is 35 words");
OXEL_STATIC_ASSERT(offsetof(DemoInterface, GetMove) == 36, "DemoInterface layout");
OXEL_STATIC_ASSERT(offsetof(DemoInterface, GetCameraStart) == 68, "DemoInterface layout");
OXEL_STATIC_ASSERT(offsetof(DemoInterface, Add) == 92, "DemoInterface layout");
OXEL_STATIC_ASSERT(offsetof(DemoInterface, RemoveHandler) == 116, "DemoInterface layout");
OXEL_STATIC_ASSERT(offsetof(DemoInterface, AddTime) == 136, "DemoInterface layout");
OXEL_STATIC_ASSERT(sizeof(DemoMoveRecord) == 36 && offsetof(DemoMoveRecord, timeCount) == 24 &&
                       sizeof(DemoEntryRecord) == 36 && offsetof(DemoEntryRecord, time) == 28 &&
                       offsetof(DemoEntryRecord, flag) == 32 && sizeof(DemoTimeRecord) == 16 &&
                       sizeof(DemoPlaceRecord) == 20,
                   "demo records");
#undef OXEL_STATIC_ASSERT
#endif

#endif /* OXEL_HOST_H */
