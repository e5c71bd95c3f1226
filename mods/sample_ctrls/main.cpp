/* A sample mod of the room objects and the HUD: its parts work with the ctrls of the level
 * the game loads (ctrls.cpp, kinds.cpp) and with the HUD (hud.cpp). When it is switched off
 * the loader puts back what it changed and takes out what it made. */
#include <cstdarg>
#include <cstdio>

#include "SampleCtrls.h"

namespace SampleCtrls {

namespace {
const OxelHost* g_host;
}

const OxelHost* Host() { return g_host; }

void Say(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    g_host->Log(g_host->handle, OXEL_LOG_INFO, text);
}

}  // namespace SampleCtrls

extern "C" {

int OXEL_CALL OxelInit(const OxelHost* host) {
    SampleCtrls::g_host = host;
    SampleCtrls::Say("ready for the room objects and the HUD");
    if (SampleCtrls::StartCtrls() != 0 || SampleCtrls::StartKinds() != 0 ||
        SampleCtrls::StartHud() != 0) {
        return -1;
    }
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    SampleCtrls::StepCtrls(frame);
    SampleCtrls::StepKinds(frame);
    SampleCtrls::StepHud(frame);
}

void OXEL_CALL OxelShutdown(void) { SampleCtrls::Say("switched off"); }

}
