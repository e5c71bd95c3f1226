/* A test mod that hears the level's events and says what it finds of the level at each: the
 * room count and the player's index when a level is loaded, the rooms of a room change, and
 * that the level is still whole when it is about to be freed. */
#include <stdio.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;

static void OXEL_CALL Heard(const LevelEvent* event, void* user) {
    const WorldInterface* world = g_host->world;
    char line[200];
    (void)user;
    if (event->kind == OXEL_LEVEL_LOADED) {
        snprintf(line, sizeof line, "loaded: %d rooms, the player entity %d of room %d",
                 world->GetRoomCount(g_host->handle), world->GetPlayerEntityIndex(g_host->handle),
                 world->GetCurrentRoom(g_host->handle));
    } else if (event->kind == OXEL_ROOM_ACTIVATED) {
        snprintf(line, sizeof line, "room %d after room %d", event->a, event->c);
    } else {
        snprintf(line, sizeof line, "freed: the level has %d rooms still",
                 world->GetRoomCount(g_host->handle));
    }
    g_host->Log(g_host->handle, OXEL_LOG_INFO, line);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    int kind;
    g_host = host;
    if (host->world == NULL || host->world->size < sizeof(WorldInterface)) return 1;
    for (kind = OXEL_LEVEL_LOADED; kind <= OXEL_ROOM_ACTIVATED; ++kind) {
        if (host->world->SubscribeLevel(host->handle, kind, &Heard, NULL) == 0) return 1;
    }
    host->Log(host->handle, OXEL_LOG_INFO, "listening");
    return 0;
}

void OXEL_CALL OxelShutdown(void) { g_host->Log(g_host->handle, OXEL_LOG_INFO, "goodbye"); }
