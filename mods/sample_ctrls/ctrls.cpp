/* The sample's part for the ctrls of the level: once a level is loaded and its room with the
 * red door is up (looked for only after a level load, not every frame), it drives the lift's think beside the game's, hears the door's touches, makes the belt run
 * faster and takes the flickering platform away, each logged; later it says how often the
 * lift's think and the door's touch reached it. */
#include "SampleCtrls.h"

namespace SampleCtrls {

namespace {

const CtrlsInterface* g_ctrls;
int g_levelLoaded;
int g_started;
int g_reported;
unsigned long long g_startFrame;
int g_thinks;
int g_touches;

int OXEL_CALL HearLift(const CtrlThinkEvent* event, void* user) {
    (void)event;
    (void)user;
    ++g_thinks;
    return 0;
}

int OXEL_CALL HearDoor(const CtrlTouchEvent* event, void* user) {
    (void)user;
    if (g_touches++ == 0) {
        Say("the door was touched by %s (player: %d)", event->toucherName, event->byPlayer);
    }
    return 0; /* the game opens it */
}

void OXEL_CALL LevelLoaded(const LevelEvent* event, void* user) {
    (void)event;
    (void)user;
    g_levelLoaded = 1;
}

void Start(ModHandle* handle, unsigned long long frame) {
    const CtrlsInterface* c = g_ctrls;
    const int lift = c->FindByName(handle, "lift", 0);
    const int door = c->FindByTag(handle, "red_door");
    const int belt = c->FindByName(handle, "conveyer", 0);
    Say("the room holds %d ctrl(s)", c->Count(handle));
    Say("holding the lift's think beside the game's: %d",
        c->Drive(handle, lift, OXEL_CTRL_DRIVE_BOTH, &HearLift, 0));
    Say("listening to the door's touches: %d", c->OnTouch(handle, door, &HearDoor, 0));
    PropertyValue faster = {};
    faster.kind = OXEL_VALUE_FLOATS;
    faster.count = 1;
    faster.floats[0] = 2.0f;
    Say("made the belt run at 2: %d", c->SetProperty(handle, belt, "speed", &faster));
    /* Asked for after the others: the platform's removal moves no index found above. */
    Say("took the flickering platform away: %d",
        c->Remove(handle, c->FindByTag(handle, "flicker")));
    g_startFrame = frame;
    g_started = 1;
}

}  // namespace

int StartCtrls(const OxelHost* host) {
    g_host = host;
    g_ctrls = host->ctrls;
    if (g_ctrls == 0 || g_ctrls->size < sizeof(CtrlsInterface) || host->world == 0) return 1;
    return host->world->SubscribeLevel(host->handle, 0, &LevelLoaded, 0) != 0 ? 0 : 1;
}

void StepCtrls(const FrameInfo* frame) {
    ModHandle* handle = g_host->handle;
    if (!g_started) {
        /* Looked for once after each level load: the door stands in the level's first room. */
        if (g_levelLoaded && g_ctrls->FindByTag(handle, "red_door") >= 0) {
            Start(handle, frame->frameNumber);
        }
        g_levelLoaded = 0;
        return;
    }
    if (!g_reported && frame->frameNumber >= g_startFrame + 60) {
        g_reported = 1;
        Say("the lift's think reached the sample %d time(s), the door's touch %d time(s)",
            g_thinks, g_touches);
    }
}

}  // namespace SampleCtrls
