/* A mod that serves files through the files interface, as a mod author would write one. It
 * serves data/motd.txt (spelt its own way) and ./a.txt when it starts and reads three files
 * back; on its first frame it serves a new edition of the motd, on its second it takes the
 * motd back. Each step says through the loader's log what it got, so a test reads the
 * interface's answers in torve.log. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;
static const FilesInterface* g_files;
static char g_motd[2][96];

static void Say(const char* text) { g_host->Log(g_host->handle, OXEL_LOG_INFO, text); }

static void ServeText(const char* path, const char* text) {
    char line[160];
    const int result = g_files->Serve(g_host->handle, path, text, (int)strlen(text));
    snprintf(line, sizeof line, "Serve %s: %d", path, result);
    Say(line);
}

static void ReadBack(const char* path) {
    char buffer[128] = {0};
    char line[256];
    const int length = g_files->Read(g_host->handle, path, buffer, (int)sizeof buffer - 1);
    snprintf(line, sizeof line, "Read %s: %d, error %d '%s', bytes '%s'", path ? path : "(null)",
             length, g_host->GetLastErrorCode(g_host->handle),
             g_host->GetLastErrorText(g_host->handle), buffer);
    Say(line);
}

static void ListServed(void) {
    char line[256];
    ModHandle* handle = g_host->handle;
    snprintf(line, sizeof line, "serving %d: '%s' '%s' '%s'", g_files->CountServed(handle),
             g_files->GetServed(handle, 0), g_files->GetServed(handle, 1),
             g_files->GetServed(handle, 2));
    Say(line);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL || host->size < sizeof(OxelHost)) return -2;
    g_host = host;
    g_files = host->files;
    if (g_files == NULL || g_files->size < sizeof(FilesInterface)) {
        Say("there is no files interface");
        return 0;
    }
    const char* id = host->GetModId(host->handle);
    snprintf(g_motd[0], sizeof g_motd[0], "%s: motd, first edition\n", id);
    snprintf(g_motd[1], sizeof g_motd[1], "%s: motd, second edition\n", id);
    ServeText("Data\\MOTD.txt", g_motd[0]);
    ServeText("./a.txt", "dot-slash a\n");
    ReadBack("data/credits.txt");
    ReadBack("DATA/motd.txt");
    ReadBack("a.txt");
    ReadBack(NULL);
    ListServed();
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    if (g_files == NULL || frame == NULL) return;
    if (frame->frameNumber == 0) {
        ServeText("data/motd.txt", g_motd[1]);
        ListServed();
    } else if (frame->frameNumber == 1) {
        char line[96];
        const int first = g_files->Unserve(g_host->handle, "DATA/MOTD.TXT");
        const int second = g_files->Unserve(g_host->handle, "data/motd.txt");
        snprintf(line, sizeof line, "Unserve data/motd.txt: %d, then %d", first, second);
        Say(line);
        ListServed();
    }
}

void OXEL_CALL OxelShutdown(void) {}
