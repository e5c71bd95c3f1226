/* A sample mod of the player table: it logs the player's events (died, revived, lives and
 * score changed), and on the console command "sample_player" it drives him for a few frames
 * (the game's think first, then its own look at him), stands in front of his death (it lets
 * each death be, but says so) and then stands in for his walking for a few frames, so he
 * stands still. What it holds when it is switched off the loader gives back to the game. */
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

static const char kCommand[] = "sample_player";
/* Frames driven, then frames he is kept from walking. */
enum { kDriveFrames = 4, kStandFrames = 4 };

static const PlayerInterface* g_player;
static int g_driven;
static int g_stood;

static const char* ErrorText(void) { return g_host->GetLastErrorText(g_host->handle); }

static void OXEL_CALL OnEvent(const PlayerEvent* event, void* user) {
    (void)user;
    switch (event->kind) {
        case OXEL_PLAYER_DIED:
            Say("the player died (lives %d, score %d)", event->lives, event->score);
            break;
        case OXEL_PLAYER_REVIVED:
            Say("the player is back (lives %d)", event->lives);
            break;
        case OXEL_PLAYER_LIVES_CHANGED:
            Say("lives: %d, were %d", event->lives, event->previousLives);
            break;
        case OXEL_PLAYER_SCORE_CHANGED:
            Say("score: %d, was %d", event->score, event->previousScore);
            break;
        default:
            break;
    }
}

static void OXEL_CALL Drive(const PlayerSnapshot* player, void* user) {
    (void)user;
    if (g_driven >= kDriveFrames) return;
    ++g_driven;
    Say("driving him, frame %d: at (%.2f, %.2f), moving state %d", g_driven, player->position[0],
        player->position[1], player->moveState);
}

static int OXEL_CALL Death(const PlayerDeathEvent* death, void* user) {
    (void)user;
    Say("asked about his death (%d) at (%.2f, %.2f) with %d lives: it may be", death->argument,
        death->position[0], death->position[1], death->lives);
    return 0;
}

static int OXEL_CALL OnFoot(const PlayerSnapshot* player, void* user) {
    (void)user;
    ++g_stood;
    Say("standing in for his walking, frame %d: he stays at (%.2f, %.2f)", g_stood,
        player->position[0], player->position[1]);
    return 1;
}

static void OXEL_CALL Command(int argc, char** argv, void* user) {
    (void)argc;
    (void)argv;
    (void)user;
    ModHandle* handle = g_host->handle;
    PlayerRecord record;
    memset(&record, 0, sizeof record);
    record.size = sizeof record;
    if (!g_player->Get(handle, &record)) {
        Say("no player to take over: %s", ErrorText());
        return;
    }
    Say("the player is entity %d at (%.2f, %.2f), %d lives, score %d", record.index,
        record.position[0], record.position[1], g_player->GetLives(handle),
        g_player->GetScore(handle));
    g_driven = 0;
    g_stood = 0;
    Say("driving him: %s", g_player->Drive(handle, OXEL_DRIVE_AFTER, &Drive, NULL)
                               ? "taken"
                               : ErrorText());
    Say("standing in front of his death: %s",
        g_player->StandInFrontOfDeath(handle, &Death, NULL) ? "taken" : ErrorText());
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_player = host->player;
    g_driven = g_stood = 0;
    if (g_player == NULL || g_player->size < sizeof(PlayerInterface)) return -1;
    for (int kind = OXEL_PLAYER_DIED; kind <= OXEL_PLAYER_SCORE_CHANGED; ++kind) {
        if (g_player->Subscribe(host->handle, kind, &OnEvent, NULL) == 0) {
            Say("cannot hear player event %d: %s", kind, ErrorText());
        }
    }
    if (!host->console->AddCommand(host->handle, kCommand, &Command, NULL)) {
        Say("the console refused the command '%s'", kCommand);
    }
    Say("listening to the player");
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    (void)frame;
    ModHandle* handle = g_host->handle;
    /* Driven long enough: he walks on his own, but not on foot for a few frames. */
    if (g_driven == kDriveFrames && g_stood == 0 && g_player->GetDriver(handle) != 0) {
        Say("handing him back: %d", g_player->HandBack(handle));
        Say("standing in for his walking: %s",
            g_player->StandInForState(handle, OXEL_STATE_ON_FOOT, &OnFoot, NULL) ? "taken"
                                                                                : ErrorText());
    }
    if (g_stood == kStandFrames) {
        g_stood = kStandFrames + 1;
        Say("giving his walking back: %d", g_player->GiveBackState(handle, OXEL_STATE_ON_FOOT));
    }
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; the loader gives back what is still held (the driver: %d)",
        g_player->GetDriver(g_host->handle));
}
