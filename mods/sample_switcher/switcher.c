/* A sample mod that switches another mod while the game runs, through the mods table every
 * mod gets: on frame 30 it switches sample_greeter off, on frame 90 on again, each time
 * queueing the switch, which the loader applies at the start of the next frame. Around each
 * switch it reads data/motd.txt through the files table, the file the greeter's archive
 * replaces, to show which copy the game gets. */
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

enum { kOffFrame = 30, kOnFrame = 90 };

static const char* const kTarget = "sample_greeter";
static const char* const kServedFile = "data/motd.txt";


/* The target's index in the mods table, or -1; its record in info. */
static int FindMod(const char* id, ModInfo* info) {
    const ModsInterface* mods = g_host->mods;
    const int count = mods->GetModCount(g_host->handle);
    for (int i = 0; i < count; ++i) {
        info->size = sizeof *info;
        if (mods->GetModInfo(g_host->handle, i, info) && strcmp(info->id, id) == 0) return i;
    }
    return -1;
}

/* The first line of the file as the game would read it now. */
static void ReadServedFile(const char* when) {
    char text[128] = {0};
    const int length = g_host->files->Read(g_host->handle, kServedFile, text, sizeof text - 1);
    text[strcspn(text, "\r\n")] = '\0';
    Say("%s, %s reads (%d bytes): %s", when, kServedFile, length, text);
}

static void Report(const char* when) {
    ModInfo info;
    if (FindMod(kTarget, &info) < 0) return;
    Say("%s, '%s' is switched %s and %s", when, kTarget, info.switchedOn ? "on" : "off",
        info.inEffect ? "loaded" : "not loaded");
    ReadServedFile(when);
}

static void Switch(int on) {
    ModInfo info;
    const int index = FindMod(kTarget, &info);
    if (index < 0) {
        Say("'%s' is not installed", kTarget);
        return;
    }
    const int changed = g_host->mods->SetModEnabled(g_host->handle, index, on);
    const int queued = g_host->mods->QueueModReload(g_host->handle, index);
    Say("switching '%s' %s: %s, %s", kTarget, on ? "on" : "off",
        changed ? "switch written" : "switch already so", queued ? "queued" : "not queued");
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    if (host->mods == NULL || host->mods->size < sizeof(ModsInterface) || host->files == NULL ||
        host->files->size < sizeof(FilesInterface)) {
        return -1;
    }
    g_host = host;
    Say("%d mods are installed", host->mods->GetModCount(host->handle));
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    if (frame == NULL || frame->size < sizeof(FrameInfo)) return;
    switch (frame->frameNumber) {
        case kOffFrame:
            Report("before");
            Switch(0);
            break;
        case kOffFrame + 1:
            Report("one frame later");
            break;
        case kOnFrame:
            Switch(1);
            break;
        case kOnFrame + 1:
            Report("one frame later");
            break;
        default:
            break;
    }
}

void OXEL_CALL OxelShutdown(void) {}
