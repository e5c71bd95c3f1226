/* A sample mod of the demos and the score table: its parts work with the demo list of the
 * level the game shows in its menus and with the scores the game keeps. When it is switched
 * off the loader takes out its scripts and entries and puts back what it changed. */
#include "SampleReplays.h"

extern "C" {

int OXEL_CALL OxelInit(const OxelHost* host) {
    g_host = host;
    if (SampleReplays::StartDemo(host) != 0) return -1;
    if (SampleReplays::StartScores(host) != 0) return -1;
    Say("ready for the demos and the scores");
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) { SampleReplays::StepScores(frame); }

void OXEL_CALL OxelShutdown(void) { Say("switched off"); }

}
