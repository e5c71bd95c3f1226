/* A sample mod of the demos and the score table: its parts work with the demo list of the
 * level the game shows in its menus and with the scores the game keeps. When it is switched
 * off the loader takes out its scripts and entries and puts back what it changed. */
#include <cstdarg>
#include <cstdio>

#include "SampleReplays.h"

namespace SampleReplays {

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

}  // namespace SampleReplays

extern "C" {

int OXEL_CALL OxelInit(const OxelHost* host) {
    SampleReplays::g_host = host;
    if (SampleReplays::StartDemo() != 0) return -1;
    if (SampleReplays::StartScores() != 0) return -1;
    SampleReplays::Say("ready for the demos and the scores");
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) { SampleReplays::StepScores(frame); }

void OXEL_CALL OxelShutdown(void) { SampleReplays::Say("switched off"); }

}
