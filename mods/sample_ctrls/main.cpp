/* A sample mod of the room objects and the HUD: its parts work with the ctrls of the level
 * the game loads (ctrls.cpp, kinds.cpp) and with the HUD (hud.cpp). When it is switched off
 * the loader puts back what it changed and takes out what it made. */
#include "SampleCtrls.h"

extern "C" {

int OXEL_CALL OxelInit(const OxelHost* host) {
    g_host = host;
    Say("ready for the room objects and the HUD");
    if (SampleCtrls::StartCtrls(host) != 0 || SampleCtrls::StartKinds(host) != 0 ||
        SampleCtrls::StartHud(host) != 0) {
        return -1;
    }
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    SampleCtrls::StepCtrls(frame);
    SampleCtrls::StepKinds(frame);
    SampleCtrls::StepHud(frame);
}

void OXEL_CALL OxelShutdown(void) { Say("switched off"); }

}
