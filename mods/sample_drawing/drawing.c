/* A sample mod that draws models through the mmd table in the second level's frames 560 to
 * 585. It builds a small pyramid of its own and finds the box the game loaded for its level;
 * from frame 560 it holds the draw half of the frame and, after the game's own draw, draws the
 * game's box tinted and lit by a light of its own, and its pyramid under a matrix of its own,
 * side by side in front of the game's camera. It gives the current room its pyramid as the
 * room's model. It watches the game's draws of that pyramid, gives the game's room model
 * colours of its own vertex by vertex and works its normals out from its faces. On frame 585
 * it gives the draw half back. Each step is logged with what the loader answered; the loader
 * puts the room's model, its normals and its colours back when the mod is switched off. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

enum { kFirstFrame = 560, kLastFrame = 585 };

/* Where the two models stand, in the camera's terms: kAhead in front of the eye, kAside to the
 * left (the box, four units across) and to the right (the pyramid, scaled by kPyramidScale),
 * so both fit the picture side by side with nothing between them. */
static const float kAhead = 10.0f;
static const float kAside = 3.0f;
static const float kPyramidScale = 3.0f;
static const uint32_t kBoxColour = 0xFFFF8040u;

static const MmdInterface* g_mmd;
static const StageInterface* g_stage;
static uint32_t g_box;
static uint32_t g_pyramid;
static int g_holding;
static unsigned long g_frames;
static int g_drawnLast;
static unsigned long g_watched;
static float g_watchedAt[3];

/* Where the camera is and which way it looks, from the game's view matrix (row vectors: the
 * camera's axes are its columns, its position the negated translation turned back). */
static void CameraFrame(const float view[16], float eye[3], float forward[3], float right[3]) {
    for (int k = 0; k < 3; ++k) {
        right[k] = view[k * 4 + 0];
        forward[k] = view[k * 4 + 2];
        eye[k] = -(view[12] * view[k * 4 + 0] + view[13] * view[k * 4 + 1] +
                   view[14] * view[k * 4 + 2]);
    }
}

static uint32_t BuildPyramid(void) {
    static const MeshVertex kVertices[5] = {
        {{-0.3f, -0.3f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0.0f, 0.0f},
        {{0.3f, -0.3f, 0.0f}, {0.0f, 0.0f, -1.0f}, 1.0f, 0.0f},
        {{0.3f, 0.3f, 0.0f}, {0.0f, 0.0f, -1.0f}, 1.0f, 1.0f},
        {{-0.3f, 0.3f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0.0f, 1.0f},
        {{0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f}, 0.5f, 0.5f},
    };
    static const uint16_t kIndices[18] = {0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    const MeshDesc desc = {sizeof desc, 1, 5, 18, 6, kVertices, kIndices};
    return g_mmd->BuildModel(g_host->handle, "sample/pyramid", &desc);
}

/* The draw half while the mod holds it: the game's own draw, then the mod's two models. */
static void OXEL_CALL Draw(void* user) {
    ModHandle* handle = g_host->handle;
    float view[16], eye[3], forward[3], right[3];
    (void)user;
    g_stage->RunGameDraw(handle);
    if (!g_mmd->GetViewMatrix(handle, view)) return;
    CameraFrame(view, eye, forward, right);
    ModelDraw box;
    memset(&box, 0, sizeof box);
    box.size = sizeof box;
    box.model = g_box;
    box.colour = kBoxColour;
    for (int k = 0; k < 3; ++k) {
        box.position[k] = eye[k] + kAhead * forward[k] - kAside * right[k];
    }
    /* Turned about y, the axis its normals lie along, so it spins under a light that stays. */
    box.rotation[1] = 0.3f * (float)g_frames;
    g_drawnLast = g_mmd->DrawModels(handle, &box, 1);
    /* The pyramid to the right, through a matrix of the mod's that scales it up. */
    float matrix[16] = {0};
    for (int k = 0; k < 3; ++k) {
        matrix[k * 5] = kPyramidScale;
        matrix[12 + k] = eye[k] + kAhead * forward[k] + kAside * right[k];
    }
    matrix[15] = 1.0f;
    g_drawnLast += g_mmd->DrawWithMatrix(handle, g_pyramid, NULL, matrix);
    ++g_frames;
}

/* After each of the game's draws of the pyramid: where the game put it. */
static void OXEL_CALL Drawn(const ModelDrawEvent* event, void* user) {
    (void)user;
    ++g_watched;
    for (int k = 0; k < 3; ++k) g_watchedAt[k] = event->position[k];
}

/* The game's room model, each corner a colour of its own, its normals from its faces. */
static void Recolour(void) {
    ModHandle* handle = g_host->handle;
    const uint32_t room = g_mmd->FindModel(handle, "models/room.mdl");
    ModelInfo info;
    memset(&info, 0, sizeof info);
    info.size = sizeof info;
    g_mmd->GetModelInfo(handle, room, &info);
    uint32_t colours[64];
    int count = info.vertices < 64 ? info.vertices : 64;
    for (int i = 0; i < count; ++i) {
        colours[i] = 0xFF000000u | (i & 1 ? 0xFF0000u : 0x2020FFu) | (i & 2 ? 0xFF00u : 0);
    }
    const int coloured = g_mmd->ColourModel(handle, room, colours, count);
    const int normals = g_mmd->ComputeNormals(handle, room, -1);
    Say("coloured the game's room model %u, %d vertices: %d; worked its normals out: %d", room,
        count, coloured, normals);
}

static void Start(void) {
    ModHandle* handle = g_host->handle;
    g_box = g_mmd->FindModel(handle, "models/box.mdl");
    g_pyramid = BuildPyramid();
    ModelLight light;
    memset(&light, 0, sizeof light);
    light.size = sizeof light;
    /* Straight down y onto the box's normals, bright enough to show over the ambient. */
    light.colour = 0xFFFFFFC0u;
    light.intensity = 0.6f;
    light.directional = 1;
    light.direction[1] = -1.0f;
    const int lit = g_mmd->SetLight(handle, 0, &light);
    g_mmd->SetAmbient(handle, 0xFF404040u);
    const uint32_t before = g_mmd->GetRoomModel(handle, -1, 0);
    const int swapped = g_mmd->SetRoomModel(handle, -1, 0, g_pyramid);
    g_holding = g_stage->TakeDraw(handle, &Draw, NULL);
    const uint32_t watch = g_mmd->WatchDrawn(handle, g_pyramid, &Drawn, NULL);
    Say("watching the game's draws of the pyramid: release id %u", watch);
    Recolour();
    Say("found the game's box as %u, built a pyramid as %u, a light of its own: %d; gave the "
        "room its pyramid in place of model %u: %d; took the draw half: %d",
        g_box, g_pyramid, lit, before, swapped, g_holding);
}

static void Stop(void) {
    ModHandle* handle = g_host->handle;
    g_stage->GiveBack(handle, OXEL_STAGE_DRAW);
    g_holding = 0;
    g_mmd->SetLight(handle, 0, NULL);
    Say("drew the box and the pyramid in %lu frame(s), %d model(s) in the last; gave the draw "
        "half back",
        g_frames, g_drawnLast);
    Say("the game drew the pyramid %lu time(s), last at (%.1f, %.1f, %.1f)", g_watched,
        g_watchedAt[0], g_watchedAt[1], g_watchedAt[2]);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_mmd = host->mmd;
    g_stage = host->stage;
    if (g_mmd == NULL || g_mmd->size < sizeof(MmdInterface)) return -1;
    if (g_stage == NULL || g_stage->size < sizeof(StageInterface)) return -1;
    Say("ready to draw with %d light(s)", g_mmd->CountLights(host->handle));
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    if (frame->frameNumber == kFirstFrame) Start();
    if (frame->frameNumber == kLastFrame && g_holding) Stop();
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; the draw half was %s", g_holding ? "still held" : "given back");
}
