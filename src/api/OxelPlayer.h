/* The player capability: reading the player, moving, turning, killing, burning and reviving
 * him, his lives and score, stepping him and asking the game about his place, hearing his
 * events (polled once a frame), and five take-overs each held by one mod at a time: driving his
 * think, standing in front of his death, standing in for one of his four movement states and
 * adjusting his moves.
 *
 * Every operation clears the last error and sets it on failure; a failure answers 0 (-1 for
 * Step and Ask). Records are sized: their first word is their size; a getter copies at most
 * that many bytes and writes back the size it filled. A take by another mod fails with
 * OXEL_ERROR_REFUSED; the holder taking again replaces its handler; everything a mod holds
 * goes back when it unloads. */
#ifndef OXEL_PLAYER_H
#define OXEL_PLAYER_H

enum {
    OXEL_PLAYER_DIED = 0,
    OXEL_PLAYER_REVIVED = 1,
    OXEL_PLAYER_LIVES_CHANGED = 2,
    OXEL_PLAYER_SCORE_CHANGED = 3
};

/* Drivers: 0 the game's think only (the hold keeps others out), 1 the handler instead of the
 * game's think, 2 the game's think then the handler, 3 nothing (he stands still). */
enum {
    OXEL_DRIVE_GAME = 0,
    OXEL_DRIVE_INSTEAD = 1,
    OXEL_DRIVE_AFTER = 2,
    OXEL_DRIVE_FREEZE = 3
};

/* States: 0 on foot, 1 ladder, 2 chain, 3 pipe. */
enum {
    OXEL_STATE_ON_FOOT = 0,
    OXEL_STATE_LADDER = 1,
    OXEL_STATE_CHAIN = 2,
    OXEL_STATE_PIPE = 3
};

typedef struct PlayerRecord {
    uint32_t size; /* 64 */
    int32_t index; /* among the current room's entities; -1 when not found */
    float position[3];
    float oldPosition[3];
    float yawTo;
    float height;
    int32_t value178;
    int32_t moveState;
    int32_t dead;    /* state bit 0x1 */
    int32_t killed;  /* state bit 0x2 */
    int32_t burning; /* state bit 0x4 */
    int32_t bit8;    /* state bit 0x8 */
} PlayerRecord;

/* What a driver or a state handler is shown of the player. */
typedef struct PlayerSnapshot {
    uint32_t size; /* 52 */
    float frameTime;
    float position[3];
    float oldPosition[3];
    float yawTo;
    float height;
    int32_t value178;
    int32_t moveState;
    int32_t dead;
} PlayerSnapshot;

/* The game's place for him: its words 0 and 1, his cell less those two, and the rest as the
 * game fills them. */
typedef struct PlayerPlace {
    uint32_t size; /* 68 */
    int32_t word0;
    int32_t word1;
    int32_t column; /* his cell column minus word 0 */
    int32_t row;    /* his cell row minus word 1 */
    int32_t four;   /* 4 */
    int32_t ten;    /* 10 */
    int32_t words[10]; /* place words 2..11 */
} PlayerPlace;

typedef struct PlayerDeathEvent {
    uint32_t size; /* 24 */
    int32_t argument; /* the kill routine's second argument */
    int32_t lives;
    float position[3];
} PlayerDeathEvent;

/* The two values the game hands Player_AdjustMove; the handler may change them. */
typedef struct PlayerMoveEvent {
    uint32_t size; /* 12 */
    int32_t a;
    int32_t b;
} PlayerMoveEvent;

typedef struct PlayerEvent {
    uint32_t size; /* 28 */
    int32_t kind; /* OXEL_PLAYER_* */
    int32_t lives;
    int32_t score;
    int32_t previousLives;
    int32_t previousScore;
    int32_t killed; /* state bit 0x2 */
} PlayerEvent;

typedef void(OXEL_CALL* PlayerEventFunction)(const PlayerEvent* event, void* user);
typedef void(OXEL_CALL* PlayerDriveFunction)(const PlayerSnapshot* player, void* user);
/* Non-zero: the game's state routine does not run this frame, and this is its answer. */
typedef int(OXEL_CALL* PlayerStateFunction)(const PlayerSnapshot* player, void* user);
/* Non-zero: the death is cancelled (the game's kill routine does not run). */
typedef int(OXEL_CALL* PlayerDeathFunction)(const PlayerDeathEvent* death, void* user);
typedef void(OXEL_CALL* PlayerMoveFunction)(PlayerMoveEvent* move, void* user);

typedef struct PlayerInterface {
    uint32_t size; /* 124 */
    int(OXEL_CALL* IsUp)(ModHandle* handle);
    int(OXEL_CALL* Get)(ModHandle* handle, PlayerRecord* out);
    int(OXEL_CALL* SetPosition)(ModHandle* handle, const float* position);
    int(OXEL_CALL* Turn)(ModHandle* handle, float heading);
    int(OXEL_CALL* Kill)(ModHandle* handle, int hard);
    int(OXEL_CALL* Revive)(ModHandle* handle);
    int(OXEL_CALL* GetLives)(ModHandle* handle);
    int(OXEL_CALL* SetLives)(ModHandle* handle, int lives);
    int(OXEL_CALL* GetScore)(ModHandle* handle);
    /* Through the game's score routine; position may be null. */
    int(OXEL_CALL* AddScore)(ModHandle* handle, int points, const float* position);
    int(OXEL_CALL* SetScore)(ModHandle* handle, int score);
    uint32_t(OXEL_CALL* Subscribe)(ModHandle* handle, int kind, PlayerEventFunction fn,
                                   void* user);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
    int(OXEL_CALL* Drive)(ModHandle* handle, int driver, PlayerDriveFunction fn, void* user);
    int(OXEL_CALL* HandBack)(ModHandle* handle);
    int(OXEL_CALL* GetDriver)(ModHandle* handle);
    /* dx and dy become their signs, flag 0 or 1; answers the side he left the room by. */
    int(OXEL_CALL* Step)(ModHandle* handle, int dx, int dy, int flag, float amount);
    int(OXEL_CALL* GetPlace)(ModHandle* handle, PlayerPlace* out);
    int(OXEL_CALL* Ask)(ModHandle* handle, int question);
    int(OXEL_CALL* StandInForState)(ModHandle* handle, int state, PlayerStateFunction fn,
                                    void* user);
    int(OXEL_CALL* GiveBackState)(ModHandle* handle, int state);
    int(OXEL_CALL* StandInFrontOfDeath)(ModHandle* handle, PlayerDeathFunction fn, void* user);
    int(OXEL_CALL* GiveBackDeath)(ModHandle* handle);
    int(OXEL_CALL* SetMoveHandler)(ModHandle* handle, PlayerMoveFunction fn, void* user);
    int(OXEL_CALL* ClearMoveHandler)(ModHandle* handle);
    int(OXEL_CALL* Burn)(ModHandle* handle);
    int(OXEL_CALL* SetPositionOnly)(ModHandle* handle, const float* position);
    int(OXEL_CALL* SetCollision)(ModHandle* handle, int on);
    int(OXEL_CALL* GetCollision)(ModHandle* handle);
    void(OXEL_CALL* Release2)(ModHandle* handle, uint32_t id); /* the same as Release */
} PlayerInterface;

#endif
