/* A sample mod of the second model format and of shaders: from frame 1040 it holds the game's
 * draw half and, after the game's own draw, draws a ULK1 model from its archive (ulk.cpp) and
 * a quad through shaders it assembles (shader.cpp). It draws until it is switched off; the
 * loader then frees its model and deletes its shaders. */
#include "SampleShaders.h"

namespace SampleShaders {

namespace {

int g_holding;
unsigned long g_drawn;

void OXEL_CALL Draw(void*) {
    g_host->stage->RunGameDraw(g_host->handle);
    DrawUlk();
    DrawShaders();
    ++g_drawn;
}

void Start() {
    const int ulk = StartUlk(g_host);
    const int shaders = StartShaders(g_host);
    g_holding = g_host->stage->TakeDraw(g_host->handle, &Draw, nullptr);
    Say("started: the model %s, the shaders %s; took the draw half: %d",
        ulk == 0 ? "ready" : "not ready", shaders == 0 ? "ready" : "not ready", g_holding);
}

}  // namespace

}  // namespace SampleShaders

extern "C" {

int OXEL_CALL OxelInit(const OxelHost* host) {
    using namespace SampleShaders;
    if (host == nullptr) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    if (host->ulk == nullptr || host->shader == nullptr || host->stage == nullptr ||
        host->stage->size < sizeof(StageInterface)) {
        return -1;
    }
    g_host = host;
    Say("ready for a ULK1 model and shaders of its own");
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    if (frame->frameNumber == SampleShaders::kFirstFrame) SampleShaders::Start();
}

void OXEL_CALL OxelShutdown(void) {
    Say("switched off after drawing in %lu frame(s); the draw half was %s", SampleShaders::g_drawn,
        SampleShaders::g_holding ? "held" : "not held");
}

}
