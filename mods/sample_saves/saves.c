/* A sample mod that plays with the game's progress through the progress table: as it comes up
 * it marks a level open that the player has not reached and gives the first open level a name
 * of its own, and says what the open list holds. The game's packs.sav keeps the player's own
 * levels all the while, and the loader takes both changes back when the mod is switched off. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;
static const ProgressInterface* g_progress;

static void Say(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    g_host->Log(g_host->handle, OXEL_LOG_INFO, text);
}

static const char* ErrorText(void) { return g_host->GetLastErrorText(g_host->handle); }

static void SayOpenLevels(const char* when) {
    ModHandle* handle = g_host->handle;
    char line[400] = "";
    const int count = g_progress->OpenCount(handle);
    for (int i = 0; i < count; ++i) {
        strncat(line, i == 0 ? "" : ", ", sizeof line - strlen(line) - 1);
        strncat(line, g_progress->OpenAt(handle, i), sizeof line - strlen(line) - 1);
    }
    Say("%s the open levels are: %s", when, count > 0 ? line : "none");
}

static void ChangeThePacks(void) {
    ModHandle* handle = g_host->handle;
    SayOpenLevels("before my changes");
    const int tower = g_progress->Open(handle, "tower");
    if (tower >= 0) {
        Say("marked 'tower' open: it is open level %d", tower);
    } else {
        Say("could not mark 'tower' open: %s", tower == -1 ? "the game would not" : ErrorText());
    }
    char first[256];
    snprintf(first, sizeof first, "%s", g_progress->OpenAt(handle, 0));
    if (g_progress->RenameOpenAt(handle, 0, "the old castle")) {
        Say("renamed open level 0 from '%s' to 'the old castle'", first);
    } else {
        Say("could not rename open level 0: %s", ErrorText());
    }
    SayOpenLevels("after my changes");
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_progress = host->progress;
    if (g_progress == NULL || g_progress->size < sizeof(ProgressInterface)) return -1;
    ChangeThePacks();
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; the loader takes 'tower' and the new name back");
}
