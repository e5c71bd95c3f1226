/* A sample mod of the bonuses table: it defines a star (a copy of the game's bonus worth 250
 * points, glowing yellow), hears every bonus the player takes, and some frames after a level
 * comes up places a star a few cells ahead of the player, together with a game bonus that its
 * spawn listener keeps from appearing. When it is switched off the loader clears its type
 * and takes its star out of the level. */
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

/* Updates to wait after a level load before placing the star. */
enum { kPlaceDelay = 60, kCellsAhead = 4 };

static const BonusesInterface* g_bonuses;
static const WorldInterface* g_world;
static int g_updatesSinceLoad = -1;
static float g_lastX;

static int OXEL_CALL OnTake(const BonusTakeEvent* event, void* user) {
    (void)user;
    Say("the player took '%s' (%s) worth %d points at cell (%d, %d)", event->typeName,
        event->typeId, event->ptsTake, event->cx, event->cy);
    if (strcmp(event->typeId, "b_star") == 0) {
        float where[3] = {event->x, event->y, event->z};
        Say("a chain bonus for the star: %d more points",
            g_bonuses->AddChainPoints(g_host->handle, 10, where));
    }
    return OXEL_TAKE_GAME; /* the game scores it as usual */
}

static int OXEL_CALL OnSpawn(const BonusSpawnEvent* event, void* user) {
    (void)user;
    if (strcmp(event->tag, "not_here") != 0) return 1;
    Say("kept the '%s' tagged '%s' from appearing", event->placementName, event->tag);
    return 0;
}

static void OXEL_CALL OnLevel(const LevelEvent* event, void* user) {
    (void)user;
    if (event->kind == OXEL_LEVEL_LOADED) g_updatesSinceLoad = 0;
    if (event->kind == OXEL_LEVEL_FREED) g_updatesSinceLoad = -1;
}

static void PlaceStar(void) {
    ModHandle* handle = g_host->handle;
    const int room = g_world->GetCurrentRoom(handle);
    const int player = g_world->GetPlayerEntityIndex(handle);
    EntityRecord entity;
    memset(&entity, 0, sizeof entity);
    entity.size = sizeof entity;
    if (player < 0 || !g_world->GetEntity(handle, room, player, &entity)) {
        Say("no player to place the star before");
        return;
    }
    /* Cells of 0.1 from x -2.0 and from y 1.45 downwards; ahead is where he is walking. */
    const int ahead = entity.position[0] >= g_lastX ? kCellsAhead : -kCellsAhead;
    BonusPlacementRequest star;
    memset(&star, 0, sizeof star);
    star.size = sizeof star;
    star.typeId = "b_star";
    star.cx = (int)((entity.position[0] + 2.0f) / 0.1f) + ahead;
    star.cy = (int)((1.45f - entity.position[1]) / 0.1f);
    star.tag = "the sample's star";
    Say("placed a star at cell (%d, %d): %d", star.cx, star.cy, g_bonuses->Place(handle, &star));
    BonusPlacementRequest hidden = star;
    hidden.typeId = "b_bonus";
    hidden.cx = 2;
    hidden.tag = "not_here";
    Say("placed a bonus tagged 'not_here': %d", g_bonuses->Place(handle, &hidden));
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    g_host = host;
    g_bonuses = host->bonuses;
    g_world = host->world;
    if (g_bonuses == NULL || g_world == NULL) return -1;
    ModHandle* handle = host->handle;
    BonusTypeDefinition star;
    memset(&star, 0, sizeof star);
    star.size = sizeof star;
    star.given = OXEL_BONUS_PTS_TAKE | OXEL_BONUS_GLOW;
    star.id = "b_star";
    star.base = "b_bonus";
    star.name = "star";
    star.ptsTake = 250;
    star.glowColor[0] = 1.0f;
    star.glowColor[1] = 0.9f;
    star.glowColor[3] = 1.0f;
    Say("defined the star (or queued it until the game has its table): %d",
        g_bonuses->DefineType(handle, &star));
    if (g_bonuses->OnTake == NULL || g_bonuses->OnTake(handle, &OnTake, NULL) == 0) {
        Say("cannot hear bonuses being taken");
    }
    if (g_bonuses->OnSpawn(handle, &OnSpawn, NULL) == 0) Say("cannot hear bonuses spawn");
    g_world->SubscribeLevel(handle, OXEL_LEVEL_LOADED, &OnLevel, NULL);
    g_world->SubscribeLevel(handle, OXEL_LEVEL_FREED, &OnLevel, NULL);
    if (g_world->HasLevel(handle)) g_updatesSinceLoad = 0;
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    (void)frame;
    if (g_updatesSinceLoad < 0) return;
    if (++g_updatesSinceLoad == kPlaceDelay) PlaceStar();
    const int player = g_world->GetPlayerEntityIndex(g_host->handle);
    EntityRecord entity;
    memset(&entity, 0, sizeof entity);
    entity.size = sizeof entity;
    if (g_world->GetEntity(g_host->handle, g_world->GetCurrentRoom(g_host->handle), player,
                           &entity)) {
        g_lastX = entity.position[0];
    }
}

void OXEL_CALL OxelShutdown(void) { Say("switched off; the loader clears the star"); }
