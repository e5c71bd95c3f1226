/* A sample mod that takes the draw half of the game's frame for a stretch of frames: in each of
 * them it clears the target to a dark blue, sets a camera of its own and has the game draw its
 * world from inside, then it gives the half back and the game draws as before. Loaded on the
 * loading screen, it comes too late for the game's data read, and says so. */
#include "api/OxelHost.h"

#include "SampleMod.h"

static const StageInterface* g_stage;
static unsigned long g_drawn;
static int g_holding;

/* The frames of the stretch, counted by OxelUpdate from the first frame the mod sees. */
enum { kTakeFrame = 145, kGiveBackFrame = 175 };

/* The draw half while the mod holds it. */
static void OXEL_CALL Draw(void* user) {
    static const float eye[3] = {0.0f, 4.0f, -12.0f};
    static const float at[3] = {0.0f, 0.0f, 0.0f};
    static const float up[3] = {0.0f, 1.0f, 0.0f};
    ModHandle* handle = g_host->handle;
    (void)user;
    g_stage->Clear(handle, 0xFF102040u);
    g_stage->SetCamera(handle, eye, at, up, 60.0f, 0.5f, 200.0f);
    g_stage->RunGameDraw(handle);
    ++g_drawn;
}

static int OXEL_CALL ReadData(void* user) {
    (void)user;
    return 1;
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    g_host = host;
    g_stage = host->stage;
    if (g_stage == NULL || g_stage->size < sizeof(StageInterface)) return -1;
    if (g_stage->TakeDataRead(host->handle, &ReadData, NULL) == 0) {
        Say("the data read stays the game's: %s",
            host->GetLastErrorText(host->handle));
    }
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    ModHandle* handle = g_host->handle;
    if (frame->frameNumber == kTakeFrame) {
        g_holding = g_stage->TakeDraw(handle, &Draw, NULL);
        Say("took the draw half of the frame on frame %llu: %d",
            (unsigned long long)frame->frameNumber, g_holding);
    } else if (frame->frameNumber == kGiveBackFrame && g_holding) {
        g_stage->GiveBack(handle, OXEL_STAGE_DRAW);
        g_holding = 0;
        Say("gave the draw half back on frame %llu after %lu frames of its own, each with the "
            "game's world drawn from inside; taken now: %d",
            (unsigned long long)frame->frameNumber, g_drawn,
            g_stage->IsTaken(handle, OXEL_STAGE_DRAW));
    }
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; the draw half was %s", g_holding ? "still held" : "the game's");
}
