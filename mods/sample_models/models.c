/* A sample mod that works with the game's models through the mmd table, once, on frame 165
 * of the session: it loads a game model and reads its geometry, builds a model of its own from
 * a mesh description, and stretches the box model the game loaded with its level and moves
 * its centre; it gives a model materials and writes it to a file with their trailer, serves a
 * model file carrying a trailer and reads the materials back from it; it starts another
 * sequence on an entity of the level and changes and grows an animation's boxes. Each step is
 * logged with what the loader answered. The loader puts the box and the boxes back, releases
 * the loaded model and animation and lets the built model go when the mod is switched off. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

/* The frame the mod does its work on. */
enum { kWorkFrame = 165 };

static const MmdInterface* g_mmd;
static int g_done;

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

/* The game's box with materials: written to a file of the mod's own, trailer and all. */
static void WriteWithMaterials(void) {
    ModHandle* handle = g_host->handle;
    const uint32_t box = g_mmd->LoadModel(handle, "models/box.mdl");
    struct GameTexture* wall = g_mmd->FindTexture(handle, "textures/wall.tex");
    if (box == 0 || g_mmd->AddMaterial == NULL) {
        Say("no model to give materials to, or no materials in this build");
        return;
    }
    const int first = g_mmd->AddMaterial(handle, box, 0, 1, wall);
    const int second = g_mmd->AddMaterial(handle, box, 3, 1, NULL);
    const int written = g_mmd->WriteModel(handle, box, "sample/box_materials.mdl");
    Say("gave the box (%u) materials %d and %d (the first textured: %d) and wrote it with "
        "them: %d",
        box, first, second, wall != NULL, written);
}

/* A model file the mod serves in place of the game's gem: the gem's first frame followed by a
 * material trailer ("OMTL", a count, then first index, triangles and a texture name for each
 * material). The mod's next load of the gem reads the materials back from it. */
static void ReadTrailerBack(void) {
    ModHandle* handle = g_host->handle;
    static unsigned char file[4096];
    const uint32_t loaded = g_mmd->FindModel(handle, "models/gem.mdl");
    MeshVertex vertices[64];
    uint16_t indices[64];
    const int perFrame = g_mmd->GetVertices(handle, loaded, 0, NULL, 0);
    const int indexCount = g_mmd->GetIndices(handle, loaded, 0, NULL, 0);
    if (g_host->files == NULL || loaded == 0 || perFrame <= 0 || perFrame > 64 ||
        indexCount <= 0 || indexCount > 64) {
        Say("no gem of one small frame to serve with a trailer");
        return;
    }
    static const char kName[] = "textures/wall.tex";
    const int32_t header[5] = {(int32_t)0xCCCC0001u, 1, perFrame, indexCount / 3,
                               indexCount};
    const uint32_t trailer[5] = {0x4C544D4F /* "OMTL" */, 1, 0, 1, sizeof kName - 1};
    size_t at = 0;
    g_mmd->GetVertices(handle, loaded, 0, vertices, perFrame);
    g_mmd->GetIndices(handle, loaded, 0, indices, indexCount);
    memcpy(file + at, header, sizeof header), at += sizeof header;
    memcpy(file + at, vertices, (size_t)perFrame * 32), at += (size_t)perFrame * 32;
    memcpy(file + at, indices, (size_t)indexCount * 2), at += (size_t)indexCount * 2;
    memcpy(file + at, trailer, sizeof trailer), at += sizeof trailer;
    memcpy(file + at, kName, sizeof kName - 1), at += sizeof kName - 1;
    g_host->files->Serve(handle, "models/gem.mdl", file, (int)at);
    const uint32_t gem = g_mmd->LoadModel(handle, "models/gem.mdl");
    MaterialInfo material;
    memset(&material, 0, sizeof material);
    material.size = sizeof material;
    const int got = g_mmd->GetMaterial != NULL && g_mmd->GetMaterial(handle, gem, 0, &material);
    Say("served a gem with a material trailer and loaded it as %u: %d material(s) read back, "
        "the first over %d triangle(s), textured: %d",
        gem, g_mmd->CountMaterials != NULL ? g_mmd->CountMaterials(handle, gem) : 0,
        got ? material.triangles : 0, got && material.texture != NULL);
}

/* The second entity of the current room plays another sequence; the walker's boxes change. */
static void ChangeAnimations(void) {
    ModHandle* handle = g_host->handle;
    ObjectAnimInfo before;
    memset(&before, 0, sizeof before);
    before.size = sizeof before;
    const int read = g_mmd->GetObjectAnim(handle, -1, 1, &before);
    const int started = g_mmd->SetObjectAnim(handle, -1, 1, "run");
    ObjectAnimInfo after = before;
    g_mmd->GetObjectAnim(handle, -1, 1, &after);
    Say("entity 1 played sequence %d of animation %u (read: %d); started 'run': %d, now "
        "sequence %d",
        before.value4C, before.anim, read, started, after.value4C);

    const uint32_t walker = g_mmd->FindAnim(handle, "anims/walker.anm");
    const uint32_t door = g_mmd->LoadAnim(handle, "anims/door.anm");
    const AnimBox wide = {sizeof(AnimBox), {-3.0f, -3.0f, 0.0f, 3.0f, 3.0f, 4.0f}};
    const int set = g_mmd->SetAnimBox(handle, walker, OXEL_ANIM_BOX, 0, &wide);
    const int grown = g_mmd->SizeAnimBox(handle, walker, OXEL_ANIM_BOX, 6);
    AnimBox box;
    memset(&box, 0, sizeof box);
    box.size = sizeof box;
    g_mmd->GetAnimBox(handle, walker, OXEL_ANIM_BOX, 0, &box);
    Say("walker animation %u: frame 0's box set to %.1f wide: %d; its $anim_bbox grown to %d "
        "frame(s): %d; loaded the door animation as %u",
        walker, box.values[3] - box.values[0], set,
        g_mmd->CountAnimBoxFrames(handle, walker, OXEL_ANIM_BOX), grown, door);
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
    WriteWithMaterials();
    ReadTrailerBack();
    ChangeAnimations();
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; %s", g_done ? "the loader puts the game's models and boxes back as they were"
                               : "no model was changed");
}
