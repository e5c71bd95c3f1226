/* The sample editor mod's part in the level and room files: a trailer block of its own at the
 * end of every level file, its lamps in every room file's statics, and a line for each room
 * file the game reads. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"
#include "files.h"

static const LevelEditorInterface* g_editor;
static char g_trailer[128];
static int g_levelsWritten;

static const char* OXEL_CALL WriteLevelPart(const LevelWriteInfo* info, void* user) {
    (void)user;
    if (info->part != 2) return NULL; /* the game's header and room entries stay */
    ++g_levelsWritten;
    snprintf(g_trailer, sizeof g_trailer, "$sample_editor\n{\n\t$written %d\n}\n\n",
             g_levelsWritten);
    Say("writes its block at the end of a level, its rooms in '%s'",
        info->roomsFolder != NULL ? info->roomsFolder : "");
    return g_trailer;
}

static const char* OXEL_CALL WriteRoomPart(const RoomWriteInfo* info, void* user) {
    (void)user;
    if (info->part != 1) return NULL;
    Say("puts its lamp in the statics of room %d,%d", info->column, info->row);
    return "\t$sample_lamp 3 4\n";
}

static void OXEL_CALL HearRoomLoaded(const RoomLoadInfo* info, void* user) {
    (void)user;
    Say("heard room %d,%d read, its first cell '%c'", info->column, info->row,
        g_editor->GetCell(g_host->handle, 0, 0, 0));
}

int SampleEditorFiles(const OxelHost* host, const LevelEditorInterface* editor) {
    g_host = host;
    g_editor = editor;
    ModHandle* handle = host->handle;
    return editor->OnLevelWrite(handle, &WriteLevelPart, NULL) != 0 &&
           editor->OnRoomWrite(handle, &WriteRoomPart, NULL) != 0 &&
           editor->OnRoomLoaded(handle, &HearRoomLoaded, NULL) != 0;
}
