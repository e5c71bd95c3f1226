/* A mod that asks the launcher to skip the game's own run, for the stand-in's session: the game
 * then starts without showing its launcher dialog. It declares "launcher", so it is loaded
 * before the launcher runs. */
#include <stdio.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;

int OXEL_CALL OxelInit(const OxelHost* host) {
    char line[96];
    if (host == NULL || host->launcher == NULL) return -1;
    g_host = host;
    snprintf(line, sizeof line, "asked the launcher to skip its own run: %d",
             host->launcher->SkipOwnRun(host->handle, 1));
    host->Log(host->handle, OXEL_LOG_INFO, line);
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    if (g_host != NULL) g_host->Log(g_host->handle, OXEL_LOG_INFO, "goodbye");
}
