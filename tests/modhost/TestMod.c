/* A mod library as a mod author would build it, for the mod host's tests. One source, built
 * several times: TEST_MOD_INIT_RESULT is what OxelInit answers, TEST_MOD_SHUTDOWN 0 leaves
 * OxelShutdown out, and TEST_MOD_LOADING_BAR moves the game's loading bar to that value from
 * OxelInit. Each entry point says through the loader's log that it ran, so a test reads the
 * order of events in torve.log. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "api/OxelHost.h"

#ifndef TEST_MOD_INIT_RESULT
#define TEST_MOD_INIT_RESULT 0
#endif
#ifndef TEST_MOD_SHUTDOWN
#define TEST_MOD_SHUTDOWN 1
#endif

static const OxelHost* g_host;

#ifdef TEST_MOD_LOADING_BAR
/* As a mod that loads its own content while the game's loading screen is up would: the bar's
 * value changes under the screen. The game's current-dialog record (the game is at its
 * preferred base in these tests): type 7 is the loading screen, its object at +12 holds the
 * bar's value at +0x29C. */
static void MoveLoadingBar(void) {
    const uint32_t* record = (const uint32_t*)0x6914A8;
    if (record[0] == 7 && record[3] != 0) {
        *(int32_t*)(uintptr_t)(record[3] + 0x29C) = TEST_MOD_LOADING_BAR;
    }
}
#endif

int OXEL_CALL OxelInit(const OxelHost* host) {
    char text[256];
    g_host = host;
    /* What the record holds when OxelInit runs: the mod's own id and version. */
    snprintf(text, sizeof text, "init %s %s", host->GetModId(host->handle),
             host->GetModVersion(host->handle));
    host->Log(host->handle, OXEL_LOG_INFO, text);
#ifdef TEST_MOD_LOADING_BAR
    MoveLoadingBar();
#endif
    return TEST_MOD_INIT_RESULT;
}

#if TEST_MOD_SHUTDOWN
void OXEL_CALL OxelShutdown(void) {
    if (g_host != NULL) g_host->Log(g_host->handle, OXEL_LOG_INFO, "shutdown");
}
#endif
