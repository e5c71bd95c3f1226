/* A mod library as a mod author would build it, for the mod host's tests. One source, built
 * several times: TEST_MOD_INIT_RESULT is what OxelInit answers, and TEST_MOD_SHUTDOWN 0 leaves
 * OxelShutdown out. Each entry point says through the loader's log that it ran, so a test
 * reads the order of events in torve.log. */
#include <stddef.h>
#include <stdio.h>

#include "api/OxelHost.h"

#ifndef TEST_MOD_INIT_RESULT
#define TEST_MOD_INIT_RESULT 0
#endif
#ifndef TEST_MOD_SHUTDOWN
#define TEST_MOD_SHUTDOWN 1
#endif

static const OxelHost* g_host;

int OXEL_CALL OxelInit(const OxelHost* host) {
    char text[256];
    g_host = host;
    /* What the record holds when OxelInit runs: the mod's own id and version. */
    snprintf(text, sizeof text, "init %s %s", host->GetModId(host->handle),
             host->GetModVersion(host->handle));
    host->Log(host->handle, OXEL_LOG_INFO, text);
    return TEST_MOD_INIT_RESULT;
}

#if TEST_MOD_SHUTDOWN
void OXEL_CALL OxelShutdown(void) {
    if (g_host != NULL) g_host->Log(g_host->handle, OXEL_LOG_INFO, "shutdown");
}
#endif
