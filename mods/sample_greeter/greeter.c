/* A sample mod: it greets through the loader's log when it starts, reports the frame it is on
 * every 60 frames, and says what it saw when it stops. It checks the record it is handed
 * before it uses it, as every mod should: a shorter record comes from an older loader. */
#include "api/OxelHost.h"

#include "SampleMod.h"

enum { kReportEvery = 60 };

static unsigned long g_updates;
static FrameInfo g_last;

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_updates = 0;

    const char* id = host->GetModId(host->handle);
    if (id[0] == '\0') {
        SayAt(OXEL_LOG_ERROR, "the loader did not tell this mod its id");
        return -1;
    }
    Say("hello from %s %s on Vestrel %s", id, host->GetModVersion(host->handle),
        host->GetLoaderVersion());
    Say("record of %u bytes, API version %u (the loader says %d)",
        (unsigned)host->size, (unsigned)host->apiVersion, host->GetApiVersion());
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    if (frame == NULL || frame->size < sizeof(FrameInfo)) return;
    ++g_updates;
    g_last = *frame;
    if (frame->frameNumber % kReportEvery == 0) {
        Say("frame %lu: %.4f s this frame, %.4f s in all",
            (unsigned long)frame->frameNumber, frame->frameTime, frame->totalTime);
    }
}

void OXEL_CALL OxelShutdown(void) {
    if (g_updates == 0) {
        Say("goodbye after no frames");
        return;
    }
    Say("goodbye after %lu frames; the last was frame %lu, %.4f s in all",
        g_updates, (unsigned long)g_last.frameNumber, g_last.totalTime);
}
