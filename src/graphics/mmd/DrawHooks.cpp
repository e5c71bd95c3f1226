// The draw detours. Each checks first, without touching memory, whether any mod has
// something for it (a watcher, a colour, a material, the texture watch); only then does it
// read the game's records, each checked before use.
#include "graphics/mmd/DrawHooks.h"

#include <cstring>
#include <string>

#include "core/crash/Guard.h"
#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "graphics/mmd/DrawWatchers.h"
#include "graphics/mmd/ModelGame.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/ModelRenderer.h"
#include "graphics/mmd/TextureWatch.h"
#include "graphics/mmd/VertexColours.h"
#include "graphics/shared/DeviceCalls.h"
#include "graphics/shared/DrawNesting.h"
#include "graphics/shared/GameRenderer.h"
#include "graphics/shared/GameTexture.h"
#include "graphics/textures/TextureSnapshot.h"
#include "platform/D3d8Interface.h"

namespace {

namespace Device8 = D3d8Interface::Device8;
using DeviceCalls::Invoke;

// ---- The game's side ---------------------------------------------------------------------

constexpr size_t kNodeSize = 100;
// A bit of the node's first byte. Without it DrawNode leaves the frame fields unread and watchers
// get -1, -1 and a blend of 0.
constexpr uint8_t kNodeAnimated = 0x10;
// Byte offsets into a node. The furthest read is the four-byte blend at 84, which ends at 88,
// inside the 100 bytes DrawNode checks.
constexpr size_t kNodeModel = 4, kNodeTexture = 8, kNodeFrameA = 76, kNodeFrameB = 80,
                 kNodeBlend = 84;

// Used twice: PlaceRenderHooks hooks this routine, and RenderColoured enters it here so that its
// draw passes through the hook too.
constexpr uint32_t kVerticesRenderAddress = 0x47D640;

// Three floats of position, three of normal, a four-byte colour and two texture coordinates: 12 +
// 12 + 4 + 8 = 36, with the colour at 24. It must agree with kModelVertexFormat, or the device
// would read the fields at the wrong places.
constexpr size_t kRenderVertexSize = 36;
constexpr size_t kColourOffset = 24;
// Opaque white, for vertices the colour list does not reach.
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The one model kind RenderColoured takes on; others go to the game's render.
constexpr int32_t kKindFrames = 2;

// The render data's 36-byte vertex.
constexpr uint32_t kModelVertexFormat = D3d8Interface::Fvf::Xyz | D3d8Interface::Fvf::Normal |
                                        D3d8Interface::Fvf::Diffuse | D3d8Interface::Fvf::Tex1;

constexpr size_t kRenderAnimatedRow = SignatureTable::RowOf("Model_RenderAnimated");
// PUSH EBX / MOV EBX,[ESP+8]
constexpr uint8_t kRenderAnimatedPrologue[] = {0x53, 0x8B, 0x5C, 0x24, 0x08};
// PUSH EBX / MOV EBX,ECX / CMP BYTE [EBX+31],0
constexpr uint8_t kVerticesRenderPrologue[] = {0x53, 0x8B, 0xD9, 0x80, 0x7B, 0x31, 0x00};

using RenderAnimated = void(__attribute__((cdecl)) *)(GameModel* model, int32_t a, int32_t b,
                                                      float blend);
using VerticesRender = uint32_t(__attribute__((fastcall)) *)(ModelRenderData* render,
                                                             uint32_t edx, void* device);

Hook renderAnimatedHook;
Hook verticesRenderHook;

// Copies the bytes out, so the field needs no alignment. The caller must already have checked that
// the range is readable.
template <typename T>
T FieldAt(const void* base, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(base) + offset, sizeof value);
    return value;
}

// ---- The node draw -----------------------------------------------------------------------

// The model's colours written again when the game gave it a render data they are not in.
void RefreshColours(GameModel* model) {
    ColourRecord* record = VertexColours::FirstOf(model);
    // The model pointer came out of a node unchecked, so it has to pass the registry before its
    // render field is read.
    if (record == nullptr || !ModelRegistry::IsGameModel(model)) return;
    // RenderColoured sets written to the render data it filled, so a model it has just drawn is
    // not written a second time here.
    if (model->render != nullptr && model->render != record->written) {
        VertexColours::Apply(*record);
    }
}

// ---- The render-data draw ----------------------------------------------------------------

// The materials of the live model drawn from this render data; null when none has any.
const std::vector<Material>* MaterialsFor(const ModelRenderData* render) {
    for (const ModelRecord& record : ModelRegistry::Records()) {
        // The order matters: the model must be found live before its render field is read. The
        // first matching record wins, and the pointer returned leads into that record, so it holds
        // only while the record stays unchanged.
        if (record.materials.empty() || !record.live || !ModelRegistry::IsLive(record.model) ||
            record.model->render != render) {
            continue;
        }
        return &record.materials;
    }
    return nullptr;
}

// Null when the texture resolves to nothing; DrawMaterials then draws that range with no texture
// at stage 0.
void* DeviceTextureOf(GameTexture* texture) {
    GameTexture* resolved = TextureSnapshot::Resolve(texture);
    return resolved == nullptr ? nullptr : resolved->deviceTexture;
}

// Every material's index range with its own texture; the device's stage-0 texture as before.
// A range past the render data's indices draws nothing at all: the game's own draw shows the
// model whole instead.
bool DrawMaterials(ModelRenderData* render, void* device, const std::vector<Material>& materials) {
    // All refusals come before the first device call, so a false answer leaves the device as it
    // was and the game's draw can follow.
    if (device == nullptr || !ModelGame::ReadyToDraw(render) ||
        !DrawnRangesFit(materials, render->indexCount)) {
        return false;
    }
    void* vertexBuffer = render->vertexBuffer;
    void* indexBuffer = render->indexBuffer;
    if (vertexBuffer == nullptr || indexBuffer == nullptr ||
        !DeviceCalls::HasMethods(device, {Device8::GetTexture, Device8::SetTexture,
                                          Device8::SetVertexShader, Device8::SetStreamSource,
                                          Device8::SetIndices, Device8::DrawIndexedPrimitive})) {
        return false;
    }
    const auto vertexCount = static_cast<uint32_t>(render->vertexCount);
    void* before = nullptr;
    // The texture bound now is kept so that it can be bound again after the loop.
    Invoke<int32_t>(device, Device8::GetTexture, uint32_t{0}, &before);
    Invoke<int32_t>(device, Device8::SetVertexShader, kModelVertexFormat);
    Invoke<int32_t>(device, Device8::SetStreamSource, uint32_t{0}, vertexBuffer,
                    static_cast<uint32_t>(kRenderVertexSize));
    Invoke<int32_t>(device, Device8::SetIndices, indexBuffer, uint32_t{0});
    for (const Material& material : materials) {
        // Counts of zero or less are skipped. For the others a triangle takes three indices:
        // firstIndex 30 with 12 triangles draws indices 30 to 65.
        if (material.triangles <= 0) continue;
        Invoke<int32_t>(device, Device8::SetTexture, uint32_t{0},
                        DeviceTextureOf(material.texture));
        Invoke<int32_t>(device, Device8::DrawIndexedPrimitive,
                        D3d8Interface::Primitive::TriangleList, uint32_t{0},
                        vertexCount, material.firstIndex,
                        static_cast<uint32_t>(material.triangles));
    }
    Invoke<int32_t>(device, Device8::SetTexture, uint32_t{0}, before);
    // GetTexture handed out a reference of its own.
    if (before != nullptr) Invoke<uint32_t>(before, D3d8Interface::Texture8::Release);
    // Also true when no material had triangles to draw; the game's own draw is then skipped as
    // well.
    return true;
}

// fastcall passes render in ECX, where the game's routine expects it, and puts device on the
// stack. The edx parameter just fills the second register and is handed on unchanged.
__attribute__((fastcall)) uint32_t VerticesRenderHook(ModelRenderData* render, uint32_t edx,
                                                      void* device) {
    // Becomes true only once DrawMaterials has returned true, so anything short of that ends in
    // the game's own draw.
    bool drawn = false;
    Guard::Run("the loader's draw of a model's materials", [&] {
        const std::vector<Material>* materials = MaterialsFor(render);
        if (materials != nullptr) drawn = DrawMaterials(render, device, *materials);
    });
    if (drawn) return 0;
    // The trampoline leads to the game's code past the hook; calling the hooked address here would
    // come straight back into this function.
    auto game = reinterpret_cast<VerticesRender>(verticesRenderHook.Trampoline());
    return game == nullptr ? 0 : game(render, edx, device);
}

// ---- The animated render -----------------------------------------------------------------

// One frame of the mesh, the frame number taken modulo the count; null when out of range.
const uint8_t* BlendFrame(const GameMesh* mesh, int32_t frame, int32_t count) {
    // The caller must have made sure frameCount is at least 1, or this divides by zero. The
    // remainder keeps the sign of the frame: with 10 frames, 12 gives 2, -10 gives 0 and -3 stays
    // -3, which is refused.
    const int32_t wrapped = frame % mesh->frameCount;
    if (wrapped < 0) return nullptr;
    const MeshFrame* record = mesh->frames + wrapped;
    if (!Memory::IsCommitted(record, kMeshFrameSize) ||
        !Memory::IsCommittedArray(record->vertices, count, kVertexSize)) {
        return nullptr;
    }
    return static_cast<const uint8_t*>(record->vertices);
}

// The two frames blended into the render data with the model's colours, uploaded and drawn
// through the game's render-data draw (entered at its address, so materials hold); false,
// nothing written, when any part is not as the loader needs it.
bool RenderColoured(GameModel* model, int32_t a, int32_t b, float blend) {
    ColourRecord* record = VertexColours::FirstOf(model);
    if (record == nullptr || !ModelRegistry::IsGameModel(model) || model->kind != kKindFrames ||
        ModelRenderer::Object() == nullptr) {
        return false;
    }
    auto draw = GameRoutineAt<VerticesRender>(kVerticesRenderAddress);
    void* device = GameRenderer::Current().device;
    if (draw == nullptr || device == nullptr) return false;
    const GameMesh* mesh = model->mesh;
    // Besides being readable, the mesh needs at least one frame, since BlendFrame divides by that
    // number.
    if (!Memory::IsCommitted(mesh, kGameMeshSize) || mesh->frameCount < 1) return false;
    const int32_t count = mesh->vertexCount;
    if (count < 1) return false;
    const uint8_t* frameA = BlendFrame(mesh, a, count);
    const uint8_t* frameB = BlendFrame(mesh, b, count);
    ModelRenderData* render = model->render;
    // This array is the destination. SaveBefore stands last in the test below, so it runs only
    // when all else has passed, and still before the loop overwrites what it saves.
    uint8_t* out = ModelRenderer::VertexArray(render);
    // The array must hold the whole frame and take writes, whatever the mesh claims.
    if (frameA == nullptr || frameB == nullptr || out == nullptr ||
        ModelRenderer::VertexCount(render) < count ||
        !RangeCommitted(out, static_cast<size_t>(count) * kRenderVertexSize,
                        Access::kWritableMask) ||
        !VertexColours::SaveBefore(*record, render, out, count)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        // A source vertex gives eight floats and the result takes nine words, because the colour
        // goes in between the normal and the texture coordinates.
        float from[8], to[8], mixed[9];
        std::memcpy(from, frameA + static_cast<size_t>(i) * kVertexSize, sizeof from);
        std::memcpy(to, frameB + static_cast<size_t>(i) * kVertexSize, sizeof to);
        // Position and normal move from frame a towards frame b: from 2 to 6 with a blend of 0.25
        // gives 3. A blend of 0 gives frame a.
        for (int c = 0; c < 6; ++c) mixed[c] = from[c] + (to[c] - from[c]) * blend;
        const uint32_t colour = static_cast<size_t>(i) < record->colours.size()
                                    ? record->colours[static_cast<size_t>(i)]
                                    : kWhite;
        // The colour's bits are copied as they are; assigning it to the float would convert the
        // number and change them.
        std::memcpy(&mixed[6], &colour, sizeof colour);
        // Texture coordinates come from frame a alone and are not blended.
        mixed[7] = from[6];
        mixed[8] = from[7];
        static_assert(sizeof mixed == kRenderVertexSize && kColourOffset == 6 * sizeof(float));
        std::memcpy(out + static_cast<size_t>(i) * kRenderVertexSize, mixed, sizeof mixed);
    }
    // Tells RefreshColours that the colours are already in this render data.
    record->written = render;
    // Must come after the loop and before the draw, so that what is drawn is the vertices just
    // written.
    ModelRenderer::Upload(render);
    // Entered at the hooked address when that hook is in place, so VerticesRenderHook gets its
    // chance to draw the materials.
    draw(render, 0, device);
    return true;
}

__attribute__((cdecl)) void ModelRenderAnimatedHook(GameModel* model, int32_t a, int32_t b,
                                                    float blend) {
    bool drawn = false;
    // With no coloured model anywhere, the call goes to the game without entering the guard.
    if (VertexColours::Any()) {
        Guard::Run("the loader's render of a coloured model",
                   [&] { drawn = RenderColoured(model, a, b, blend); });
    }
    // A false answer, for example for a model without colours, hands the same arguments to the
    // game.
    if (drawn) return;
    if (auto game = reinterpret_cast<RenderAnimated>(renderAnimatedHook.Trampoline())) {
        game(model, a, b, blend);
    }
}

}  // namespace

namespace DrawHooks {

uint32_t DrawNode(void* node, NodeDraw game) {
    // Nothing of a mod's to do: the game's draw alone, with no memory query.
    if (!DrawWatchers::Any() && !VertexColours::Any() && !TextureWatch::Placed()) {
        return game == nullptr ? 0 : game(node);
    }
    bool readable = false;
    GameModel* model = nullptr;
    // What watchers are given for a node that is not animated.
    int32_t a = -1, b = -1;
    float blend = 0;
    const auto* bytes = static_cast<const uint8_t*>(node);
    Guard::Run("the watchers before a model's draw", [&] {
        readable = Memory::IsCommitted(node, kNodeSize);
        // An unreadable node skips the watchers both before and after, but the game's draw still
        // runs.
        if (!readable) return;
        model = FieldAt<GameModel*>(node, kNodeModel);
        if ((bytes[0] & kNodeAnimated) != 0) {
            a = FieldAt<int32_t>(node, kNodeFrameA);
            b = FieldAt<int32_t>(node, kNodeFrameB);
            blend = FieldAt<float>(node, kNodeBlend);
        }
        TextureWatch::Note(FieldAt<GameTexture*>(node, kNodeTexture));
        DrawWatchers::Dispatch(model, a, b, blend, bytes, DrawWatchers::kBefore);
    });
    uint32_t result = 0;
    if (game != nullptr) {
        // Lives just as long as the game's draw, so it has ended before the after-watchers run.
        DrawNesting::Scope nested;
        result = game(node);
    }
    if (readable) {
        Guard::Run("the watchers after a model's draw", [&] {
            // Runs after the game's draw, so a render data the model was given during it is
            // noticed in the same call, and before the after-watchers are told.
            RefreshColours(model);
            // The model, frames and blend are the values read before the draw, so both dispatches
            // describe the same draw even if the game changed the node meanwhile.
            DrawWatchers::Dispatch(model, a, b, blend, bytes, DrawWatchers::kAfter);
        });
    }
    return result;
}

void PlaceRenderHooks() {
    std::string reason;
    void* animated = reinterpret_cast<void*>(Signatures::Resolved(kRenderAnimatedRow));
    if (animated == nullptr ||
        !renderAnimatedHook.Install(animated, reinterpret_cast<const void*>(&ModelRenderAnimatedHook),
                                    kRenderAnimatedPrologue, sizeof kRenderAnimatedPrologue,
                                    reason)) {
        Log::Write(LogLevel::Warn,
                   "Model_RenderAnimated is not hooked, so an animated model cannot be coloured: "
                   "%s",
                   reason.c_str());
    }
    // The text is shared by both hooks, so the first one's reason must not show up in the second
    // one's warning. Failing to place the first does not stop the second from being tried.
    reason.clear();
    void* vertices = reinterpret_cast<void*>(HostModule::GameAddress(kVerticesRenderAddress));
    // This address is fixed, not found by signature, so the bytes there are compared with the
    // expected prologue before anything is installed.
    if (!HostModule::VerifyBytes(vertices, kVerticesRenderPrologue,
                                 sizeof kVerticesRenderPrologue, reason) ||
        !verticesRenderHook.Install(vertices, reinterpret_cast<const void*>(&VerticesRenderHook),
                                    kVerticesRenderPrologue, sizeof kVerticesRenderPrologue,
                                    reason)) {
        Log::Write(LogLevel::Warn, "Vertices_Render is not hooked, so a model wears one texture: %s",
                   reason.c_str());
    }
}

// Both are removed whatever PlaceRenderHooks achieved, since it keeps no note here of which one
// went in.
void RemoveRenderHooks() {
    renderAnimatedHook.Remove();
    verticesRenderHook.Remove();
}

}  // namespace DrawHooks
