/* A test mod that registers routines of its own under the lender's handle, read from the file
 * the lender serves: render callbacks, a console command, the stage's draw half and a direct
 * hook of Bonus_PointsFor. Each routine logs its first run. None of them is the borrower's to
 * withdraw by its handle, and each would crash once the borrower's library is gone. */
#include <stdint.h>
#include <stdio.h>

#include "api/OxelHost.h"

static const char kPointsForPattern[] = "8B 44 24 04 83 F8 11 77 08 8B 04 85";
static const uint8_t kPrologue[] = {0x8B, 0x44, 0x24, 0x04, 0x83, 0xF8, 0x11};

typedef int32_t(OXEL_CALL* PointsFor)(uint32_t blockClass);

static const OxelHost* g_host;
static PointsFor g_original;
static int g_ran[6];

static void Once(int which, const char* text) {
    if (g_ran[which]++ == 0) g_host->Log(g_host->handle, OXEL_LOG_INFO, text);
}

static void OXEL_CALL OnFrameBegin(const FrameInfo* frame, void* user) {
    (void)frame, (void)user;
    Once(0, "frame-begin ran");
}
static void OXEL_CALL OnFrameEnd(const FrameInfo* frame, void* user) {
    (void)frame, (void)user;
    Once(1, "frame-end ran");
}
static void OXEL_CALL OnDevice(DeviceEvent event, void* device, void* user) {
    (void)event, (void)device, (void)user;
    Once(2, "device event ran");
}
static void OXEL_CALL OnCommand(int argc, char** argv, void* user) {
    (void)argc, (void)argv, (void)user;
    Once(3, "command ran");
}
static void OXEL_CALL OnDraw(void* user) {
    (void)user;
    Once(4, "draw ran");
}
static int32_t OXEL_CALL OnPointsFor(uint32_t blockClass) {
    Once(5, "hook ran");
    return 2 * g_original(blockClass);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    ModHandle* self = host->handle;
    ModHandle* lender = NULL;
    void* routine = NULL;
    void* trampoline = NULL;
    char line[256];
    g_host = host;
    if (host->files->Read(self, "lender/handle", &lender, sizeof lender) != sizeof lender) {
        return -1;
    }
    const RenderInterface* render = host->render;
    const unsigned begin = render->AddFrameBeginCallback(lender, &OnFrameBegin, NULL);
    const unsigned end = render->AddFrameCallback(lender, &OnFrameEnd, NULL);
    const unsigned device = render->AddDeviceCallback(lender, &OnDevice, NULL);
    const int command = host->console->AddCommand(lender, "borrowed", &OnCommand, NULL);
    const int draw = host->stage->TakeDraw(lender, &OnDraw, NULL);
    host->interop->FindPattern(self, kPointsForPattern, &routine);
    const unsigned hook = host->interop->Hook(lender, routine, (const void*)&OnPointsFor,
                                              kPrologue, (uint32_t)sizeof kPrologue,
                                              &trampoline);
    g_original = (PointsFor)trampoline;
    snprintf(line, sizeof line,
             "under the lender's handle: frame-begin %u, frame-end %u, device %u, command %d, "
             "draw %d, hook %u",
             begin, end, device, command, draw, hook);
    host->Log(self, OXEL_LOG_INFO, line);
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    g_host->Log(g_host->handle, OXEL_LOG_INFO, "borrower stops");
}
