/* The world capability: the loaded level, its rooms (cells, boxes, light triangles, lights,
 * statics, placements, room memory), the current room's entities, the level clocks and
 * statistics, pause, carrying the player over and starting or leaving a level.
 *
 * A room index of 0 or more names that room of the loaded level; -1 (any negative index)
 * names the room the game is building while a room file is read for a mod kind, otherwise the
 * current room. Records are sized: their first word is their size; a getter copies at most
 * that many bytes and writes back the size it filled. Operations marked "plain" neither
 * clear nor set the last error; the others clear it and set it on failure. Changes to cells,
 * boxes, light triangles, lights and statics are put back when the mod unloads. */
#ifndef OXEL_WORLD_H
#define OXEL_WORLD_H

enum {
    OXEL_LEVEL_LOADED = 0,
    OXEL_LEVEL_FREED = 1,
    OXEL_ROOM_ACTIVATED = 2,
    OXEL_BONUS_CLOCK_ENDED = 3
};

/* For OXEL_ROOM_ACTIVATED: a the current room, b, d and e the level's three values, c the
 * previous room (-1 when none); otherwise -1, 0, -1, -1, -1. */
typedef struct LevelEvent {
    uint32_t size; /* 28 */
    int32_t kind;
    int32_t a, b, c, d, e;
} LevelEvent;
typedef void(OXEL_CALL* LevelEventFunction)(const LevelEvent* event, void* user);

typedef struct LevelRecord {
    uint32_t size; /* 96 */
    void* level;
    const char* texts[8];
    int32_t value810;
    float value80C, value818;
    int32_t flag800;
    float value804;
    int32_t value808;
    int32_t flag814, flag815;
    int32_t roomCount;
    int32_t groupCount;
    int32_t value91C, value920;
    float value924, value928;
} LevelRecord;

typedef struct RoomRecord {
    uint32_t size; /* 44 */
    int32_t index;
    int32_t number;
    const char* name;
    const char* text;
    int32_t placeInGroup; /* -1 when no group lists the room */
    int32_t group;
    int32_t flag2674;
    int32_t flag2564;
    int32_t boxCount;
    int32_t lightTriangleCount;
} RoomRecord;

typedef struct EntityRecord {
    uint32_t size; /* 56 */
    int32_t placementClass; /* 10 monster, 9 bonus, 2 door, else 0 */
    const char* placementName;
    float position[3];
    float oldPosition[3];
    int32_t value;
    int32_t moveState;
    uint32_t flags;
    int32_t taken;
    int32_t reserved;
} EntityRecord;

typedef struct LevelStatsRecord {
    uint32_t size; /* 68 */
    int32_t words[16];
} LevelStatsRecord;

typedef struct RoomBoxRecord {
    uint32_t size; /* 32 */
    int32_t word0;
    float values[6];
} RoomBoxRecord;

typedef struct LightTriangleRecord {
    uint32_t size; /* 40 */
    uint32_t words[9];
} LightTriangleRecord;

typedef struct PlacementRecord {
    uint32_t size; /* 56 */
    int32_t placementClass;
    const char* name;
    float position[3];
    float position2[3]; /* the same three values again */
    int32_t zero[4];
    int32_t live;
} PlacementRecord;

typedef struct RoomThingRecord {
    uint32_t size; /* 24 */
    int32_t placementClass;
    int32_t savedSize; /* 12, 1 or 0 */
    int32_t data[3];
} RoomThingRecord;

typedef struct RoomMemoryRecord {
    uint32_t size; /* 20 */
    int32_t present;
    int32_t byte44;
    int32_t flag;
    int32_t value; /* kept only while the flag is set */
} RoomMemoryRecord;

typedef struct RoomLightRecord {
    uint32_t size; /* 36 */
    float colour[3];
    float value;
    float radius;
    float position[3]; /* x, y in the room plane, z */
} RoomLightRecord;

typedef struct EntityLightRecord {
    uint32_t size; /* 40 */
    int32_t on;
    float colour[3];
    float value;
    float radius;
    float position[3];
} EntityLightRecord;

typedef struct StaticRecord {
    uint32_t size; /* 92 */
    int32_t visible;
    int32_t option1;
    int32_t option2;
    int32_t byte58;
    uint32_t model; /* a model id */
    GameTexture* texture;
    float matrix[16];
} StaticRecord;

typedef struct WorldInterface {
    uint32_t size; /* 272 */
    int(OXEL_CALL* HasLevel)(ModHandle* handle);
    int(OXEL_CALL* GetLevel)(ModHandle* handle, LevelRecord* out);
    int(OXEL_CALL* GetRoomCount)(ModHandle* handle);
    int(OXEL_CALL* GetRoom)(ModHandle* handle, int index, RoomRecord* out);
    int(OXEL_CALL* FindRoom)(ModHandle* handle, int number);
    int(OXEL_CALL* GetCurrentRoom)(ModHandle* handle);
    int(OXEL_CALL* GetPreviousRoom)(ModHandle* handle);
    void(OXEL_CALL* GetLevelPair)(ModHandle* handle, int* first, int* second);
    int(OXEL_CALL* GetGroupSize)(ModHandle* handle, int group);
    int(OXEL_CALL* GetGroupRoom)(ModHandle* handle, int place, int group);
    char(OXEL_CALL* GetRoomCell)(ModHandle* handle, int room, int x, int y);
    int(OXEL_CALL* GetRoomGrid)(ModHandle* handle, int room, char* buffer, int capacity);
    int(OXEL_CALL* GetBoxRaw)(ModHandle* handle, int room, int box, float* out);
    uint32_t(OXEL_CALL* SubscribeLevel)(ModHandle* handle, int kind, LevelEventFunction fn,
                                        void* user);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
    int(OXEL_CALL* GetEntityCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetEntity)(ModHandle* handle, int room, int n, EntityRecord* out);
    int(OXEL_CALL* GetRoomCellRecord)(ModHandle* handle, int room, int x, int y, void* out,
                                      int size);
    int(OXEL_CALL* GetPlacementCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetPlacement)(ModHandle* handle, int room, int n, PlacementRecord* out);
    int(OXEL_CALL* GetRoomLightCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetRoomLight)(ModHandle* handle, int room, int n, RoomLightRecord* out);
    int(OXEL_CALL* SetRoomLight)(ModHandle* handle, int room, int n, const RoomLightRecord* in);
    /* Null when the game's scene could not be reached. */
    int(OXEL_CALL* AddLight)(ModHandle* handle, const RoomLightRecord* in);
    int(OXEL_CALL* GetEntityLight)(ModHandle* handle, int room, int n, EntityLightRecord* out);
    int(OXEL_CALL* SetEntityLight)(ModHandle* handle, int room, int n,
                                   const EntityLightRecord* in);
    int(OXEL_CALL* GetPlayerEntityIndex)(ModHandle* handle);
    GameTexture*(OXEL_CALL* GetLightmap)(ModHandle* handle, int room);
    int(OXEL_CALL* GetStaticCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetStatic)(ModHandle* handle, int room, int n, StaticRecord* out);
    int(OXEL_CALL* SetStatic)(ModHandle* handle, int room, int n, const StaticRecord* in);
    int(OXEL_CALL* AddStatic)(ModHandle* handle, int room, const StaticRecord* in);
    int(OXEL_CALL* AddRoomLight)(ModHandle* handle, int room, const RoomLightRecord* in);
    int(OXEL_CALL* SetRoomCell)(ModHandle* handle, int room, int x, int y, int character);
    int(OXEL_CALL* SetRoomGrid)(ModHandle* handle, int room, const char* cells, int count);
    int(OXEL_CALL* GetRoomBox)(ModHandle* handle, int room, int n, RoomBoxRecord* out);
    int(OXEL_CALL* SetRoomBox)(ModHandle* handle, int room, int n, const RoomBoxRecord* in);
    int(OXEL_CALL* AddRoomBox)(ModHandle* handle, int room, const RoomBoxRecord* in);
    int(OXEL_CALL* GetLightTriangleCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetLightTriangle)(ModHandle* handle, int room, int n,
                                     LightTriangleRecord* out);
    int(OXEL_CALL* SetLightTriangle)(ModHandle* handle, int room, int n,
                                     const LightTriangleRecord* in);
    int(OXEL_CALL* AddLightTriangle)(ModHandle* handle, int room, const LightTriangleRecord* in);
    float(OXEL_CALL* GetBonusClock)(ModHandle* handle);
    int(OXEL_CALL* SetBonusClock)(ModHandle* handle, float seconds);
    float(OXEL_CALL* GetLevelTime)(ModHandle* handle);
    int(OXEL_CALL* SetLevelTime)(ModHandle* handle, float seconds);
    int(OXEL_CALL* CarryOver)(ModHandle* handle, int side);
    int(OXEL_CALL* RemoveStatic)(ModHandle* handle, int room, int n);
    int(OXEL_CALL* HideEntity)(ModHandle* handle, int room, int n, int hide);
    int(OXEL_CALL* IsEntityHidden)(ModHandle* handle, int room, int n);
    int(OXEL_CALL* RemoveRoomBox)(ModHandle* handle, int room, int n);
    int(OXEL_CALL* SetRoomCellRecord)(ModHandle* handle, int room, int x, int y,
                                      const void* bytes, int length);
    GameTexture*(OXEL_CALL* GetWallTexture)(ModHandle* handle, int room);
    GameTexture*(OXEL_CALL* GetFloorTexture)(ModHandle* handle, int room);
    int(OXEL_CALL* GetLevelStats)(ModHandle* handle, LevelStatsRecord* out);
    int(OXEL_CALL* SetLevelStats)(ModHandle* handle, const LevelStatsRecord* in);
    int(OXEL_CALL* GetRoomThingCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetRoomThing)(ModHandle* handle, int room, int n, RoomThingRecord* out);
    int(OXEL_CALL* SetRoomThing)(ModHandle* handle, int room, int n, const RoomThingRecord* in);
    int(OXEL_CALL* GetRoomMemory)(ModHandle* handle, int room, RoomMemoryRecord* out);
    int(OXEL_CALL* SetRoomMemory)(ModHandle* handle, int room, const RoomMemoryRecord* in);
    int(OXEL_CALL* GetRoomSaveSize)(ModHandle* handle, int room);
    void(OXEL_CALL* Release2)(ModHandle* handle, uint32_t id); /* the same as Release */
    int(OXEL_CALL* IsPaused)(ModHandle* handle);
    int(OXEL_CALL* SetPaused)(ModHandle* handle, int paused);
    /* Queued for the next present. */
    int(OXEL_CALL* StartLevel)(ModHandle* handle, const char* path);
    int(OXEL_CALL* LeaveLevel)(ModHandle* handle);
} WorldInterface;

#if OXEL_CHECK_LAYOUT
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
#endif

#endif
