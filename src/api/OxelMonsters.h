/* The monsters capability: the game's monster types (read, define, change, their boxes), the
 * monsters living in the current room (describe, find by name and cell, stable handles, their
 * properties and boxes, move, kill, switch movement, animate), monster placements of any room,
 * spawning and placing monsters, names a mod teaches the game, kinds of a mod's own that it
 * describes at spawn and drives every frame, take-overs of one monster or of every monster of
 * a name, and listeners for spawns, appearances, touches and kills.
 *
 * A room index of 0 or more names that room of the loaded level; a negative index names the
 * current room. Living monsters are numbered from 0 in the room's entity order; a monster
 * handle stays the same while its monster lives in the current room. Every operation clears
 * the last error; which ones set an error code is said beside them. Records are sized: their
 * first word is their size; a getter copies at most that many bytes and writes back the size
 * it filled. Values a mod changes on a game type go back when the first mod that changed them
 * unloads; types a mod defined stay in the game's table. A slot is null when the game routine
 * it needs could not be hooked. */
#ifndef OXEL_MONSTERS_H
#define OXEL_MONSTERS_H

#include "OxelMmd.h" /* ObjectAnimInfo */

/* The type boxes of GetTypeBox / SetTypeBox; a living monster carries the main and the object
 * box (GetBoxAt / SetBoxAt). */
enum { OXEL_MONSTER_BOX_MAIN = 0, OXEL_MONSTER_BOX_1 = 1, OXEL_MONSTER_BOX_OBJECT = 2 };

/* MonsterKindEvent.event */
enum { OXEL_MONSTER_KIND_SPAWN = 0, OXEL_MONSTER_KIND_THINK = 1, OXEL_MONSTER_KIND_TOUCH = 2 };

/* What a kill listener answers: 0 the game kills as usual, 1 the mod took the monster out
 * (the game is not called), 2 the monster stays alive (the game is not called). */
enum { OXEL_KILL_GAME = 0, OXEL_KILL_TAKEN = 1, OXEL_KILL_SPARED = 2 };

typedef struct MonsterTypeInfo {
    uint32_t size; /* 56 */
    const void* type; /* the game's record; its name is at its start */
    float speed;
    float speedUp;
    float vertSpeed;
    float partColor[4];
    float partColorHard[4];
    const char* modelName; /* "" when the type has no readable model */
} MonsterTypeInfo;

/* A new type, a copy of a game type with its own name; queued until the game has loaded its
 * table. Texts other than the two names are optional (null or "" keeps the base's). */
typedef struct MonsterDefinition {
    uint32_t size; /* 36 */
    const char* name;
    const char* base;
    const char* texEasy;
    const char* texHard;
    const char* model;
    float speed;     /* used when above 0 */
    float speedUp;   /* used when above 0 */
    float vertSpeed; /* used when above 0 */
} MonsterDefinition;

typedef struct MonsterBox {
    uint32_t size; /* 28 */
    float values[6];
} MonsterBox;

typedef struct MonsterInfo {
    uint32_t size; /* 72 */
    const char* name;
    const char* tag;
    const char* species; /* whose movement it has; "" when none (and for a placement) */
    float position[3];   /* a placement's spawn position */
    int32_t level;
    int32_t facing;
    float spawnSpeed;
    int32_t hasState; /* 1 for the two mummies */
    int32_t state;
    float timeLeft;
    int32_t levelFlag; /* 1 when the level is 1 or 3 */
    int32_t decor;
    uint32_t handle;     /* 0 for a placement */
    int32_t livingIndex; /* -1 when none */
    int32_t placedIndex; /* among the current room's monster placements; -1 when none */
} MonsterInfo;

/* What Place, PlaceInRoom and PlaceKind are given. */
typedef struct MonsterPlaceInfo {
    uint32_t size; /* 44 */
    const char* type; /* a game type's name */
    int32_t cx;       /* 0..39 */
    int32_t cy;       /* 0..28 */
    int32_t moveA;    /* skull-like: the two extents in cells; a bat: the cell it circles */
    int32_t moveB;
    const char* tag;
    int32_t level;
    int32_t direction; /* negative faces left */
    int32_t decor;     /* a decor monster does not count as a kill */
    float attackDistance; /* in cells; 5 when 0 */
} MonsterPlaceInfo;

/* Before a monster placement spawns; a spawn listener answering 0 keeps it out. */
typedef struct MonsterSpawnEvent {
    uint32_t size; /* 36 */
    const char* name;
    const char* tag;
    float position[3];
    int32_t level;
    int32_t decor;
    int32_t room; /* -1 when the room is not one of the level's */
} MonsterSpawnEvent;

/* After a monster spawned. */
typedef struct MonsterAppearEvent {
    uint32_t size; /* 44 */
    uint32_t handle;
    int32_t livingIndex;
    int32_t placedIndex;
    const char* name;
    const char* tag;
    float position[3];
    int32_t level;
    int32_t decor;
} MonsterAppearEvent;

/* What a take-over, a taught name's handler or a kind is shown every frame. */
typedef struct MonsterThinkEvent {
    uint32_t size; /* 32 */
    int32_t livingIndex;
    float frameTime;
    float position[3];
    int32_t facing;
    uint32_t handle;
} MonsterThinkEvent;

typedef struct MonsterTouchEvent {
    uint32_t size; /* 44 */
    int32_t livingIndex;
    const char* name;
    const char* tag;
    float position[3];
    int32_t byPlayer;
    int32_t toucherType; /* the toucher's first word; 0 when it cannot be read */
    int32_t third;       /* the touch routine's third argument */
    uint32_t handle;
} MonsterTouchEvent;

typedef struct MonsterKillEvent {
    uint32_t size; /* 36 */
    const char* name;
    const char* tag;
    float position[3];
    int32_t level;
    int32_t decor;
    uint32_t handle;
} MonsterKillEvent;

/* A kind's monster as the loader prepared it at spawn; the handler completes it. */
typedef struct MonsterKindSpawn {
    uint32_t size; /* 116 */
    const char* name;
    const char* tag;
    float position[3];
    int32_t facing;   /* 0 means 1 */
    uint32_t model;   /* a model id, 0 for the type's */
    void* texture;    /* a texture handle, null for the type's */
    MonsterBox mainBox;
    int32_t hidden;
    MonsterBox objectBox; /* size 0, or a flat box, takes the main box */
    const char* actsLike; /* a species whose touch the monster borrows */
    const char* looksLike; /* a game type whose model and animation it takes */
    uint32_t anim;         /* an animation id, 0 for the type's */
    const char* sequence;  /* "move" when null */
    int32_t solid;
} MonsterKindSpawn;

/* What a kind handler is given: spawn carries the MonsterKindSpawn at
 * OXEL_MONSTER_KIND_SPAWN, think the MonsterThinkEvent at OXEL_MONSTER_KIND_THINK, touch the
 * MonsterTouchEvent at OXEL_MONSTER_KIND_TOUCH; the other two are null. */
typedef struct MonsterKindEvent {
    uint32_t size; /* 28 */
    int32_t event;
    uint32_t kind;
    void* placement;
    MonsterKindSpawn* spawn;
    const MonsterThinkEvent* think;
    const MonsterTouchEvent* touch;
} MonsterKindEvent;

/* A spawn listener answering 0 vetoes. Think handlers answer non-zero to skip the game's own
 * think. A kind answers 0 at spawn for no monster, and non-zero at a touch to end it. Touch
 * and kill listeners: the first non-zero answer is the one (OXEL_KILL_* for kills). */
typedef int(OXEL_CALL* MonsterSpawnFunction)(const MonsterSpawnEvent* event, void* user);
typedef void(OXEL_CALL* MonsterAppearFunction)(const MonsterAppearEvent* event, void* user);
typedef int(OXEL_CALL* MonsterThinkFunction)(const MonsterThinkEvent* event, void* user);
typedef int(OXEL_CALL* MonsterTouchFunction)(const MonsterTouchEvent* event, void* user);
typedef int(OXEL_CALL* MonsterKillFunction)(const MonsterKillEvent* event, void* user);
typedef int(OXEL_CALL* MonsterKindFunction)(const MonsterKindEvent* event, void* user);

typedef struct MonstersInterface {
    uint32_t size; /* 240 */
    /* Types. No error of their own for the reads; DefineType's refusals go to the log. */
    int(OXEL_CALL* GetTypeCount)(ModHandle* handle);
    int(OXEL_CALL* GetType)(ModHandle* handle, int index, MonsterTypeInfo* out);
    int(OXEL_CALL* FindType)(ModHandle* handle, const char* name, MonsterTypeInfo* out);
    int(OXEL_CALL* DefineType)(ModHandle* handle, const MonsterDefinition* definition);
    int(OXEL_CALL* GetTypeProperty)(ModHandle* handle, const char* type, const char* key,
                                    PropertyValue* out);
    int(OXEL_CALL* SetTypeProperty)(ModHandle* handle, const char* type, const char* key,
                                    const PropertyValue* value);
    int(OXEL_CALL* HasTypeProperty)(ModHandle* handle, const char* type, const char* key);
    int(OXEL_CALL* GetTypePropertyCount)(ModHandle* handle);
    const char*(OXEL_CALL* GetTypePropertyName)(ModHandle* handle, int index);
    /* A new monster name that moves like one of the game's movement kinds. */
    int(OXEL_CALL* TeachSpawnName)(ModHandle* handle, const char* name, const char* movement);
    int(OXEL_CALL* SetSpawnNameCallback)(ModHandle* handle, const char* name,
                                         MonsterThinkFunction fn, void* user);
    /* Living monsters of the current room. */
    int(OXEL_CALL* GetCount)(ModHandle* handle);
    int(OXEL_CALL* Get)(ModHandle* handle, int index, MonsterInfo* out);
    int(OXEL_CALL* Spawn)(ModHandle* handle, const char* type, int cx, int cy);
    int(OXEL_CALL* Place)(ModHandle* handle, const MonsterPlaceInfo* info);
    int(OXEL_CALL* Kill)(ModHandle* handle, int index);
    int(OXEL_CALL* SetMovement)(ModHandle* handle, int index, const char* species);
    /* 1 or 0 as the game's stepping answers; -1 when there is no such monster. */
    int(OXEL_CALL* Move)(ModHandle* handle, int index, int a, int b, int c);
    int(OXEL_CALL* GetProperty)(ModHandle* handle, int index, const char* key,
                                PropertyValue* out);
    int(OXEL_CALL* SetProperty)(ModHandle* handle, int index, const char* key,
                                const PropertyValue* value);
    int(OXEL_CALL* HasProperty)(ModHandle* handle, int index, const char* key);
    int(OXEL_CALL* GetPropertyCount)(ModHandle* handle);
    const char*(OXEL_CALL* GetPropertyName)(ModHandle* handle, int index);
    int(OXEL_CALL* GetKillCount)(ModHandle* handle);
    /* Monster placements of a room; no error of their own. */
    int(OXEL_CALL* GetPlacedCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetPlaced)(ModHandle* handle, int room, int index, MonsterInfo* out);
    int(OXEL_CALL* GetPlacedProperty)(ModHandle* handle, int room, int index, const char* key,
                                      PropertyValue* out);
    int(OXEL_CALL* SetPlacedProperty)(ModHandle* handle, int room, int index, const char* key,
                                      const PropertyValue* value);
    uint32_t(OXEL_CALL* OnKill)(ModHandle* handle, MonsterKillFunction fn, void* user);
    void(OXEL_CALL* ReleaseKill)(ModHandle* handle, uint32_t id);
    uint32_t(OXEL_CALL* OnTouch)(ModHandle* handle, MonsterTouchFunction fn, void* user);
    void(OXEL_CALL* ReleaseTouch)(ModHandle* handle, uint32_t id);
    int(OXEL_CALL* GetTypeBox)(ModHandle* handle, const char* type, int box, MonsterBox* out);
    int(OXEL_CALL* SetTypeBox)(ModHandle* handle, const char* type, int box,
                               const MonsterBox* box28);
    /* The object box. */
    int(OXEL_CALL* GetBox)(ModHandle* handle, int index, MonsterBox* out);
    int(OXEL_CALL* SetBox)(ModHandle* handle, int index, const MonsterBox* box);
    uint32_t(OXEL_CALL* GetHandle)(ModHandle* handle, int index);
    int(OXEL_CALL* IndexOfHandle)(ModHandle* handle, uint32_t monster);
    /* "spider" or "spider_15_7" (a name and its cell). */
    uint32_t(OXEL_CALL* Find)(ModHandle* handle, const char* text);
    int(OXEL_CALL* FindPlaced)(ModHandle* handle, int room, const char* text);
    uint32_t(OXEL_CALL* OnAppear)(ModHandle* handle, MonsterAppearFunction fn, void* user);
    void(OXEL_CALL* ReleaseAppear)(ModHandle* handle, uint32_t id);
    /* The monster a scene draw record (as a draw watcher sees it) belongs to. */
    uint32_t(OXEL_CALL* HandleFromDraw)(ModHandle* handle, const void* draw);
    int(OXEL_CALL* GetBoxAt)(ModHandle* handle, int index, int box, MonsterBox* out);
    int(OXEL_CALL* SetBoxAt)(ModHandle* handle, int index, int box, const MonsterBox* record);
    uint32_t(OXEL_CALL* OnSpawn)(ModHandle* handle, MonsterSpawnFunction fn, void* user);
    void(OXEL_CALL* ReleaseSpawn)(ModHandle* handle, uint32_t id);
    int(OXEL_CALL* Unplace)(ModHandle* handle, int room, int index);
    /* Every monster of a name, now and as they spawn. */
    int(OXEL_CALL* TakeOverName)(ModHandle* handle, const char* name, MonsterThinkFunction fn,
                                 void* user);
    int(OXEL_CALL* GiveBackName)(ModHandle* handle, const char* name);
    int(OXEL_CALL* TakeOver)(ModHandle* handle, int index, MonsterThinkFunction fn, void* user);
    int(OXEL_CALL* GiveBack)(ModHandle* handle, int index);
    uint32_t(OXEL_CALL* RegisterKind)(ModHandle* handle, const char* name,
                                      MonsterKindFunction fn, void* user);
    int(OXEL_CALL* PlaceKind)(ModHandle* handle, uint32_t kind, int room,
                              const MonsterPlaceInfo* info);
    int(OXEL_CALL* PlaceInRoom)(ModHandle* handle, int room, const MonsterPlaceInfo* info);
    int(OXEL_CALL* RemovePlaced)(ModHandle* handle, int room, int index);
    int(OXEL_CALL* PlayAnimation)(ModHandle* handle, int index, const char* sequence);
    int(OXEL_CALL* GetAnimation)(ModHandle* handle, int index, ObjectAnimInfo* out);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
} MonstersInterface;

#endif
