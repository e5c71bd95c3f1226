/* A sample mod of the monsters table: it registers a kind of its own, the wisp (drawn as a
 * bat, touching like a spider, driven by the mod every frame), which a room file may name and
 * which the mod also places beside the player once a level with monsters comes up; it takes
 * over the think of every spider, hears every monster touch and kill, keeps snakes from
 * spawning, and kills a skull a while after the level came up. When it is switched off the
 * loader takes its wisps out and gives the spiders their own think back. */
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

/* Updates after a level load: when the wisp is placed, when the skull is killed. */
enum { kPlaceDelay = 10, kKillDelay = 40, kMoveEvery = 30, kMaxTouchLines = 3 };

static const MonstersInterface* g_monsters;
static const WorldInterface* g_world;
static uint32_t g_wisp;
static int g_updatesSinceLoad = -1;
static int g_wispThinks;
static int g_spiderThinks;
static int g_touchLines;
static int g_typeChanged;

/* The wisp: described at spawn, moved now and then as it thinks, told of its touches. */
static int OXEL_CALL Wisp(const MonsterKindEvent* event, void* user) {
    (void)user;
    if (event->event == OXEL_MONSTER_KIND_SPAWN) {
        MonsterKindSpawn* spawn = event->spawn;
        spawn->looksLike = "bat";
        spawn->actsLike = "spider";
        spawn->mainBox.values[0] = -0.05f;
        spawn->mainBox.values[1] = -0.05f;
        spawn->mainBox.values[3] = 0.05f;
        spawn->mainBox.values[4] = 0.05f;
        spawn->objectBox.size = 0; /* the main box serves as the object box */
        Say("a wisp spawns at (%.2f, %.2f)", spawn->position[0], spawn->position[1]);
        return 1;
    }
    if (event->event == OXEL_MONSTER_KIND_THINK) {
        const MonsterThinkEvent* think = event->think;
        if (++g_wispThinks == 1) Say("the wisp thinks for the first time (monster %d)",
                                     think->livingIndex);
        if (g_wispThinks % kMoveEvery == 0) {
            const int moved = g_monsters->Move(g_host->handle, think->livingIndex, 1, 0, 0);
            if (g_wispThinks == kMoveEvery) {
                Say("stepped the wisp; the game's step answered %d", moved);
            }
        }
        return 1;
    }
    if (event->event == OXEL_MONSTER_KIND_TOUCH) {
        Say("the wisp was touched by %s", event->touch->byPlayer ? "the player" : "something");
    }
    return 0; /* a touch goes on to the spider's bite */
}

static int OXEL_CALL SpiderThink(const MonsterThinkEvent* event, void* user) {
    (void)user;
    if (++g_spiderThinks == 1) Say("took over the think of spider %u", event->handle);
    return 0; /* the spider's own think runs after */
}

static int OXEL_CALL OnSpawn(const MonsterSpawnEvent* event, void* user) {
    (void)user;
    if (strcmp(event->name, "snake") != 0) return 1;
    Say("kept a snake from spawning in room %d", event->room);
    return 0;
}

static void OXEL_CALL OnAppear(const MonsterAppearEvent* event, void* user) {
    (void)user;
    Say("'%s' appeared as monster %d", event->name, event->livingIndex);
}

static int OXEL_CALL OnTouch(const MonsterTouchEvent* event, void* user) {
    (void)user;
    if (g_touchLines++ < kMaxTouchLines) {
        Say("'%s' was touched by %s", event->name, event->byPlayer ? "the player" : "something");
    }
    return 0;
}

static int OXEL_CALL OnKill(const MonsterKillEvent* event, void* user) {
    (void)user;
    Say("'%s' died at (%.2f, %.2f)", event->name, event->position[0], event->position[1]);
    return OXEL_KILL_GAME;
}

static void OXEL_CALL OnLevel(const LevelEvent* event, void* user) {
    (void)user;
    g_updatesSinceLoad = event->kind == OXEL_LEVEL_LOADED ? 0 : -1;
}

static void PlaceWisp(void) {
    ModHandle* handle = g_host->handle;
    const int player = g_world->GetPlayerEntityIndex(handle);
    EntityRecord entity;
    memset(&entity, 0, sizeof entity);
    entity.size = sizeof entity;
    if (player < 0 || !g_world->GetEntity(handle, g_world->GetCurrentRoom(handle), player,
                                          &entity)) {
        return;
    }
    MonsterPlaceInfo info;
    memset(&info, 0, sizeof info);
    info.size = sizeof info;
    info.cx = (int)((entity.position[0] + 2.0f) / 0.1f) + 4;
    info.cy = (int)((1.45f - entity.position[1]) / 0.1f);
    info.tag = "the sample's wisp";
    Say("placed a wisp at cell (%d, %d): %d", info.cx, info.cy,
        g_monsters->PlaceKind(handle, g_wisp, -1, &info));
}

static void KillSkull(void) {
    ModHandle* handle = g_host->handle;
    const uint32_t skull = g_monsters->Find(handle, "skull");
    if (skull == 0) return;
    const int index = g_monsters->IndexOfHandle(handle, skull);
    const int killed = g_monsters->Kill(handle, index);
    Say("killed the skull (monster %d): %d; %d kill(s) so far", index, killed,
        g_monsters->GetKillCount(handle));
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    g_host = host;
    g_monsters = host->monsters;
    g_world = host->world;
    if (g_monsters == NULL || g_world == NULL) return -1;
    ModHandle* handle = host->handle;
    if (g_monsters->RegisterKind != NULL) {
        g_wisp = g_monsters->RegisterKind(handle, "sample_wisp", &Wisp, NULL);
    }
    Say("registered the wisp: kind %u", g_wisp);
    /* A type of its own, a quicker mummy; queued until the game has read its types. */
    MonsterDefinition ghoul;
    memset(&ghoul, 0, sizeof ghoul);
    ghoul.size = sizeof ghoul;
    ghoul.name = "sample_ghoul";
    ghoul.base = "mummy";
    ghoul.speed = 0.6f;
    Say("defined the monster type 'sample_ghoul': %d", g_monsters->DefineType(handle, &ghoul));
    if (g_monsters->TakeOverName != NULL) {
        Say("took over every spider: %d",
            g_monsters->TakeOverName(handle, "spider", &SpiderThink, NULL));
    }
    if (g_monsters->OnSpawn == NULL || g_monsters->OnSpawn(handle, &OnSpawn, NULL) == 0) {
        Say("cannot hear monsters spawn");
    }
    if (g_monsters->OnAppear(handle, &OnAppear, NULL) == 0) Say("cannot hear monsters appear");
    if (g_monsters->OnTouch == NULL || g_monsters->OnTouch(handle, &OnTouch, NULL) == 0) {
        Say("cannot hear monsters touched");
    }
    if (g_monsters->OnKill == NULL || g_monsters->OnKill(handle, &OnKill, NULL) == 0) {
        Say("cannot hear monsters die");
    }
    g_world->SubscribeLevel(handle, OXEL_LEVEL_LOADED, &OnLevel, NULL);
    g_world->SubscribeLevel(handle, OXEL_LEVEL_FREED, &OnLevel, NULL);
    return 0;
}

/* Once the game has read its types: the bats made faster and the spiders' object box wider,
 * both put back when the mod is switched off. */
static void ChangeTypes(void) {
    ModHandle* handle = g_host->handle;
    PropertyValue speed;
    memset(&speed, 0, sizeof speed);
    speed.kind = OXEL_VALUE_FLOATS;
    speed.count = 1;
    speed.floats[0] = 0.9f;
    MonsterBox box = {sizeof(MonsterBox), {-0.2f, -0.2f, 0.0f, 0.2f, 0.2f, 0.4f}};
    Say("made the bats faster: %d; widened the spiders' object box: %d",
        g_monsters->SetTypeProperty(handle, "bat", "speed", &speed),
        g_monsters->SetTypeBox(handle, "spider", OXEL_MONSTER_BOX_OBJECT, &box));
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    (void)frame;
    if (!g_typeChanged && g_monsters->GetTypeCount(g_host->handle) > 0) {
        g_typeChanged = 1;
        ChangeTypes();
    }
    if (g_updatesSinceLoad < 0) return;
    ++g_updatesSinceLoad;
    /* Only a level with monsters in its first room gets a wisp and loses a skull. */
    if (g_monsters->Find(g_host->handle, "skull") == 0 && g_updatesSinceLoad < kKillDelay) return;
    if (g_updatesSinceLoad == kPlaceDelay) PlaceWisp();
    if (g_updatesSinceLoad == kKillDelay) KillSkull();
}

void OXEL_CALL OxelShutdown(void) { Say("switched off; the loader takes its wisps out"); }
