/* The level_editor capability: the game's level editor opened to mods. One mod at a time may
 * hold the editor (freezing the game's entities, hiding the world, polling the keys itself or
 * replacing the game's editor drawing); any mod registers frame, key, draw, room and file
 * handlers on one id counter, moves the editor's screen pieces, sets its status lines and
 * icons, adds brushes and brush groups, reads and paints the edited room's cells, grows the
 * maze and writes level and room files.
 *
 * Every operation clears the last error and sets it on failure; a wrong handle answers 0 (-1
 * for GetScreen and BrushByCell, "" for a text). Frame handlers and draw handlers of phases 0
 * and 1 run only for the mod holding the editor; key handlers and phase 2 run for every mod.
 * Everything a mod registered, changed or added is withdrawn when it unloads. Texts answered
 * stay valid until the next call that answers the same kind of text. */
#ifndef OXEL_LEVEL_EDITOR_H
#define OXEL_LEVEL_EDITOR_H

/* How the holder wants the editor: each flag nonzero for on. With a size word below 20 only
 * the first two flags are read. */
typedef struct EditorMode {
    uint32_t size; /* 20 */
    int32_t freezeEntities;
    int32_t hideWorld;
    int32_t pollKeys;      /* the loader polls the keyboard into the game's key states */
    int32_t replaceEditor; /* the game's own editor neither draws nor hears keys */
} EditorMode;

/* A piece of the editor's screen: 0 room view, 1 room view flag, 2 status lines, 3 brush
 * palette, 4 the editor's scale (partSize is the game's scale, 0.1 to 2). Screen units of a
 * 480-unit-high screen, y from the bottom. */
typedef struct EditorPartRecord {
    uint32_t size; /* 24 */
    int32_t shown;
    float x;
    float y;
    float partSize; /* cell size of the room view, line spacing of the lines and the palette */
    float scale;    /* text height of the lines and the palette */
} EditorPartRecord;

typedef void(OXEL_CALL* EditorFrameFunction)(float frameTime, void* user);
/* a and b are the game's key routine's own arguments; nonzero eats the key. */
typedef int(OXEL_CALL* EditorKeyFunction)(uint32_t a, uint32_t b, void* user);
typedef void(OXEL_CALL* EditorDrawFunction)(void* user);

enum {
    OXEL_EDITOR_DRAW_WORLD_OBJECTS = 0,
    OXEL_EDITOR_DRAW_AFTER_WORLD = 1,
    OXEL_EDITOR_DRAW_OVERLAY = 2
};

typedef void(OXEL_CALL* BrushDrawFunction)(float x, float y, float size, void* user);
/* Nonzero lets the paint happen. */
typedef int(OXEL_CALL* BrushPaintFunction)(int x, int y, void* user);
/* a and b are what the game's layer writer hands on after its output file; a text answered
 * is printed into the room file. */
typedef const char*(OXEL_CALL* BrushWriteFunction)(uint32_t a, uint32_t b, void* user);

/* A brush to add: 36 bytes at least, 48 with the last three fields. */
typedef struct BrushInfo {
    uint32_t size; /* 36 or 48 */
    const char* label;
    struct GameTexture* texture; /* null for none */
    uint32_t paintCharacter;     /* low byte: written into a cell */
    uint32_t paletteCharacter;   /* low byte: shown in the palette; 0 means the paint character */
    int32_t group;
    BrushDrawFunction draw;      /* draws the brush's cells; without it the texture does */
    BrushPaintFunction paint;
    void* user;
    int32_t mask;                /* 0 or a smaller record: -1 */
    int32_t blockId;             /* which of the layer's blocks its write handler joins */
    BrushWriteFunction write;
} BrushInfo;

/* A brush as GetBrush answers it; the name is a shared buffer of the loader's. */
typedef struct BrushRecord {
    uint32_t size; /* 28 */
    const char* name;
    int32_t group;
    int32_t paintCharacter;
    int32_t paletteCharacter;
    int32_t mine;    /* 1 for a brush the caller added */
    uint32_t colour; /* 0xAARRGGBB */
} BrushRecord;

/* Asked of level-write handlers: part 0 header, 1 a room's entry, 2 trailer. */
typedef struct LevelWriteInfo {
    uint32_t size; /* 24 */
    int32_t part;
    int32_t roomId; /* 1, 2, ... in the order written; 0 for parts 0 and 2 */
    int32_t column;
    int32_t row;
    const char* roomsFolder; /* null for part 0 */
} LevelWriteInfo;

/* Asked of room-write handlers: part 0 head, 1 statics, 2 y-deform. */
typedef struct RoomWriteInfo {
    uint32_t size; /* 20 */
    int32_t part;
    int32_t column;
    int32_t row;
    const char* path;
} RoomWriteInfo;

typedef struct RoomLoadInfo {
    uint32_t size; /* 24 */
    int32_t column;
    int32_t row;
    const char* path;
    const char* monstersPath;
    const char* bonusesPath;
} RoomLoadInfo;

typedef void(OXEL_CALL* RoomCreatedFunction)(int x, int y, void* user);
typedef void(OXEL_CALL* RoomLoadedFunction)(const RoomLoadInfo* info, void* user);
/* The first handler answering a text other than null supplies the part. */
typedef const char*(OXEL_CALL* LevelWriteFunction)(const LevelWriteInfo* info, void* user);
typedef const char*(OXEL_CALL* RoomWriteFunction)(const RoomWriteInfo* info, void* user);

typedef struct LevelEditorInterface {
    uint32_t size; /* 212 */
    /* The hold: code 5 while another mod holds; entering again replaces the flags. */
    int(OXEL_CALL* Enter)(ModHandle* handle, const EditorMode* mode);
    int(OXEL_CALL* Leave)(ModHandle* handle);
    int(OXEL_CALL* IsHolding)(ModHandle* handle);
    int(OXEL_CALL* GetMode)(ModHandle* handle, EditorMode* out);
    /* Holder only (code 3). */
    int(OXEL_CALL* SetMode)(ModHandle* handle, const EditorMode* mode);
    /* Handler ids, 0 for a null handler (code 2). */
    int32_t(OXEL_CALL* OnFrame)(ModHandle* handle, EditorFrameFunction fn, void* user);
    int32_t(OXEL_CALL* OnDraw)(ModHandle* handle, EditorDrawFunction fn, void* user);
    void(OXEL_CALL* RemoveHandler)(ModHandle* handle, int32_t id);
    /* The game's ed_enable cvar. */
    int(OXEL_CALL* GetEnabled)(ModHandle* handle);
    int(OXEL_CALL* SetEnabled)(ModHandle* handle, int on);

    /* Brushes and groups: groups 0 and 1 are the game's (layers 0 and 1), mods' groups 2 on. */
    int32_t(OXEL_CALL* AddBrush)(ModHandle* handle, const BrushInfo* info);
    int(OXEL_CALL* RemoveBrush)(ModHandle* handle, int32_t id);
    int(OXEL_CALL* BrushCount)(ModHandle* handle, int group);
    int(OXEL_CALL* GetBrush)(ModHandle* handle, int group, int index, BrushRecord* out);
    int(OXEL_CALL* SelectedBrush)(ModHandle* handle, int* group, int* index);
    int(OXEL_CALL* SelectBrush)(ModHandle* handle, int group, int index);
    /* The first brush of the group painting that character, else -1. */
    int(OXEL_CALL* BrushByCell)(ModHandle* handle, int group, int character);
    int32_t(OXEL_CALL* OnDrawPhase)(ModHandle* handle, int phase, EditorDrawFunction fn,
                                    void* user);
    int(OXEL_CALL* AddGroup)(ModHandle* handle, const char* name, int layer);
    int(OXEL_CALL* RemoveGroup)(ModHandle* handle, int id);
    int(OXEL_CALL* GroupCount)(ModHandle* handle);
    const char*(OXEL_CALL* GroupName)(ModHandle* handle, int group);
    int(OXEL_CALL* GroupLayer)(ModHandle* handle, int group);

    /* The edited room's cells (a 40 x 29 grid per layer) and the maze of rooms. */
    int(OXEL_CALL* GetCell)(ModHandle* handle, int layer, int x, int y);
    int(OXEL_CALL* SetCell)(ModHandle* handle, int layer, int x, int y, int character);
    int(OXEL_CALL* GridSize)(ModHandle* handle, int* width, int* height);
    int32_t(OXEL_CALL* OnRoomCreated)(ModHandle* handle, RoomCreatedFunction fn, void* user);
    int32_t(OXEL_CALL* OnRoomLoaded)(ModHandle* handle, RoomLoadedFunction fn, void* user);
    int32_t(OXEL_CALL* OnLevelWrite)(ModHandle* handle, LevelWriteFunction fn, void* user);
    int(OXEL_CALL* SaveLevel)(ModHandle* handle, const char* path, int force, int flag);
    int(OXEL_CALL* MazeSize)(ModHandle* handle, int* width, int* height);
    int(OXEL_CALL* SelectedCell)(ModHandle* handle, int* x, int* y);
    int(OXEL_CALL* SelectCell)(ModHandle* handle, int x, int y);
    int(OXEL_CALL* HasRoom)(ModHandle* handle, int x, int y);
    int(OXEL_CALL* MakeRoom)(ModHandle* handle, int x, int y);
    int(OXEL_CALL* DeleteRoom)(ModHandle* handle, int x, int y);
    int(OXEL_CALL* GrowRows)(ModHandle* handle, int count);
    int(OXEL_CALL* GrowColumns)(ModHandle* handle, int count);
    int(OXEL_CALL* LoadRoom)(ModHandle* handle, int x, int y, const char* path);
    int(OXEL_CALL* WriteRoom)(ModHandle* handle, int x, int y, const char* path, int flag);

    /* The editor's screen. */
    int(OXEL_CALL* GetPart)(ModHandle* handle, int part, EditorPartRecord* out);
    int(OXEL_CALL* SetPart)(ModHandle* handle, int part, const EditorPartRecord* in);
    const char*(OXEL_CALL* GetStatusLine)(ModHandle* handle, int line);
    /* Null gives the line back to the game's text. */
    int(OXEL_CALL* SetStatusLine)(ModHandle* handle, int line, const char* text);
    /* Null gives a game brush its own name back. */
    int(OXEL_CALL* SetBrushName)(ModHandle* handle, int group, int index, const char* name);
    int(OXEL_CALL* GetScreen)(ModHandle* handle);
    int(OXEL_CALL* SetScreen)(ModHandle* handle, int screen);
    int32_t(OXEL_CALL* OnKey)(ModHandle* handle, EditorKeyFunction fn, void* user);
    /* 0xAARRGGBB; 0 gives the brush its colour back. */
    int(OXEL_CALL* SetBrushColour)(ModHandle* handle, int group, int index, uint32_t colour);
    /* Icon 0 or 1; a null texture gives the game's icon back. */
    int(OXEL_CALL* SetIcon)(ModHandle* handle, int icon, struct GameTexture* texture);
    int(OXEL_CALL* EmptyRoom)(ModHandle* handle, int x, int y);
    int32_t(OXEL_CALL* OnRoomWrite)(ModHandle* handle, RoomWriteFunction fn, void* user);
} LevelEditorInterface;

#if OXEL_CHECK_LAYOUT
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
#endif

#endif
