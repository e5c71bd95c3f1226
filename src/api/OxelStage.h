/* "stage": one mod at a time takes over a half of the game's frame: the game state's update,
 * its draw, a third per-frame routine, or the data read the game makes once before its first
 * frame (only a mod loaded before the launcher is up in time for that). The taking mod's
 * routine runs instead of the game's and may run the game's own from inside it through the
 * RunGame operations, which do nothing anywhere else. A mod may take a half it holds again
 * (its routine and user word are replaced); what it holds is given back when it unloads.
 * Every operation clears the last error first. */
#ifndef OXEL_STAGE_H
#define OXEL_STAGE_H

#include "OxelRender.h" /* OxelFrameCallback */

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

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(StageInterface) == 76, "StageInterface is 19 words");
OXEL_STATIC_ASSERT(offsetof(StageInterface, Clear) == 28, "StageInterface layout");
OXEL_STATIC_ASSERT(offsetof(StageInterface, TakeDataRead) == 48, "StageInterface layout");
OXEL_STATIC_ASSERT(offsetof(StageInterface, DrawLoadingFrame) == 72, "StageInterface layout");
#endif

#endif /* OXEL_STAGE_H */
