/* A mod library for the live-switching tests, packed under several ids. What each copy does
 * comes from the environment, so one test can script several mods: VESTREL_TEST_SWITCHES
 * holds commands "actor:when:op:target" separated by ';', run by the mod whose id is actor
 * when its OxelInit runs ("init"), at the update of that frame number, or in its
 * OxelShutdown ("shutdown"). The ops go through the mods table: "off" and "on" write the
 * switch and queue the mod, "set0" and "set1" only write it, "queue" only queues, "info"
 * reports the mod's record. A target is a mod id or "#" and a raw index. A mod whose id is
 * named in VESTREL_TEST_REFUSE (",id," anywhere in it) answers -1 from OxelInit. Every step
 * says what it got through the loader's log. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;
static char g_id[64];

static void Say(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    g_host->Log(g_host->handle, OXEL_LOG_INFO, text);
}

static int IndexOf(const char* target) {
    if (target[0] == '#') return atoi(target + 1);
    const ModsInterface* mods = g_host->mods;
    const int count = mods->GetModCount(g_host->handle);
    for (int i = 0; i < count; ++i) {
        ModInfo info;
        info.size = sizeof info;
        if (mods->GetModInfo(g_host->handle, i, &info) && strcmp(info.id, target) == 0) return i;
    }
    return -1;
}

static void Run(const char* when, const char* op, const char* target) {
    const ModsInterface* mods = g_host->mods;
    ModHandle* handle = g_host->handle;
    const int index = IndexOf(target);
    if (strcmp(op, "off") == 0 || strcmp(op, "on") == 0) {
        const int set = mods->SetModEnabled(handle, index, strcmp(op, "on") == 0);
        const int queued = mods->QueueModReload(handle, index);
        Say("%s: %s %s: set %d, queued %d", when, op, target, set, queued);
    } else if (strcmp(op, "set0") == 0 || strcmp(op, "set1") == 0) {
        Say("%s: %s %s: set %d", when, op, target,
            mods->SetModEnabled(handle, index, op[3] == '1'));
    } else if (strcmp(op, "queue") == 0) {
        Say("%s: queue %s: queued %d", when, target, mods->QueueModReload(handle, index));
    } else if (strcmp(op, "info") == 0) {
        ModInfo info;
        info.size = sizeof info;
        if (!mods->GetModInfo(handle, index, &info)) {
            Say("%s: info %s: none", when, target);
            return;
        }
        Say("%s: info %s: on %d, in effect %d, launcher pending %d, pending %d, failure '%s'",
            when, target, info.switchedOn, info.inEffect, info.launcherPending,
            mods->AnyModPending(handle), mods->GetModFailure(handle, index));
    }
}

/* Runs this mod's commands for the moment when. */
static void RunScript(const char* when) {
    const char* script = getenv("VESTREL_TEST_SWITCHES");
    if (script == NULL) return;
    char copy[1024];
    snprintf(copy, sizeof copy, "%s", script);
    char* rest = copy;
    for (char* command = strtok_r(copy, ";", &rest); command != NULL;
         command = strtok_r(NULL, ";", &rest)) {
        char actor[64], moment[32], op[16], target[64];
        if (sscanf(command, "%63[^:]:%31[^:]:%15[^:]:%63s", actor, moment, op, target) != 4) {
            continue;
        }
        if (strcmp(actor, g_id) == 0 && strcmp(moment, when) == 0) Run(when, op, target);
    }
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL || host->size < sizeof(OxelHost) || host->mods == NULL) return -2;
    g_host = host;
    snprintf(g_id, sizeof g_id, "%s", host->GetModId(host->handle));
    const char* refused = getenv("VESTREL_TEST_REFUSE");
    char named[80];
    snprintf(named, sizeof named, ",%s,", g_id);
    if (refused != NULL && strstr(refused, named) != NULL) return -1;
    Say("init");
    RunScript("init");
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    char when[32];
    snprintf(when, sizeof when, "%lu", (unsigned long)frame->frameNumber);
    Say("update %s", when);
    RunScript(when);
}

void OXEL_CALL OxelShutdown(void) {
    RunScript("shutdown");
    Say("shutdown");
}
