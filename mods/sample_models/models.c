/* A sample mod that works with the game's models through the mmd table, once, on frame 165
 * of the session: it loads a game model and reads its geometry, builds a model of its own from
 * a mesh description, and stretches the box model the game loaded with its level and moves its centre. Each step is
 * logged with what the loader answered. The loader puts the box back, releases the loaded
 * model and lets the built one go when the mod is switched off. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

/* The frame the mod does its work on. */
enum { kWorkFrame = 165 };

static const OxelHost* g_host;
static const MmdInterface* g_mmd;
static int g_done;

static void Say(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    g_host->Log(g_host->handle, OXEL_LOG_INFO, text);
}

static void ReadGameModel(void) {
    ModHandle* handle = g_host->handle;
    const uint32_t gem = g_mmd->LoadModel(handle, "models/gem.mdl");
    if (gem == 0) {
        Say("the game has no models/gem.mdl to load");
        return;
    }
    ModelInfo info;
    memset(&info, 0, sizeof info);
    info.size = sizeof info;
    g_mmd->GetModelInfo(handle, gem, &info);
    MeshVertex vertices[8];
    const int count = g_mmd->GetVertices(handle, gem, 1, vertices, 8);
    const int indices = g_mmd->GetIndices(handle, gem, 1, NULL, 0);
    Say("loaded game model '%s' as %u: %d frame(s), %d vertices and %d indices a frame; frame "
        "1 starts at (%.2f, %.2f, %.2f)",
        info.name, gem, info.frames, count, indices, vertices[0].position[0],
        vertices[0].position[1], vertices[0].position[2]);
}

static void BuildOwnModel(void) {
    static const MeshVertex kVertices[3] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 1.0f},
    };
    static const uint16_t kIndices[3] = {0, 1, 2};
    const MeshDesc desc = {sizeof desc, 1, 3, 3, 0, kVertices, kIndices};
    const uint32_t id = g_mmd->BuildModel(g_host->handle, "sample/triangle", &desc);
    ModelInfo info;
    memset(&info, 0, sizeof info);
    info.size = sizeof info;
    if (id == 0 || !g_mmd->GetModelInfo(g_host->handle, id, &info)) {
        Say("could not build a model of its own");
        return;
    }
    Say("built model '%s' as %u: %d vertices, %d triangle(s), its own: %d", info.name, id,
        info.vertices, info.triangles, info.ownedByCaller);
}

static void StretchBox(void) {
    ModHandle* handle = g_host->handle;
    const uint32_t box = g_mmd->FindModel(handle, "models/box.mdl");
    MeshVertex vertices[8];
    const int count = g_mmd->GetVertices(handle, box, 0, vertices, 8);
    if (box == 0 || count != 8) {
        Say("the game has no box of 8 vertices to stretch");
        return;
    }
    for (int i = 0; i < count; ++i) vertices[i].position[2] *= 2.0f;
    const int set = g_mmd->SetVertices(handle, box, 0, vertices, count);
    PropertyValue centre;
    memset(&centre, 0, sizeof centre);
    g_mmd->GetProperty(handle, box, "centre", &centre);
    centre.floats[2] += 1.0f;
    const int moved = g_mmd->SetProperty(handle, box, "centre", &centre);
    Say("stretched the game's box (%u) to twice its height: %d; moved its centre up to %.2f: %d",
        box, set, centre.floats[2], moved);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_mmd = host->mmd;
    if (g_mmd == NULL || g_mmd->size < sizeof(MmdInterface)) return -1;
    Say("the game lists %d model(s)", g_mmd->CountModels(host->handle));
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    if (g_done || frame->frameNumber < kWorkFrame) return;
    g_done = 1;
    ReadGameModel();
    BuildOwnModel();
    StretchBox();
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; %s", g_done ? "the loader puts the game's models back as they were"
                               : "no model was changed");
}
