/* The sample's ULK1 lantern: loaded from the archive's files/ tree, its info read, its post
 * found and tilted (the lamp on it goes along), its iron tinted, then drawn each frame from
 * 1050 on through the ulk draw queue, standing ahead of the game's camera and to its left.
 * Each step is logged once. */
#include <cmath>

#include "SampleShaders.h"

namespace SampleShaders {

namespace {

const char kModelPath[] = "models/sample_shaders/lantern.ulk";
// The post leans this far about the view's axis at its foot; the iron goes red.
constexpr float kPostLean = 0.5f;
constexpr uint32_t kIronTint = 0xFFFF4040u;
// Drawing starts this many frames into the window.
constexpr unsigned long kDrawFrom = 10;

int32_t g_model;
unsigned long g_frames;
bool g_toldDrawn;

// The camera's own matrix: the view matrix of a rigid camera inverted (rotation transposed,
// the position taken back through it).
void CameraWorld(const float view[16], float out[16]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = view[c * 4 + r];
        out[r * 4 + 3] = 0.0f;
    }
    for (int c = 0; c < 3; ++c) {
        out[12 + c] = -(view[12] * view[c * 4] + view[13] * view[c * 4 + 1] +
                        view[14] * view[c * 4 + 2]);
    }
    out[15] = 1.0f;
}

// Where the model stands: kModelAside to the camera's left and kModelAhead before it.
void ModelWorld(float out[16]) {
    const OxelHost* host = g_host;
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (host->mmd != nullptr) host->mmd->GetViewMatrix(host->handle, view);
    float camera[16];
    CameraWorld(view, camera);
    const float ahead[3] = {-kModelAside, 0.0f, kModelAhead};
    for (int i = 0; i < 16; ++i) out[i] = camera[i];
    for (int c = 0; c < 3; ++c) {
        out[12 + c] = ahead[0] * camera[c] + ahead[1] * camera[4 + c] + ahead[2] * camera[8 + c] +
                      camera[12 + c];
    }
}

}  // namespace

int StartUlk(const OxelHost* host) {
    g_host = host;
    const UlkInterface* ulk = host->ulk;
    ModHandle* mod = host->handle;
    g_model = ulk->LoadModel(mod, kModelPath);
    if (g_model == 0) {
        Say("ulk: %s did not load: %s", kModelPath, host->GetLastErrorText(mod));
        return 1;
    }
    UlkModelInfo info = {};
    info.size = sizeof info;
    ulk->GetModelInfo(mod, g_model, &info);
    Say("ulk: model %d '%s' from %s: %d part(s), %d material(s), %d point(s), %d mesh(es), "
        "%d triangle(s)",
        g_model, info.name, info.source, info.partCount, info.materialCount, info.pointCount,
        info.meshCount, info.triangleTotal);
    const int32_t post = ulk->FindPart(mod, g_model, "post");
    UlkPartInfo part = {};
    part.size = sizeof part;
    ulk->GetPartInfo(mod, g_model, post, &part);
    Say("ulk: part 'post' is %d, its parent %d, its pivot (%.1f, %.1f, %.1f)", post, part.parent,
        part.pivot[0], part.pivot[1], part.pivot[2]);
    const float towards[3] = {0.0f, 0.0f, 1.0f};
    Say("ulk: leaned the post %.1f about its pivot: %d", kPostLean,
        ulk->RotatePart(mod, g_model, post, towards, kPostLean));
    const int32_t iron = ulk->FindMaterial(mod, g_model, "iron");
    Say("ulk: tinted material %d 'iron' %08X: %d", iron, kIronTint,
        ulk->TintModel(mod, g_model, iron, kIronTint));
    return 0;
}

void DrawUlk() {
    if (g_model == 0 || ++g_frames < kDrawFrom) return;
    float world[16];
    ModelWorld(world);
    const int drawn = g_host->ulk->DrawModel(g_host->handle, g_model, world);
    if (!g_toldDrawn) {
        g_toldDrawn = true;
        Say("ulk: drew model %d ahead of the camera: %d mesh(es)", g_model, drawn);
    }
}

}  // namespace SampleShaders
