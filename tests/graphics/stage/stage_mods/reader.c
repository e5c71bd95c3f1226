/* A test mod loaded before the launcher: it takes the game's data read and the draw half. Its
 * data read runs the game's own from inside and says what the game answered; its draw runs
 * the game's own draw. */
#include <stdio.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;

static void Say(const char* text) { g_host->Log(g_host->handle, OXEL_LOG_INFO, text); }

static int OXEL_CALL ReadData(void* user) {
    char line[128];
    (void)user;
    snprintf(line, sizeof line,
             "read the data in the game's place; the game's own read answered %d",
             g_host->stage->RunGameDataRead(g_host->handle));
    Say(line);
    return 5;
}

static void OXEL_CALL Draw(void* user) {
    (void)user;
    g_host->stage->RunGameDraw(g_host->handle);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    char line[160];
    g_host = host;
    const int read = host->stage->TakeDataRead(host->handle, &ReadData, NULL);
    const int draw = host->stage->TakeDraw(host->handle, &Draw, NULL);
    snprintf(line, sizeof line, "took the data read: %d, the draw: %d", read, draw);
    Say(line);
    return 0;
}

void OXEL_CALL OxelShutdown(void) { Say("goodbye"); }
