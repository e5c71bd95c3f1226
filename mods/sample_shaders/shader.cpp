/* The shaders sample's quad: a vertex and a pixel shader assembled from its own source, their
 * constants set, and a quad drawn with them in clip space each frame. The loader makes both
 * shaders again when the device is reset, so the same ids draw on after it; the mod hears of
 * the reset through render's device events only to say so. DrawTriangles leaves lighting,
 * depth, culling and blending off, so the mod puts back the game's own states after its quad,
 * through the device render hands it. */
#include <cstdint>

#include "SampleShaders.h"

namespace SampleShaders {

namespace {

struct QuadVertex {
    float x, y, z;
    uint32_t colour;  // D3DCOLOR
};

// Stream 0: v0 FLOAT3 position, v1 D3DCOLOR.
const uint32_t kDeclaration[] = {0x20000000, 0x40020000, 0x40040001, 0xFFFFFFFF};

// The position as it is; the colour times c4.
const char kVertexSource[] =
    "vs.1.1\n"
    "mov oPos, v0\n"
    "mul oD0, v1, c4\n";
// The diffuse colour times c0.
const char kPixelSource[] =
    "ps.1.1\n"
    "mul r0, v0, c0\n";

const float kVertexTint[4] = {1.0f, 0.5f, 0.25f, 1.0f};
const float kPixelTint[4] = {0.5f, 1.0f, 1.0f, 1.0f};

// IDirect3DDevice8's SetRenderState (slot 50) and GetRenderState (slot 51).
#if defined(_MSC_VER)
#define SAMPLE_STDCALL __stdcall
#else
#define SAMPLE_STDCALL __attribute__((stdcall))
#endif
typedef long(SAMPLE_STDCALL* SetRenderState)(void* device, uint32_t state, uint32_t value);
typedef long(SAMPLE_STDCALL* GetRenderState)(void* device, uint32_t state, uint32_t* value);
// Depth, culling, alpha blending and lighting: what DrawTriangles turns off.
const uint32_t kStates[] = {7, 22, 27, 137};
constexpr int kStateCount = sizeof kStates / sizeof kStates[0];

struct SavedStates {
    void* device = nullptr;
    uint32_t values[kStateCount] = {};
};

void** Methods(void* device) { return *static_cast<void***>(device); }

SavedStates Save() {
    SavedStates saved;
    const RenderInterface* render = g_host->render;
    if (render == nullptr || render->size < sizeof(RenderInterface)) return saved;
    saved.device = render->GetDevice(g_host->handle);
    if (saved.device == nullptr) return saved;
    const auto get = reinterpret_cast<GetRenderState>(Methods(saved.device)[51]);
    for (int i = 0; i < kStateCount; ++i) get(saved.device, kStates[i], &saved.values[i]);
    return saved;
}

void Restore(const SavedStates& saved) {
    if (saved.device == nullptr) return;
    const auto set = reinterpret_cast<SetRenderState>(Methods(saved.device)[50]);
    for (int i = 0; i < kStateCount; ++i) set(saved.device, kStates[i], saved.values[i]);
}

int g_vertex;
int g_pixel;
bool g_saidConstants;
bool g_saidDrawn;
bool g_reset;
QuadVertex g_quad[6];

float ClipX(int x) { return x / 320.0f - 1.0f; }
float ClipY(int y) { return 1.0f - y / 240.0f; }

void MakeQuad() {
    const float l = ClipX(kQuadLeft), r = ClipX(kQuadRight);
    const float t = ClipY(kQuadTop), b = ClipY(kQuadBottom);
    const QuadVertex corners[4] = {{l, t, 0.5f, 0xFFFFFFFF}, {r, t, 0.5f, 0xFFFFFFFF},
                                   {r, b, 0.5f, 0xFFFFFFFF}, {l, b, 0.5f, 0xFFFFFFFF}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) g_quad[i] = corners[order[i]];
}

void OXEL_CALL OnDevice(DeviceEvent event, void*, void*) {
    if (event == OXEL_DEVICE_RESET) {
        g_reset = true;
        Say("the device was reset; shaders %d and %d are the loader's to make again", g_vertex,
            g_pixel);
    }
}

}  // namespace

int StartShaders(const OxelHost* host) {
    g_host = host;
    const ShaderInterface* s = host->shader;
    if (s->size < sizeof(ShaderInterface)) {
        Say("no shader interface");
        return 1;
    }
    g_vertex = s->AssembleVertexShader(host->handle, kVertexSource, kDeclaration);
    g_pixel = s->AssemblePixelShader(host->handle, kPixelSource);
    Say("assembled its vertex shader (id %d) and its pixel shader (id %d)", g_vertex, g_pixel);
    if (g_vertex == 0 || g_pixel == 0) return 1;
    MakeQuad();
    const RenderInterface* render = host->render;
    if (render != nullptr && render->size >= sizeof(RenderInterface)) {
        render->AddDeviceCallback(host->handle, &OnDevice, nullptr);
    }
    return 0;
}

void DrawShaders() {
    if (g_vertex == 0 || g_pixel == 0) return;
    const ShaderInterface* s = g_host->shader;
    ModHandle* handle = g_host->handle;
    // The device forgets constants when it is reset, so they go with every frame's draw.
    const int vertexSet = s->SetVertexConstants(handle, 4, kVertexTint, 1);
    const int pixelSet = s->SetPixelConstants(handle, 0, kPixelTint, 1);
    if (!g_saidConstants) {
        Say("set its constants: c4 of the vertex shader %d, c0 of the pixel shader %d", vertexSet,
            pixelSet);
        g_saidConstants = true;
    }
    const SavedStates saved = Save();
    s->SetShaders(handle, g_vertex, g_pixel);
    const int drawn = s->DrawTriangles(handle, g_quad, 6, sizeof(QuadVertex));
    // The fixed-function pipeline and the game's states back, as the game draws with them.
    s->SetShaders(handle, 0, 0);
    Restore(saved);
    if (!g_saidDrawn) {
        Say("drew its quad with its shaders: %d", drawn);
        g_saidDrawn = true;
    }
    if (g_reset) {
        Say("drew its quad with shaders %d and %d again after the device's reset: %d", g_vertex,
            g_pixel, drawn);
        g_reset = false;
    }
}

}  // namespace SampleShaders
