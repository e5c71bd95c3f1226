/* A test mod that asks, inside its OxelShutdown, every table for what it registers or takes,
 * and changes a cvar and a key binding there. Each answer is logged: "refused <operation>"
 * when the operation failed as a mod being unloaded is answered (0, and "not available now"
 * from a table that sets the last error), "ACCEPTED <operation>" otherwise; the changes as
 * "changed <what>: <answer>". Every callback it offers would crash once its library is gone;
 * every model, sound, shader or script it starts would be left to nobody. */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "api/OxelHost.h"

/* Bonus_PointsFor, found by its bytes as the sample interop mod finds it. */
static const char kPointsForPattern[] = "8B 44 24 04 83 F8 11 77 08 8B 04 85";
static const uint8_t kPrologue[] = {0x8B, 0x44, 0x24, 0x04, 0x83, 0xF8, 0x11};
enum { kF1 = 0x70 };

static const OxelHost* g_host;
static int g_font;

static void Say(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    g_host->Log(g_host->handle, OXEL_LOG_INFO, text);
}

/* kErrorKept: the table neither clears nor sets the last error, so only the answer tells. */
enum { kErrorKept = 0, kErrorSet = 1 };
static void ExpectFailure(const char* operation, intptr_t answer, intptr_t failure, int error) {
    const int refused =
        answer == failure && (error == kErrorKept || g_host->GetLastErrorCode(g_host->handle) ==
                                                         OXEL_ERROR_NOT_AVAILABLE_NOW);
    Say("%s %s", refused ? "refused" : "ACCEPTED", operation);
}
static void Expect(const char* operation, uintptr_t answer, int error) {
    ExpectFailure(operation, (intptr_t)answer, 0, error);
}

static void OXEL_CALL OnEvent(int event, void* data, void* user) {
    (void)event, (void)data, (void)user;
}
static void OXEL_CALL OnCommand(int argc, char** argv, void* user) {
    (void)argc, (void)argv, (void)user;
}
static void OXEL_CALL OnFrame(const FrameInfo* frame, void* user) { (void)frame, (void)user; }
static void OXEL_CALL OnElement(void* element, int phase, void* user) {
    (void)element, (void)phase, (void)user;
}
static void OXEL_CALL OnColour(void* element, float* colour, float* size, void* user) {
    (void)element, (void)colour, (void)size, (void)user;
}
static int OXEL_CALL OnDecorations(const char* menu, void* user) {
    (void)menu, (void)user;
    return 0;
}
static void OXEL_CALL OnDevice(DeviceEvent event, void* device, void* user) {
    (void)event, (void)device, (void)user;
}
static int OXEL_CALL OnUpdate(float value, void* user) {
    (void)value, (void)user;
    return 1;
}
static void OXEL_CALL OnDraw(void* user) { (void)user; }
static int OXEL_CALL OnStep(void* user) {
    (void)user;
    return 1;
}
static int32_t OXEL_CALL OnPointsFor(uint32_t blockClass) { return (int32_t)blockClass; }

int OXEL_CALL OxelInit(const OxelHost* host) {
    g_host = host;
    /* A font of its own, which the withdrawal destroys before OxelShutdown. */
    g_font = host->spriteFont->CreateFont(host->handle, "leftover");
    Say("up, with font %d", g_font);
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    ModHandle* self = g_host->handle;
    const RenderInterface* render = g_host->render;
    const StageInterface* stage = g_host->stage;
    const SpriteFontInterface* fonts = g_host->spriteFont;
    const TexturesInterface* textures = g_host->textures;
    const DirectInterface* direct = g_host->interop;
    static const uint8_t white[4] = {255, 255, 255, 255};
    void* routine = NULL;
    void* trampoline = NULL;

    Expect("AddHandler", g_host->launcher->AddHandler(self, 1, &OnEvent, NULL), kErrorKept);
    Expect("Subscribe",
           g_host->objectsMenu->Subscribe(self, OXEL_MENU_CLICKED, &OnEvent, NULL),
           kErrorKept);
    Expect("RegisterMenu", g_host->boxMenu->RegisterMenu(self, "leftover_menu"), kErrorKept);
    Expect("AddCommand", g_host->console->AddCommand(self, "leftover", &OnCommand, NULL),
           kErrorKept);
    Expect("AddFrameCallback", render->AddFrameCallback(self, &OnFrame, NULL), kErrorKept);
    Expect("AddFrameBeginCallback", render->AddFrameBeginCallback(self, &OnFrame, NULL),
           kErrorKept);
    Expect("AddElementDrawCallback",
           render->AddElementDrawCallback(self, NULL, OXEL_ELEMENT_BEFORE, &OnElement, NULL),
           kErrorKept);
    Expect("AddElementColourCallback",
           render->AddElementColourCallback(self, NULL, &OnColour, NULL), kErrorKept);
    Expect("AddDecorationsCallback", render->AddDecorationsCallback(self, &OnDecorations, NULL),
           kErrorKept);
    Expect("AddDeviceCallback", render->AddDeviceCallback(self, &OnDevice, NULL), kErrorKept);
    Expect("Press", g_host->input->Press(self, 'P'), kErrorKept);
    Expect("Hold", g_host->input->Hold(self, 'Q', 1, 1), kErrorKept);
    Expect("TakeUpdate", stage->TakeUpdate(self, &OnUpdate, NULL), kErrorSet);
    Expect("TakeDraw", stage->TakeDraw(self, &OnDraw, NULL), kErrorSet);
    Expect("TakeThird", stage->TakeThird(self, &OnStep, NULL), kErrorSet);
    Expect("TakeDataRead", stage->TakeDataRead(self, &OnStep, NULL), kErrorSet);
    Expect("TakeMouse", stage->TakeMouse(self, 1), kErrorSet);
    Expect("CreateFont", fonts->CreateFont(self, "late"), kErrorSet);
    Expect("UseGameFont", fonts->UseGameFont(self, ""), kErrorSet);
    Expect("DrawOver", fonts->DrawOver(self, fonts->GetGameFont(self, 0), g_font), kErrorSet);
    Expect("Load", (uintptr_t)textures->Load(self, "textures/wall.bmp", 0, 0), kErrorSet);
    Expect("Create", (uintptr_t)textures->Create(self, 1, 1, white, 0, 1), kErrorSet);
    Expect("StandIn", textures->StandIn(self, "textures/late.bmp", textures->GetAt(self, 0)),
           kErrorSet);
    Expect("Serve", g_host->files->Serve(self, "data/leftover.txt", "left over", 9), kErrorSet);
    direct->FindPattern(self, kPointsForPattern, &routine);
    Expect("Hook",
           direct->Hook(self, routine, (const void*)&OnPointsFor, kPrologue,
                        (uint32_t)sizeof kPrologue, &trampoline),
           kErrorKept);

    /* What makes or starts something that would outlive the mod: a model, a tint, a sound,
     * the inventory's size, a particle animation, a blocked level, a shake, an editor line, a
     * demo script, a shader. */
    {
        static const MeshVertex vertices[3] = {{{0, 0, 0}, {0, 0, 1}, 0, 0},
                                               {{1, 0, 0}, {0, 0, 1}, 1, 0},
                                               {{0, 1, 0}, {0, 0, 1}, 0, 1}};
        static const uint16_t indices[3] = {0, 1, 2};
        static const uint32_t pixelShader[] = {0xFFFF0101, 0x00000001, 0x800F0000, 0x90E40000,
                                               0x0000FFFF};
        static const float place[3] = {0, 0, 0};
        const MeshDesc mesh = {sizeof mesh, 1, 3, 3, 1, vertices, indices};
        GameTexture* frames[1];
        frames[0] = textures->GetAt(self, 0);
        Expect("mmd.BuildModel", g_host->mmd->BuildModel(self, "leftover_mesh", &mesh), kErrorSet);
        Expect("mmd.LoadModel", g_host->mmd->LoadModel(self, "models/crate.mdl"), kErrorSet);
        Expect("mmd.SetTint", g_host->mmd->SetTint(self, 0xFF00FF00u), kErrorSet);
        Expect("sound.PlayAt",
               (uintptr_t)g_host->sound->PlayAt(self, g_host->sound->Load(self, "bonus"), place,
                                                0, 1.0f),
               kErrorSet);
        Expect("sound.PlayMusic", g_host->sound->PlayMusic(self, "music/theme.ogg", 0, 0),
               kErrorSet);
        Expect("inventory.SetSlotCount", g_host->inventory->SetSlotCount(self, 6), kErrorSet);
        Expect("particles.AddAnimation", g_host->particles->AddAnimation(self, frames, 1),
               kErrorSet);
        Expect("progress.Block", g_host->progress->Block(self, "levels/level1.lvl", 1),
               kErrorSet);
        Expect("camera.StartShake", g_host->camera->StartShake(self), kErrorSet);
        Expect("levelEditor.SetStatusLine", g_host->levelEditor->SetStatusLine(self, 0, "late"),
               kErrorSet);
        ExpectFailure("demo.AddEmpty", g_host->demo->AddEmpty(self), -1, kErrorSet);
        Expect("demo.SuppressLevelDemos", g_host->demo->SuppressLevelDemos(self, 1), kErrorSet);
        Expect("shader.CreatePixelShader",
               g_host->shader->CreatePixelShader(self, pixelShader, 5), kErrorSet);
        Expect("shader.AssemblePixelShader",
               g_host->shader->AssemblePixelShader(self, "ps.1.1\nmov r0, v0\n"), kErrorSet);
        ExpectFailure("ulk.LoadModel", g_host->ulk->LoadModel(self, "models/late.ulk"), 0,
                      kErrorSet);
    }

    /* Changes, not registrations: let through, and put back after this returns. */
    Say("changed sensitivity: %d", g_host->config->SetString(self, "sensitivity", "1"));
    Say("changed F1: %d", g_host->input->BindCommand(self, kF1, "clear", 0, NULL, 0));
}
