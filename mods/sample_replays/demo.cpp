/* The sample's demo part. It adds its own script (demos/replays.dem from its archive) and keeps
 * the level's own scripts out, so the menus' first demo is its own; it drives the first few
 * move steps of that demo itself; when the player breaks the demo it lets the level's scripts
 * back in, and when a demo starts with them there it changes the first move of the level's
 * first script in place. The loader takes its script out and puts that move back when it is
 * switched off. Everything it does is driven by the demo's own events, not by frame counts. */
#include "SampleReplays.h"

namespace SampleReplays {

namespace {

constexpr int kDrivenSteps = 5;

int g_drivenLeft = kDrivenSteps;
bool g_levelScriptsBack = false;
bool g_moveChanged = false;

const DemoInterface* Demo() { return g_host->demo; }
ModHandle* Handle() { return g_host->handle; }

int OXEL_CALL DriveStep(uint32_t, uint32_t* dx, uint32_t* dy, uint32_t*, uint32_t, void*) {
    if (g_drivenLeft <= 0) return 0;
    --g_drivenLeft;
    *dx = 0;
    *dy = 2;
    Say("drove a move step of the demo: (0, 2), %d more to drive", g_drivenLeft);
    return 1;
}

// The first move of the level's first script walks the other way from now on.
void ChangeLevelMove() {
    DemoMoveRecord move = {sizeof move, {0, 0, 0, 0, 0}, 0, 0, 0};
    if (!Demo()->GetMove(Handle(), 0, 0, &move)) {
        Say("could not read the level's first move: %s", g_host->GetLastErrorText(Handle()));
        return;
    }
    const int32_t dx = static_cast<int32_t>(move.words[0]);
    move.words[0] = static_cast<uint32_t>(-dx);
    if (!Demo()->SetMove(Handle(), 0, 0, &move)) {
        Say("could not change the level's first move: %s", g_host->GetLastErrorText(Handle()));
        return;
    }
    g_moveChanged = true;
    Say("changed move 0 of demo script 0 in place: dx %d became %d", dx, -dx);
}

void OXEL_CALL HearState(int state, int32_t script, void*) {
    if (state == OXEL_DEMO_STARTED) {
        Say("a demo started with script %d of %d", script, Demo()->ScriptCount(Handle()));
        if (g_levelScriptsBack && !g_moveChanged && Demo()->ScriptCount(Handle()) > 1) {
            ChangeLevelMove();
        }
        return;
    }
    if (state == OXEL_DEMO_ENDED) {
        Say("the demo of script %d ended", script);
        return;
    }
    Say("the demo of script %d was broken", script);
    if (!g_levelScriptsBack) {
        Demo()->SuppressLevelDemos(Handle(), 0);
        g_levelScriptsBack = true;
        Say("lets the level's own demo scripts back in from the next level");
    }
}

}  // namespace

int StartDemo(const OxelHost* host) {
    g_host = host;
    const DemoInterface* demo = Demo();
    if (demo == nullptr || demo->size < sizeof(DemoInterface)) return 1;
    if (demo->OnState(Handle(), &HearState, nullptr) == 0 ||
        demo->OnDriveMove(Handle(), &DriveStep, nullptr) == 0) {
        return 1;
    }
    const int32_t index = demo->Add(Handle(), "demos/replays.dem");
    if (index < 0) {
        Say("could not add its demo script: %s", host->GetLastErrorText(Handle()));
        return 1;
    }
    Say("added its demo script 'demos/replays.dem' as script %d", index);
    demo->SuppressLevelDemos(Handle(), 1);
    Say("keeps the level's own demo scripts out");
    return 0;
}

}  // namespace SampleReplays
