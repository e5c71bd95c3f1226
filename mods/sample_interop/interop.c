/* A sample mod with raw access to the game: it finds the game's Bonus_PointsFor by its bytes,
 * reads the points table the routine indexes, raises a bonus's entry in it, and detours the
 * routine so that every score it answers is doubled. The loader removes the detour when the
 * mod stops, but a value written stays written: the mod puts the table's entry back itself. */
#include <stddef.h>
#include <stdio.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

/* MOV EAX,[ESP+4] / CMP EAX,11 / JA / MOV EAX,[EAX*4+table]: the table's address follows. */
static const char kPointsForPattern[] = "8B 44 24 04 83 F8 11 77 08 8B 04 85";
enum { kTableOperand = 12, kBonusClass = 9, kRaisedPoints = 250 };
static const uint8_t kPrologue[] = {0x8B, 0x44, 0x24, 0x04, 0x83, 0xF8, 0x11};

typedef int32_t(OXEL_CALL* PointsFor)(uint32_t blockClass);

static const DirectInterface* g_direct;
static PointsFor g_original;
static uint8_t* g_bonusEntry;
static int32_t g_gamePoints;
static unsigned long g_doubled;

static int32_t ReadPoints(void) {
    int32_t points = -1;
    if (!g_direct->Read(g_host->handle, g_bonusEntry, &points, sizeof points)) return -1;
    return points;
}

static int32_t OXEL_CALL DoubledPoints(uint32_t blockClass) {
    const int32_t points = g_original(blockClass);
    if (g_doubled++ == 0) {
        Say("Bonus_PointsFor(%u) answered %d, the detour makes it %d",
            (unsigned)blockClass, (int)points, (int)(2 * points));
    }
    return 2 * points;
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_direct = host->interop;
    g_doubled = 0;
    if (g_direct == NULL || g_direct->size < sizeof(DirectInterface)) {
        SayAt(OXEL_LOG_ERROR, "the loader gave this mod no direct interface");
        return -1;
    }
    ModHandle* self = host->handle;
    Say("the game's module is at %p, %u bytes", g_direct->GetGameModule(self),
        (unsigned)g_direct->GetGameImageSize(self));

    void* routine = NULL;
    const int found = g_direct->FindPattern(self, kPointsForPattern, &routine);
    if (found != OXEL_PATTERN_FOUND) {
        SayAt(OXEL_LOG_ERROR, "Bonus_PointsFor was not found (FindPattern answered %d)", found);
        return -1;
    }
    uint32_t table = 0;
    if (!g_direct->Read(self, (uint8_t*)routine + kTableOperand, &table, sizeof table)) {
        SayAt(OXEL_LOG_ERROR, "the points table's address could not be read");
        return -1;
    }
    g_bonusEntry = (uint8_t*)(uintptr_t)table + kBonusClass * sizeof(int32_t);
    g_gamePoints = ReadPoints();
    Say("Bonus_PointsFor is at %p; its table at 0x%08X says a bonus is worth %d",
        routine, (unsigned)table, (int)g_gamePoints);

    const int32_t raised = kRaisedPoints;
    if (!g_direct->Write(self, g_bonusEntry, &raised, sizeof raised)) {
        SayAt(OXEL_LOG_ERROR, "the points table could not be written");
        return -1;
    }
    Say("the table now says a bonus is worth %d", (int)ReadPoints());

    void* trampoline = NULL;
    const uint32_t hook =
        g_direct->Hook(self, routine, (const void*)&DoubledPoints, kPrologue,
                       (uint32_t)sizeof kPrologue, &trampoline);
    if (hook == 0) {
        SayAt(OXEL_LOG_ERROR, "Bonus_PointsFor could not be detoured");
        return -1;
    }
    g_original = (PointsFor)trampoline;
    Say("Bonus_PointsFor detoured (release id %u)", (unsigned)hook);

    /* What the loader refuses: a second hook of the same routine, and a read through null. */
    void* again = NULL;
    const uint32_t second = g_direct->Hook(self, routine, (const void*)&DoubledPoints,
                                           kPrologue, (uint32_t)sizeof kPrologue, &again);
    int32_t nothing = 0;
    const int readNull = g_direct->Read(self, NULL, &nothing, sizeof nothing);
    Say("a second hook answered %u and a read through null %d", (unsigned)second,
        readNull);
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    /* By now the loader has taken the detour out; the table is the mod's to put back. */
    const int putBack = g_direct->Write(g_host->handle, g_bonusEntry, &g_gamePoints,
                                        sizeof g_gamePoints);
    Say("doubled %lu scores; the table says a bonus is worth %d again%s",
        g_doubled, (int)ReadPoints(), putBack ? "" : " (it could not be put back)");
}
