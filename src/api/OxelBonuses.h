/* The bonuses capability: the game's bonus types (read, define, change), points, bonus
 * placements in rooms, hearing and vetoing spawns and takes, and bonus kinds of a mod's own
 * whose entities the mod drives every frame and whose touches it answers.
 *
 * A type is named by its res_id text. A room index of 0 or more names that room of the loaded
 * level; a negative index names the current room. Records are sized: their first word is
 * their size; a getter copies at most that many bytes and writes back the size it filled.
 * None of these operations sets an error code: a failure answers 0 (or "" / null for a
 * name) and the log says why. Types a mod defined are cleared when it unloads. */
#ifndef OXEL_BONUSES_H
#define OXEL_BONUSES_H

/* DefineType's given-fields mask. */
enum {
    OXEL_BONUS_PTS_TAKE = 0x1,
    OXEL_BONUS_PTS_OUT = 0x2,
    OXEL_BONUS_TIME = 0x4,
    OXEL_BONUS_TIMER_MODE = 0x8, /* 0 none, 1 a totem, 2 a totem whose timer is the player's */
    OXEL_BONUS_TRAIN = 0x10,
    OXEL_BONUS_GLOW = 0x20,
    OXEL_BONUS_GLOW2 = 0x40,
    OXEL_BONUS_ROCKING = 0x80,
    OXEL_BONUS_LIGHT = 0x100
};

/* What a take listener answers: 0 the game takes the bonus as usual, 1 taken by the mod (no
 * score or sound of the game's), 2 ignored (the player passes through it). */
enum { OXEL_TAKE_GAME = 0, OXEL_TAKE_TAKEN = 1, OXEL_TAKE_IGNORED = 2 };

/* KindEvent.event */
enum { OXEL_KIND_SPAWN = 0, OXEL_KIND_UPDATE = 1, OXEL_KIND_TOUCH = 2 };

typedef struct BonusTypeDefinition {
    uint32_t size; /* 132 */
    uint32_t given; /* OXEL_BONUS_* */
    const char* id; /* required: the new type's res_id */
    const char* base; /* optional: the res_id of a game type to copy */
    const char* name; /* optional: the id when empty */
    const char* model;
    const char* texture;
    const char* icon;
    const char* takeSound;
    const char* useSound;
    int32_t ptsTake;
    int32_t ptsOut;
    float time;
    int32_t timerMode;
    int32_t makesTrain;
    int32_t trainIdx;
    float glowColor[4];
    float glowColor2[4];
    float rockingAmp;
    float rockingSpeed;
    float rockingAxis[3];
    float lightColor[3];
    float lightRadius;
} BonusTypeDefinition;

typedef struct BonusTypeInfo {
    uint32_t size; /* 92 */
    const void* type; /* the game's record; its name is at its start */
    const char* resId;
    int32_t ptsTake;
    int32_t ptsOut;
    float time;
    float burnTime;
    int32_t isTotem, isTorch, makesTrain;
    int32_t trainIdx;
    float glowColor[4];
    float lightColor[3];
    float lightRadius;
    float bonusLightRadius;
    uint32_t model; /* a model id, 0 without a model */
    GameTexture* texture; /* null when not live */
    GameTexture* icon;
} BonusTypeInfo;

typedef struct BonusPlacementRequest {
    uint32_t size; /* 36 */
    const char* typeId; /* a res_id, or a kind's name */
    int32_t cx; /* 0..39 */
    int32_t cy; /* 0..28 */
    float time; /* used when above 0 */
    const char* tag;
    int32_t decor;
    const char* model; /* optional: a look of its own */
    const char* texture;
} BonusPlacementRequest;

typedef struct BonusPlacementInfo {
    uint32_t size; /* 40 */
    const char* name;
    const char* typeId; /* "" when none */
    const char* tag;
    float position[3];
    int32_t typed; /* 1 when the type is readable or the placement is a kind's */
    int32_t live;
    uint32_t kind; /* 0 for a game bonus */
} BonusPlacementInfo;

typedef struct BonusTakeEvent {
    uint32_t size; /* 44 */
    const char* typeName;
    const char* typeId;
    const char* placementName;
    int32_t cx, cy;
    float x, y, z;
    int32_t ptsTake;
    int32_t decor;
} BonusTakeEvent;

typedef struct BonusSpawnEvent {
    uint32_t size; /* 40 */
    const char* placementName;
    const char* typeId;
    const char* tag;
    float position[3];
    int32_t live;
    int32_t typed;
    int32_t reserved;
} BonusSpawnEvent;

/* What a kind handler is given: OXEL_KIND_SPAWN with data the BonusKindData to fill,
 * OXEL_KIND_UPDATE with data the entity's BonusKindData and its frame time, OXEL_KIND_TOUCH
 * with touch the BonusKindTouch. */
typedef struct KindEvent {
    uint32_t size; /* 28 */
    int32_t event;
    uint32_t kind;
    void* placement;
    void* data;
    void* touch;
    float frameTime;
} KindEvent;

typedef struct BonusKindData {
    uint32_t size; /* 144 */
    const char* name;
    const char* tag;
    float position[3];
    const char* modelName; /* out on spawn */
    const char* textureName;
    uint32_t model; /* a model id */
    GameTexture* texture;
    int32_t boxWord; /* 28 */
    float box[6];
    int32_t hidden;
    float glowColor[4];
    float glowColor2[4];
    float rockingAmp;
    float rockingSpeed;
    float rockingAxis[3];
    float lightColor[3];
    float lightRadius; /* above 0 turns the entity's own light on */
    int32_t points; /* given when the bonus is taken */
} BonusKindData;

typedef struct BonusKindTouch {
    uint32_t size; /* 44 */
    const char* entityName;
    const char* kindName;
    const char* tag;
    int32_t cx, cy;
    float x, y, z;
    int32_t points;
    int32_t decor;
} BonusKindTouch;

/* Take listeners answer OXEL_TAKE_*; the first non-zero answer is the one. A spawn listener
 * answering 0 vetoes the spawn. A kind handler answers 0 for nothing made on spawn, and
 * OXEL_TAKE_* on touch. */
typedef int(OXEL_CALL* BonusTakeFunction)(const BonusTakeEvent* event, void* user);
typedef int(OXEL_CALL* BonusSpawnFunction)(const BonusSpawnEvent* event, void* user);
typedef int(OXEL_CALL* BonusKindFunction)(const KindEvent* event, void* user);

typedef struct BonusesInterface {
    uint32_t size; /* 148 */
    int(OXEL_CALL* GetTypeCount)(ModHandle* handle);
    int(OXEL_CALL* GetType)(ModHandle* handle, int index, BonusTypeInfo* out);
    /* By name first, then by res_id. */
    int(OXEL_CALL* FindType)(ModHandle* handle, const char* text, BonusTypeInfo* out);
    int(OXEL_CALL* Spawn)(ModHandle* handle, const char* typeId, int cx, int cy);
    /* Queued until the game has loaded its table; refused while a level is loaded. */
    int(OXEL_CALL* DefineType)(ModHandle* handle, const BonusTypeDefinition* definition);
    int(OXEL_CALL* Place)(ModHandle* handle, const BonusPlacementRequest* request);
    /* Null when the game's touch routine could not be hooked. */
    uint32_t(OXEL_CALL* OnTake)(ModHandle* handle, BonusTakeFunction fn, void* user);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
    int(OXEL_CALL* AddPoints)(ModHandle* handle, int points, float* position);
    /* Answers the points given, the chain's bonus included. */
    int(OXEL_CALL* AddChainPoints)(ModHandle* handle, int points, float* position);
    /* Own types only. */
    int(OXEL_CALL* SetTypeTexture)(ModHandle* handle, const char* typeId, const char* texture);
    int(OXEL_CALL* SetTypeIcon)(ModHandle* handle, const char* typeId, const char* texture);
    int(OXEL_CALL* GetTypeProperty)(ModHandle* handle, const char* typeId, const char* key,
                                    PropertyValue* out);
    int(OXEL_CALL* SetTypeProperty)(ModHandle* handle, const char* typeId, const char* key,
                                    const PropertyValue* value);
    int(OXEL_CALL* HasTypeProperty)(ModHandle* handle, const char* typeId, const char* key);
    int(OXEL_CALL* GetTypePropertyCount)(ModHandle* handle);
    const char*(OXEL_CALL* GetTypePropertyName)(ModHandle* handle, int index);
    uint32_t(OXEL_CALL* OnSpawn)(ModHandle* handle, BonusSpawnFunction fn, void* user);
    void(OXEL_CALL* Release2)(ModHandle* handle, uint32_t id); /* the same as Release */
    int(OXEL_CALL* GetPlacement)(ModHandle* handle, int n, BonusPlacementInfo* out);
    int(OXEL_CALL* Take)(ModHandle* handle, int n);
    /* The four kind slots and the two room take-overs are null when the game's placement
     * slot could not be taken. */
    uint32_t(OXEL_CALL* RegisterKind)(ModHandle* handle, const char* name, BonusKindFunction fn,
                                      void* user);
    int(OXEL_CALL* PlaceKind)(ModHandle* handle, uint32_t kind,
                              const BonusPlacementRequest* request);
    int(OXEL_CALL* TakeOver)(ModHandle* handle, uint32_t kind, int n);
    int(OXEL_CALL* GiveBack)(ModHandle* handle, int n);
    int(OXEL_CALL* GetPlacementCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetPlacementInRoom)(ModHandle* handle, int room, int n,
                                       BonusPlacementInfo* out);
    int(OXEL_CALL* TakeInRoom)(ModHandle* handle, int room, int n);
    int(OXEL_CALL* TakeOverInRoom)(ModHandle* handle, uint32_t kind, int room, int n);
    int(OXEL_CALL* PlaceInRoom)(ModHandle* handle, int room,
                                const BonusPlacementRequest* request);
    int(OXEL_CALL* PlaceKindInRoom)(ModHandle* handle, uint32_t kind, int room,
                                    const BonusPlacementRequest* request);
    int(OXEL_CALL* GetPlacementProperty)(ModHandle* handle, int room, int n, const char* key,
                                         PropertyValue* out);
    int(OXEL_CALL* SetPlacementProperty)(ModHandle* handle, int room, int n, const char* key,
                                         const PropertyValue* value);
    int(OXEL_CALL* GetPlacementPropertyCount)(ModHandle* handle);
    /* Null outside 0..9. */
    const char*(OXEL_CALL* GetPlacementPropertyName)(ModHandle* handle, int index);
    void(OXEL_CALL* Release3)(ModHandle* handle, uint32_t id); /* the same as Release */
} BonusesInterface;

#endif
