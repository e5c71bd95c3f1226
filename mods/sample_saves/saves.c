/* A sample mod that plays with the game's progress through the progress table: as it comes up
 * it marks a level open that the player has not reached and gives the first open level a name
 * of its own, and says what the open list holds. The game's packs.sav keeps the player's own
 * levels all the while, and the loader takes both changes back when the mod is switched off.
 * It also keeps bytes of its own in every save slot the game writes, and a level change (how
 * many lamps it lit in the second level); when it sees a save was made it lights more, and
 * when the slot is loaded again it reads its bytes back and finds the count the save held. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

static const ProgressInterface* g_progress;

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

static const char kLevel[] = "levels/second.lvl";
static const char kLamps[] = "lamps_lit";
static const char kKept[] = "lantern 7, keys 2";
static int g_saved = 0;

static void OXEL_CALL KeepInSlot(int slot, void* user) {
    (void)user;
    ModHandle* handle = g_host->handle;
    if (!g_progress->WriteSlotData(handle, kKept, (uint32_t)strlen(kKept))) {
        Say("could not keep my bytes in slot %d: %s", slot, ErrorText());
        return;
    }
    Say("kept '%s' in slot %d, with %s at %d", kKept, slot, kLamps,
        (int)g_progress->GetChange(handle, kLevel, kLamps, 0));
    g_saved = 1;
}

static void OXEL_CALL ReadFromSlot(int slot, const void* bytes, uint32_t length, void* user) {
    (void)user;
    if (bytes == NULL) {
        Say("slot %d holds nothing of mine", slot);
        return;
    }
    Say("read back '%.*s' from slot %d, and %s is %d again", (int)length, (const char*)bytes,
        slot, kLamps, (int)g_progress->GetChange(g_host->handle, kLevel, kLamps, 0));
}

static void KeepSaves(void) {
    ModHandle* handle = g_host->handle;
    if (g_progress->OnSlotSave(handle, KeepInSlot, NULL) == 0 ||
        g_progress->OnSlotLoad(handle, ReadFromSlot, NULL) == 0 ||
        !g_progress->RememberChange(handle, kLevel, kLamps, 3)) {
        Say("cannot keep anything in save slots: %s", ErrorText());
        return;
    }
    Say("keeps its bytes in every save slot, and remembers %s = 3 for %s", kLamps, kLevel);
}

/* After a save, more lamps are lit: the count a load brings back is the saved one. */
void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    (void)frame;
    if (!g_saved) return;
    g_saved = 0;
    g_progress->RememberChange(g_host->handle, kLevel, kLamps, 5);
    Say("lit two more lamps since the save: %s is 5 now", kLamps);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_progress = host->progress;
    if (g_progress == NULL || g_progress->size < sizeof(ProgressInterface)) return -1;
    ChangeThePacks();
    KeepSaves();
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; the loader takes 'tower' and the new name back");
}
