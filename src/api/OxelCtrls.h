/* The ctrls capability: the room's active objects (doors, lifts, platforms, fires, force
 * fields, notes, teleports and the other blocks the game builds from a room file). Read and
 * change the ctrls of the current room and the ctrl placements of any room through their
 * block's keys, hold a ctrl's think and hear its touches, take ctrls and placements away,
 * register kinds of a mod's own that room files can name, borrow one of the game's blocks, and
 * have the game build blocks from block text.
 *
 * A room index of 0 or more names that room of the loaded level; a negative index names the
 * current room (or, while a kind hears a room-file block, the room being read). Ctrls are
 * numbered from 0 in the current room's entity order; a ctrl id stays with its block record
 * while the level is loaded. Every operation clears the last error; which ones set an error
 * code is said beside them. Records are sized: their first word is their size. Properties a
 * mod changes on a ctrl go back when it unloads in the same level; records it made leave the
 * room with it. */
#ifndef OXEL_CTRLS_H
#define OXEL_CTRLS_H

/* Drive's drivers: the game's think only, the mod's handler only, the game's think and then
 * the mod's handler, neither. */
enum {
    OXEL_CTRL_DRIVE_GAME = 0,
    OXEL_CTRL_DRIVE_MOD = 1,
    OXEL_CTRL_DRIVE_BOTH = 2,
    OXEL_CTRL_DRIVE_NONE = 3
};

/* CtrlKindRequest.event */
enum {
    OXEL_CTRL_KIND_CREATE = 0,
    OXEL_CTRL_KIND_THINK = 1,
    OXEL_CTRL_KIND_TOUCH = 2,
    OXEL_CTRL_KIND_ROOM_BLOCK = 3
};

typedef struct CtrlInfo {
    uint32_t size; /* 48 */
    int32_t entityIndex; /* in the current room's entity list; -1 when not found */
    const char* name;
    float position[3];
    int32_t cellX;
    int32_t cellY;
    int32_t hidden;
    const char* tag;
    int32_t marked;
    uint32_t id;
} CtrlInfo;

typedef struct CtrlPlacementInfo {
    uint32_t size; /* 20 */
    int32_t blockId;
    const char* blockName;
    const char* tag; /* "" when its block keeps no tag */
    uint32_t id;
} CtrlPlacementInfo;

/* A ctrl's main box: word 0 is the size, then the six floats. */
typedef struct CtrlBox {
    uint32_t size; /* 28 */
    float values[6];
} CtrlBox;

typedef struct CtrlThinkEvent {
    uint32_t size; /* 28 */
    int32_t index;
    const char* name;
    float frameTime;
    float position[3];
} CtrlThinkEvent;

typedef struct CtrlTouchEvent {
    uint32_t size; /* 44 */
    int32_t index;
    const char* name;
    float position[3];
    int32_t byPlayer;
    int32_t toucherType;     /* 0 when the toucher cannot be read */
    const char* toucherName; /* "" when the toucher cannot be read */
    int32_t toucherIndex;    /* in the current room's entity list; -1 when not there */
    int32_t third;           /* the touch's third word */
} CtrlTouchEvent;

/* What a kind's handler fills in at OXEL_CTRL_KIND_CREATE; the loader prepares it. */
typedef struct CtrlCreateData {
    uint32_t size; /* 68 */
    const char* name;
    float position[3];
    uint32_t unused; /* not read */
    float box[6];
    int32_t boxSwitch; /* prepared as 1; 0 switches the main box on */
    uint32_t model;    /* a model id */
    void* texture;     /* a texture handle */
    int32_t hidden;
    const char* tag;
} CtrlCreateData;

/* What a kind's handler is given: the record at create, think and touch, the create data at
 * create, the think or touch event at think or touch, a room file's block text (between its
 * braces) and the room's index at OXEL_CTRL_KIND_ROOM_BLOCK; the others are 0. */
typedef struct CtrlKindRequest {
    uint32_t size; /* 36 */
    int32_t event;
    uint32_t id;
    void* record;
    CtrlCreateData* create;
    const CtrlThinkEvent* think;
    const CtrlTouchEvent* touch;
    const char* blockText;
    int32_t room;
} CtrlKindRequest;

/* A touch handler answering 1 ends the touch without the game's touch routine. A kind's
 * handler answers 0 at create for no ctrl, and 1 at a touch to end it. */
typedef int(OXEL_CALL* CtrlThinkFunction)(const CtrlThinkEvent* event, void* user);
typedef int(OXEL_CALL* CtrlTouchFunction)(const CtrlTouchEvent* event, void* user);
typedef int(OXEL_CALL* CtrlKindFunction)(const CtrlKindRequest* request, void* user);

typedef struct CtrlsInterface {
    uint32_t size; /* 156 */
    /* Ctrls of the current room. */
    int(OXEL_CALL* Count)(ModHandle* handle);
    int(OXEL_CALL* Get)(ModHandle* handle, int index, CtrlInfo* out);
    /* -1 without an error when none. */
    int(OXEL_CALL* FindByName)(ModHandle* handle, const char* prefix, int start);
    int(OXEL_CALL* SetPosition)(ModHandle* handle, int index, const float* position);
    int(OXEL_CALL* Hide)(ModHandle* handle, int index, int hidden);
    int(OXEL_CALL* GetProperty)(ModHandle* handle, int index, const char* key,
                                PropertyValue* out);
    int(OXEL_CALL* SetProperty)(ModHandle* handle, int index, const char* key,
                                const PropertyValue* value);
    int(OXEL_CALL* GetPropertyCount)(ModHandle* handle, int index);
    const char*(OXEL_CALL* GetPropertyName)(ModHandle* handle, int index, int n);
    int(OXEL_CALL* GetBox)(ModHandle* handle, int index, CtrlBox* out);
    int(OXEL_CALL* SetBox)(ModHandle* handle, int index, const CtrlBox* box);
    /* Holds: one mod at a time drives a ctrl's think and hears its touches. */
    int(OXEL_CALL* Drive)(ModHandle* handle, int index, int driver, CtrlThinkFunction fn,
                          void* user);
    int(OXEL_CALL* HandBack)(ModHandle* handle, int index);
    int(OXEL_CALL* GetDriver)(ModHandle* handle, int index);
    int(OXEL_CALL* OnTouch)(ModHandle* handle, int index, CtrlTouchFunction fn, void* user);
    /* Blocks built from block text in the current room; CreateOn builds the blocks the game
     * finds by walking the cells, on the cells given (row-major, 40 a row). */
    int(OXEL_CALL* Create)(ModHandle* handle, const char* blockText);
    int(OXEL_CALL* CreateOn)(ModHandle* handle, const char* blockText, const char* cells,
                             int cellCount);
    int(OXEL_CALL* Remove)(ModHandle* handle, int index);
    int(OXEL_CALL* FindByTag)(ModHandle* handle, const char* tag);
    int(OXEL_CALL* SetMarked)(ModHandle* handle, int index, int marked);
    int(OXEL_CALL* SetTag)(ModHandle* handle, int index, const char* tag);
    int(OXEL_CALL* TakeOutOfWay)(ModHandle* handle, int index, int out);
    int(OXEL_CALL* Turn)(ModHandle* handle, int index, float pitch, float yaw);
    /* Ctrl placements of a room. */
    int(OXEL_CALL* GetPlacementCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetPlacement)(ModHandle* handle, int room, int index, CtrlPlacementInfo* out);
    int(OXEL_CALL* GetPlacementProperty)(ModHandle* handle, int room, int index, const char* key,
                                         PropertyValue* out);
    int(OXEL_CALL* SetPlacementProperty)(ModHandle* handle, int room, int index, const char* key,
                                         const PropertyValue* value);
    int(OXEL_CALL* GetPlacementPropertyCount)(ModHandle* handle, int room, int index);
    const char*(OXEL_CALL* GetPlacementPropertyName)(ModHandle* handle, int room, int index,
                                                     int n);
    int(OXEL_CALL* CreateInRoom)(ModHandle* handle, int room, const char* blockText);
    int(OXEL_CALL* RemovePlacement)(ModHandle* handle, int room, int index);
    /* Ids: 0, or -1 for an index, without an error when there is none. */
    uint32_t(OXEL_CALL* IdOf)(ModHandle* handle, int index);
    int(OXEL_CALL* IndexOfId)(ModHandle* handle, uint32_t id);
    int(OXEL_CALL* RoomOfId)(ModHandle* handle, uint32_t id);
    /* Kinds of a mod's own, named by "$name { ... }" blocks of room files. */
    uint32_t(OXEL_CALL* RegisterKind)(ModHandle* handle, const char* name, CtrlKindFunction fn,
                                      void* user);
    /* A record of the kind in the room (its first word becomes the kind); its id. */
    uint32_t(OXEL_CALL* MakeRecord)(ModHandle* handle, int room, uint32_t kind, const void* bytes,
                                    int length);
    /* A model id and a texture handle; either may be 0. */
    int(OXEL_CALL* Redress)(ModHandle* handle, int index, uint32_t model, void* texture);
    /* The game builds the block and the mod hears its think and touches; the first record's
     * id. */
    uint32_t(OXEL_CALL* Borrow)(ModHandle* handle, int room, const char* blockText,
                                CtrlKindFunction fn, void* user);
} CtrlsInterface;

#endif
