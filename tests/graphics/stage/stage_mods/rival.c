/* A test mod loaded on the loading screen: too late for the game's data read, and the draw
 * half is another mod's. It says what it was told, and that the game's draw does not run for
 * it outside a takeover. */
#include <stdio.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;

static int OXEL_CALL ReadData(void* user) {
    (void)user;
    return 0;
}

static void OXEL_CALL Draw(void* user) { (void)user; }

int OXEL_CALL OxelInit(const OxelHost* host) {
    char line[400];
    char error[300];
    const StageInterface* stage = host->stage;
    g_host = host;
    /* Each answer is taken before its error text is read. */
    const int read = stage->TakeDataRead(host->handle, &ReadData, NULL);
    snprintf(line, sizeof line, "data read: %d (%s)", read, host->GetLastErrorText(host->handle));
    host->Log(host->handle, OXEL_LOG_INFO, line);
    const int draw = stage->TakeDraw(host->handle, &Draw, NULL);
    snprintf(error, sizeof error, "%s", host->GetLastErrorText(host->handle));
    snprintf(line, sizeof line, "draw: %d (%s); the game's draw from outside: %d", draw, error,
             stage->RunGameDraw(host->handle));
    host->Log(host->handle, OXEL_LOG_INFO, line);
    return 0;
}

void OXEL_CALL OxelShutdown(void) {}
