/* The demo capability: the demo scripts of the loaded level, read and edited in place, played,
 * stopped and advanced; scripts added from files or built from nothing; the level's own
 * scripts kept out; handlers hearing a demo start, end, break or move on, and handlers driving
 * the output of a move step.
 *
 * Every operation clears the last error and sets it on failure; a wrong handle answers 0 (-1
 * for an index, 0.0 for a float). Each in-place change is backed up at its first change of a
 * place, whoever made it, and written back when the mod that made that first change unloads;
 * the next level's scripts replace the backed-up ones, and the backups go with them. Scripts a
 * mod added from a file come back at every level load until it removes them or unloads. */
#ifndef OXEL_DEMO_H
#define OXEL_DEMO_H

/* A move of a script. GetMove fills all of it; SetMove and AddMove read the five words. */
typedef struct DemoMoveRecord {
    uint32_t size; /* 36 */
    uint32_t words[5];
    int32_t timeCount;   /* 0 when the move has no list of that kind */
    int32_t viewCount;
    int32_t cameraCount;
} DemoMoveRecord;

/* A view entry or camera keyframe: the game's seven words, the last its time in seconds. */
typedef struct DemoEntryRecord {
    uint32_t size; /* 36 */
    uint32_t words[6];
    float time;    /* an added entry needs one above zero */
    uint32_t flag; /* 0 or 1 */
} DemoEntryRecord;

typedef struct DemoTimeRecord {
    uint32_t size; /* 16 */
    uint32_t words[3];
} DemoTimeRecord;

typedef struct DemoPlaceRecord {
    uint32_t size; /* 20 */
    uint32_t words[4];
} DemoPlaceRecord;

enum { OXEL_DEMO_STARTED = 1, OXEL_DEMO_ENDED = 2, OXEL_DEMO_BROKEN = 3 };

typedef void(OXEL_CALL* DemoStateFunction)(int state, int32_t script, void* user);
/* script is -1 when no script is current. */
typedef void(OXEL_CALL* DemoMoveChangedFunction)(int32_t script, int32_t move, void* user);
/* a and b are the game's own arguments of the move step; the three words hold its output.
 * The first handler answering nonzero has its words written into the output; a handler
 * answering 0 leaves it as the game made it. */
typedef int(OXEL_CALL* DemoDriveFunction)(uint32_t a, uint32_t* word0, uint32_t* word1,
                                          uint32_t* word2, uint32_t b, void* user);

typedef struct DemoInterface {
    uint32_t size; /* 140 */
    int(OXEL_CALL* IsActive)(ModHandle* handle);
    int32_t(OXEL_CALL* ScriptCount)(ModHandle* handle);
    int32_t(OXEL_CALL* CurrentScript)(ModHandle* handle);
    float(OXEL_CALL* CurrentScriptValue)(ModHandle* handle);
    float(OXEL_CALL* GetScriptValue)(ModHandle* handle, int32_t script);
    int(OXEL_CALL* SetScriptValue)(ModHandle* handle, int32_t script, float value);
    int32_t(OXEL_CALL* MoveCount)(ModHandle* handle, int32_t script);
    int32_t(OXEL_CALL* CurrentMove)(ModHandle* handle);
    int(OXEL_CALL* GetMove)(ModHandle* handle, int32_t script, int32_t move, DemoMoveRecord* out);
    int(OXEL_CALL* SetMove)(ModHandle* handle, int32_t script, int32_t move,
                            const DemoMoveRecord* in);
    int(OXEL_CALL* GetCamera)(ModHandle* handle, int32_t script, int32_t move, int32_t entry,
                              DemoEntryRecord* out);
    int(OXEL_CALL* SetCamera)(ModHandle* handle, int32_t script, int32_t move, int32_t entry,
                              const DemoEntryRecord* in);
    int(OXEL_CALL* GetView)(ModHandle* handle, int32_t script, int32_t move, int32_t entry,
                            DemoEntryRecord* out);
    int(OXEL_CALL* SetView)(ModHandle* handle, int32_t script, int32_t move, int32_t entry,
                            const DemoEntryRecord* in);
    int(OXEL_CALL* GetTime)(ModHandle* handle, int32_t script, int32_t move, int32_t entry,
                            DemoTimeRecord* out);
    int(OXEL_CALL* SetTime)(ModHandle* handle, int32_t script, int32_t move, int32_t entry,
                            const DemoTimeRecord* in);
    /* Three floats each; either may be null. */
    int(OXEL_CALL* GetCameraStart)(ModHandle* handle, int32_t script, float* position,
                                   float* direction);
    int(OXEL_CALL* SetCameraStart)(ModHandle* handle, int32_t script, const float* position,
                                   const float* direction);
    int(OXEL_CALL* GetPlace)(ModHandle* handle, int32_t script, DemoPlaceRecord* out);
    int(OXEL_CALL* Play)(ModHandle* handle, int32_t script);
    int(OXEL_CALL* Stop)(ModHandle* handle);
    int(OXEL_CALL* Next)(ModHandle* handle);
    /* The new script's index, -1 on failure. */
    int32_t(OXEL_CALL* Add)(ModHandle* handle, const char* path);
    /* Only a script the caller added. */
    int(OXEL_CALL* Remove)(ModHandle* handle, int32_t script);
    int(OXEL_CALL* SuppressLevelDemos)(ModHandle* handle, int on);
    /* Handler ids, 0 for a null handler. */
    int32_t(OXEL_CALL* OnState)(ModHandle* handle, DemoStateFunction fn, void* user);
    int32_t(OXEL_CALL* OnMoveChanged)(ModHandle* handle, DemoMoveChangedFunction fn, void* user);
    int32_t(OXEL_CALL* OnDriveMove)(ModHandle* handle, DemoDriveFunction fn, void* user);
    void(OXEL_CALL* RemoveHandler)(ModHandle* handle, int32_t id);
    int32_t(OXEL_CALL* AddEmpty)(ModHandle* handle);
    /* New indices, -1 on failure. */
    int32_t(OXEL_CALL* AddMove)(ModHandle* handle, int32_t script, const DemoMoveRecord* in);
    int32_t(OXEL_CALL* AddCamera)(ModHandle* handle, int32_t script, int32_t move,
                                  const DemoEntryRecord* in);
    int32_t(OXEL_CALL* AddView)(ModHandle* handle, int32_t script, int32_t move,
                                const DemoEntryRecord* in);
    int32_t(OXEL_CALL* AddTime)(ModHandle* handle, int32_t script, int32_t move,
                                const DemoTimeRecord* in);
} DemoInterface;

#if OXEL_CHECK_LAYOUT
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
#endif

#endif
