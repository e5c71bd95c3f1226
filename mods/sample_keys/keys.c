/* A sample mod: a few frames in, it presses P once on the player's behalf. The game reads its
 * keys through its keyboard poll before each tick, so the press shows as P down on the next
 * frame and is gone again the frame after; the mod says in the log what it saw. */
#include "api/OxelHost.h"

#include "SampleMod.h"

/* The virtual key of P, and the frame on which it is pressed. */
enum { kKeyP = 0x50, kPressFrame = 3 };

static const InputInterface* g_input;
static int g_seenDown;
static int g_told;

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_input = host->input;
    g_seenDown = 0;
    g_told = 0;
    if (g_input == NULL || g_input->size < sizeof(InputInterface)) {
        SayAt(OXEL_LOG_ERROR, "the loader offers no input table");
        return -1;
    }
    Say("the game's input has %d keys", g_input->KeyCount(host->handle));
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    ModHandle* handle = g_host->handle;
    if (g_told || frame == NULL) return;
    if (frame->frameNumber == kPressFrame) {
        if (!g_input->Press(handle, kKeyP)) {
            SayAt(OXEL_LOG_WARN, "could not press P: the keyboard poll is not the loader's");
            g_told = 1;
        }
        return;
    }
    if (frame->frameNumber == kPressFrame + 1) {
        g_seenDown = g_input->IsDown(handle, kKeyP) && g_input->WasPressed(handle, kKeyP);
    } else if (frame->frameNumber == kPressFrame + 2) {
        Say("pressed P for the player on frame %d: the game read it %s, and %s",
            kPressFrame, g_seenDown ? "down on the next frame" : "up",
            g_input->WasReleased(handle, kKeyP) ? "it was up again a frame later"
                                                : "it did not come up again");
        g_told = 1;
    }
}

void OXEL_CALL OxelShutdown(void) { Say("goodbye"); }
