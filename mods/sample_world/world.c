/* A sample mod that follows the game's level through the world table: it logs each level
 * load, room change and free, reads the level's rooms and the player when a level comes up,
 * and a few frames after a room change (or after it is brought up with a level up) changes
 * the current room once: it adds a box where the player walks, adds a light triangle, dims a
 * room light, hides a static and puts up a light for one frame. The loader puts every change
 * back when the mod is switched off. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

/* Frames to wait after a room change before changing the room. */
enum { kChangeDelay = 2 };

static const WorldInterface* g_world;
/* The frame the room is due to change on (0: none due), and whether this life of the mod has
 * changed a room already. */
static uint64_t g_changeDue;
static uint64_t g_lastFrame;
static int g_changed;

static const char* ErrorText(void) { return g_host->GetLastErrorText(g_host->handle); }
/* An append answers the new index, and 0 both for a first element and for a failure: the
 * last error tells them apart. */
static const char* Outcome(void) {
    return g_host->GetLastErrorCode(g_host->handle) == OXEL_ERROR_NONE ? "ok" : ErrorText();
}

static void ReadLevel(void) {
    ModHandle* handle = g_host->handle;
    const int rooms = g_world->GetRoomCount(handle);
    char line[256] = "";
    for (int i = 0; i < rooms; ++i) {
        RoomRecord room;
        memset(&room, 0, sizeof room);
        room.size = sizeof room;
        if (!g_world->GetRoom(handle, i, &room)) continue;
        char one[64];
        snprintf(one, sizeof one, "%s%d (%d lights)", i == 0 ? "" : ", ", room.number,
                 g_world->GetRoomLightCount != NULL ? g_world->GetRoomLightCount(handle, i)
                                                    : -1);
        strncat(line, one, sizeof line - strlen(line) - 1);
    }
    Say("the level has %d rooms: %s; the current room is %d", rooms, line,
        g_world->GetCurrentRoom(handle));
    /* Entities are read by the current room's own index: -1 names no room here. */
    const int current = g_world->GetCurrentRoom(handle);
    const int player = g_world->GetPlayerEntityIndex(handle);
    EntityRecord entity;
    memset(&entity, 0, sizeof entity);
    entity.size = sizeof entity;
    if (player >= 0 && g_world->GetEntity(handle, current, player, &entity)) {
        Say("the player is entity %d of %d, at (%.2f, %.2f)", player,
            g_world->GetEntityCount(handle, current), entity.position[0], entity.position[1]);
    } else {
        Say("no player to read (entity index %d): %s", player, ErrorText());
    }
}

static void OXEL_CALL OnLevelEvent(const LevelEvent* event, void* user) {
    (void)user;
    switch (event->kind) {
        case OXEL_LEVEL_LOADED:
            Say("the game loaded a level");
            ReadLevel();
            break;
        case OXEL_ROOM_ACTIVATED:
            Say("the game moved into room index %d (number %d) from room index %d", event->a,
                event->b, event->c);
            if (!g_changed) g_changeDue = g_lastFrame + kChangeDelay;
            break;
        case OXEL_LEVEL_FREED:
            Say("the game is freeing its level");
            g_changeDue = 0;
            break;
        default:
            break;
    }
}

/* The current room's changes, each logged with what the loader answered; 0 when the loader
 * offers none. */
static int ChangeRoom(void) {
    ModHandle* handle = g_host->handle;
    const int room = g_world->GetCurrentRoom(handle);
    if (g_world->AddRoomBox == NULL || g_world->AddLightTriangle == NULL ||
        g_world->GetRoomLight == NULL || g_world->SetRoomLight == NULL ||
        g_world->GetStatic == NULL || g_world->SetStatic == NULL ||
        g_world->GetStaticCount == NULL) {
        Say("this loader offers no changes to a room");
        return 0;
    }
    RoomBoxRecord box = {sizeof box, 77, {-1.65f, -1.3f, -0.5f, -1.55f, -1.0f, 0.5f}};
    const int boxIndex = g_world->AddRoomBox(handle, room, &box);
    Say("added box %d to room %d in the player's way (%s)", boxIndex, room,
        Outcome());
    LightTriangleRecord triangle = {sizeof triangle, {7, 7, 7, 1, 2, 3, 4, 5, 6}};
    const int triangleIndex = g_world->AddLightTriangle(handle, room, &triangle);
    Say("added light triangle %d to room %d (%s)", triangleIndex, room,
        Outcome());
    RoomLightRecord light;
    memset(&light, 0, sizeof light);
    light.size = sizeof light;
    if (g_world->GetRoomLight(handle, room, 0, &light)) {
        light.radius *= 0.5f;
        const int set = g_world->SetRoomLight(handle, room, 0, &light);
        Say("halved the radius of room %d's light 0 to %.3f: %d", room, light.radius, set);
    } else {
        Say("room %d has no light to change: %s", room, ErrorText());
    }
    StaticRecord stat;
    memset(&stat, 0, sizeof stat);
    stat.size = sizeof stat;
    if (g_world->GetStatic(handle, room, 0, &stat)) {
        stat.visible = 0;
        const int set = g_world->SetStatic(handle, room, 0, &stat);
        Say("hid static 0 of %d in room %d: %d", g_world->GetStaticCount(handle, room), room, set);
    } else {
        Say("room %d has no static to change: %s", room, ErrorText());
    }
    if (g_world->AddLight != NULL) {
        RoomLightRecord flash = {sizeof flash, {1.0f, 0.9f, 0.6f}, 1.0f, 1.5f, {0.0f, 0.0f, 0.0f}};
        Say("put up a light for one frame: %d", g_world->AddLight(handle, &flash));
    } else {
        Say("the game's scene takes no light for one frame");
    }
    return 1;
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_world = host->world;
    if (g_world == NULL || g_world->size < sizeof(WorldInterface)) return -1;
    for (int kind = OXEL_LEVEL_LOADED; kind <= OXEL_ROOM_ACTIVATED; ++kind) {
        if (g_world->SubscribeLevel(host->handle, kind, &OnLevelEvent, NULL) == 0) {
            Say("cannot follow level event %d: %s", kind, ErrorText());
        }
    }
    if (g_world->HasLevel(host->handle)) {
        Say("brought up with a level up");
        ReadLevel();
        g_changeDue = 1;  /* on the first frame this mod sees */
    }
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    g_lastFrame = frame->frameNumber;
    if (g_changeDue == 0 || g_changed || frame->frameNumber < g_changeDue) return;
    if (!g_world->HasLevel(g_host->handle)) return;
    g_changeDue = 0;
    Say("changing the current room on frame %llu", (unsigned long long)frame->frameNumber);
    g_changed = ChangeRoom();
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; %s", g_changed ? "the loader puts the room back as it was"
                                  : "nothing of the level was changed");
}
