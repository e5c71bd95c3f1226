// Draw-now. Every record, id and texture a mod hands in is resolved before the game sees it:
// a model through the registry, a texture through the texture snapshot (null when it is not
// the game's), an animation position into the model's own frames.
#include "graphics/mmd/ModelDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/DrawMath.h"
#include "graphics/mmd/ModelGame.h"
#include "graphics/mmd/ModelLights.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/RendererCalls.h"
#include "graphics/mmd/TextureWatch.h"
#include "graphics/shared/DeviceCalls.h"
#include "graphics/shared/DrawNesting.h"
#include "graphics/shared/GameRenderer.h"
#include "graphics/shared/GraphicsGame.h"
#include "graphics/textures/TextureSnapshot.h"
#include "platform/D3d8Interface.h"

namespace {

namespace Device8 = D3d8Interface::Device8;

using DrawFunction = void(__attribute__((cdecl)) *)(GameModel* model);
using AnimatedFunction = void(__attribute__((cdecl)) *)(GameModel* model, int32_t a, int32_t b,
                                                        float blend);

constexpr uintptr_t kModelDrawAddress = 0x4061E0;
constexpr uintptr_t kViewMatrixAddress = 0x516C50;
// The name is turned into a row at compile time, so no draw searches for it.
constexpr size_t kAnimatedRow = SignatureTable::RowOf("Model_RenderAnimated");
constexpr size_t kMatrixBytes = 16 * sizeof(float);
constexpr uint32_t kLayers = 4;
constexpr uint32_t kTopmostLayer = 2;     // drawn without writing depth


// Taken from a fixed address, unlike the animated routine, which comes from the resolved
// signatures. Callers test both for null before drawing.
DrawFunction GameModelDraw() { return GameRoutineAt<DrawFunction>(kModelDrawAddress); }

// Entered at its own address, so a detour placed on it runs.
AnimatedFunction RenderAnimated() {
    return reinterpret_cast<AnimatedFunction>(Signatures::Resolved(kAnimatedRow));
}

// The model's own frames, 1 without a readable mesh.
int32_t FramesOf(const GameModel* model) {
    const GameMesh* mesh = model->mesh;
    // The mesh must be known readable before its frame count is read, so the order of these tests
    // matters. A count below 1 also becomes 1, which keeps the result usable as a divisor.
    if (mesh == nullptr || !Memory::IsCommitted(mesh, kGameMeshSize) || mesh->frameCount < 1) {
        return 1;
    }
    return mesh->frameCount;
}

// The layer a record draws in: 0..3, anything else 0.
uint32_t LayerOf(const ModelDraw& draw) {
    // The cast turns a negative layer into a very large number, so one comparison rejects both
    // ends: 3 stays 3, while 4 and -1 both become 0.
    const auto layer = static_cast<uint32_t>(draw.layer);
    return layer < kLayers ? layer : 0;
}

// Null stays null and means untextured. A pointer the snapshot does not know also ends as null, so
// the model is drawn without a texture instead of with a stale one.
GameTexture* Resolved(const GameTexture* texture) {
    return texture == nullptr ? nullptr : TextureSnapshot::Resolve(texture);
}

// Does nothing without a device or when the device lacks the method. The state stays as set until
// the next call, so whoever turns it off must turn it back on.
void SetZWrite(uint32_t value) {
    void* device = GameRenderer::Current().device;
    if (device != nullptr && DeviceCalls::HasMethods(device, {Device8::SetRenderState})) {
        DeviceCalls::Invoke<int32_t>(device, Device8::SetRenderState,
                                     D3d8Interface::RenderState::ZWriteEnable, value);
    }
}

// The records to draw, in the order that changes layer words, textures and colours least.
std::vector<const ModelDraw*> Sorted(const ModelDraw* draws, int count) {
    // Holds pointers into the mod's own array, so the result is good only while that array is.
    // Records with a size below this ModelDraw and unknown ids are left out here.
    std::vector<const ModelDraw*> order;
    for (int i = 0; i < count; ++i) {
        if (draws[i].size >= sizeof(ModelDraw) && ModelRegistry::Find(draws[i].model) != nullptr) {
            order.push_back(&draws[i]);
        }
    }
    // Stable, so records with equal keys keep the order the mod gave them. For example, (layer 1,
    // texture A), (layer 0, texture B), (layer 1, texture A) is drawn as second, first, third.
    std::stable_sort(order.begin(), order.end(), [](const ModelDraw* x, const ModelDraw* y) {
        const auto key = [](const ModelDraw* d) {
            // The layer leads, then the texture, then the colour. The texture's address serves
            // only to bring equal textures together; its order has no other meaning.
            return std::make_tuple(d->layer, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
                                                 d->texture)),
                                   d->colour);
        };
        return key(x) < key(y);
    });
    return order;
}

// What DrawModels last set, so an unchanged state is not set again.
struct Walk {
    // Makes the first record set its layer and texture even when they equal the defaults below,
    // since the device's real state is not known at that point.
    bool first = true;
    uint32_t layer = 0;
    GameTexture* texture = nullptr;
    // Kept apart from the colour because 0 is a possible colour and could not also stand for none
    // set yet.
    bool coloured = false;
    uint32_t colour = 0;
    // Passed to every ApplyTint of the walk and at the end to UndoTint, so it must live as long as
    // the walk.
    ModelLights::TintStates tint;
};

// Brings the device from the previous record's state to this one's, then draws. The walk is
// updated at the end, so the tests above compare with what was really set last.
void DrawOne(const ModelDraw& draw, GameModel* model, Walk& walk, void* renderer) {
    const uint32_t layer = LayerOf(draw);
    // Depth writing follows the layer: off for layer 2, on for the others. It is set at each
    // change, so leaving layer 2 turns it on again.
    if (walk.first || layer != walk.layer) {
        RendererCalls::UseLayer(renderer, layer);
        if (ModelLights::AnyLightOn()) ModelLights::ApplyLights(true);
        SetZWrite(layer == kTopmostLayer ? 0 : 1);
    }
    GameTexture* texture = Resolved(draw.texture);
    if (walk.first || texture != walk.texture) RendererCalls::SetTexture(renderer, texture);
    const uint32_t colour = ModelLights::Effective(draw.colour);
    if (!walk.coloured || colour != walk.colour) {
        ModelLights::ApplyTint(colour, texture != nullptr, walk.tint);
        walk.coloured = true;
        walk.colour = colour;
    }
    const DrawMath::Matrix world = DrawMath::ModelMatrix(draw);
    // Set for each record, with no comparison to the one before, as position and rotation usually
    // differ between records.
    RendererCalls::SetWorld(renderer, world.data());
    // Exactly 0 takes the plain draw. Any other position, a whole number or one that is not finite
    // included, goes through FramesAt, which always returns frames the model has.
    if (draw.frame == 0.0f) {
        GameModelDraw()(model);
    } else {
        const ModelDrawing::FramePair pair = ModelDrawing::FramesAt(draw.frame, FramesOf(model));
        RenderAnimated()(model, pair.a, pair.b, pair.blend);
    }
    walk.first = false;
    walk.layer = layer;
    walk.texture = texture;
}

int OXEL_CALL DrawModels(ModHandle* handle, const ModelDraw* draws, int count) {
    return Operation::Run("a mod's call of DrawModels", handle, 0, LastError::Clear, [&] {
        void* renderer = RendererCalls::Renderer();
        // Drawing is allowed only inside a draw of the game, which the nesting depth shows. The
        // pointer and count are tested before the array check uses them.
        if (draws == nullptr || count <= 0 || DrawNesting::Depth() == 0 || renderer == nullptr ||
            GameModelDraw() == nullptr || RenderAnimated() == nullptr ||
            !Memory::IsCommittedArray(draws, count, sizeof(ModelDraw))) {
            return 0;
        }
        TextureWatch::Place();
        // Read before BeginDrawing and the walk change anything, so it is the texture the game had
        // in use; it is set again at the end if one was recorded.
        GameTexture* before = nullptr;
        const bool hadTexture = TextureWatch::Recorded(before);
        RendererCalls::BeginDrawing(renderer);
        ModelLights::ApplyLights(ModelLights::AnyLightOn());
        Walk walk;
        int drawn = 0;
        for (const ModelDraw* draw : Sorted(draws, count)) {
            // The list keeps only the mod's entries, so the model is looked up again just before
            // its draw. One that has gone since the sorting is skipped and not counted.
            const ModelRecord* record = ModelRegistry::Find(draw->model);
            if (record == nullptr) continue;
            DrawOne(*draw, record->model, walk, renderer);
            ++drawn;
        }
        if (drawn == 0) return 0;
        // The last model's matrix would otherwise stay in force for whatever is drawn next.
        RendererCalls::SetWorld(renderer, DrawMath::Identity().data());
        ModelLights::UndoTint(walk.tint);
        // If the last record was in layer 0, layer and depth writing are already right, because
        // DrawOne set both. After layer 2, for example, layer 0 is chosen and depth writing turned
        // on again.
        if (walk.layer != 0) {
            RendererCalls::UseLayer(renderer, 0);
            SetZWrite(1);
        }
        if (hadTexture) RendererCalls::SetTexture(renderer, before);
        if (ModelLights::AnyLightOn()) ModelLights::ApplyLights(false);
        return drawn;
    });
}

// Sets no layer, texture, tint or matrix, so the model is drawn under whatever state is in force
// at the call.
int OXEL_CALL DrawModel(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of DrawModel", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = ModelRegistry::Find(id);
        if (record == nullptr || GameModelDraw() == nullptr) return 0;
        GameModelDraw()(record->model);
        return 1;
    });
}

int OXEL_CALL DrawAnimated(ModHandle* handle, uint32_t id, int a, int b, float blend) {
    return Operation::Run("a mod's call of DrawAnimated", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = ModelRegistry::Find(id);
        if (record == nullptr || RenderAnimated() == nullptr) return 0;
        const int frames = FramesOf(record->model);
        // Frame numbers outside the model are refused here, not wrapped as DrawModels does: with 4
        // frames, 3 is accepted and 4 draws nothing. The blend is passed on as given.
        if (a < 0 || b < 0 || a >= frames || b >= frames) return 0;
        RenderAnimated()(record->model, a, b, blend);
        return 1;
    });
}

int OXEL_CALL DrawWithMatrix(ModHandle* handle, uint32_t id, GameTexture* texture,
                             const float* m) {
    return Operation::Run("a mod's call of DrawWithMatrix", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = ModelRegistry::Find(id);
        void* renderer = RendererCalls::Renderer();
        float inverse[16];
        // The inverse is worked out before anything is drawn, because it is the only way back to
        // the old world matrix. A matrix without one is refused while nothing has changed yet.
        if (record == nullptr || renderer == nullptr || GameModelDraw() == nullptr || m == nullptr ||
            DrawNesting::Depth() == 0 || !Memory::IsCommitted(m, kMatrixBytes) ||
            !DrawMath::MatrixInverse(m, inverse)) {
            return 0;
        }
        TextureWatch::Place();
        GameTexture* before = nullptr;
        const bool hadTexture = TextureWatch::Recorded(before);
        RendererCalls::MultiplyWorld(renderer, m);
        RendererCalls::SetTexture(renderer, Resolved(texture));
        GameModelDraw()(record->model);
        // Undoes the multiplication above, bringing the world matrix back to what it was, apart
        // from rounding.
        RendererCalls::MultiplyWorld(renderer, inverse);
        if (hadTexture) RendererCalls::SetTexture(renderer, before);
        return 1;
    });
}

int CopyMatrix(ModHandle* handle, const char* what, uintptr_t address, float* out) {
    return Operation::Run(what, handle, 0, LastError::Clear, [&] {
        // The address is one in the game's image and is translated before use. The source must be
        // readable and the target writable for all 64 bytes, so the copy is whole or does not
        // happen.
        const void* matrix = reinterpret_cast<const void*>(HostModule::GameAddress(address));
        if (out == nullptr || !Memory::IsCommitted(matrix, kMatrixBytes) ||
            !RangeCommitted(out, kMatrixBytes, Access::kWritableMask)) {
            return 0;
        }
        std::memcpy(out, matrix, kMatrixBytes);
        return 1;
    });
}

int OXEL_CALL GetViewMatrix(ModHandle* handle, float* out) {
    return CopyMatrix(handle, "a mod's call of GetViewMatrix", kViewMatrixAddress, out);
}

int OXEL_CALL GetProjectionMatrix(ModHandle* handle, float* out) {
    return CopyMatrix(handle, "a mod's call of GetProjectionMatrix",
                      GraphicsGame::kProjectionMatrix, out);
}

}  // namespace

namespace ModelDrawing {

FramePair FramesAt(float position, int32_t frames) {
    FramePair pair;
    if (frames < 1) frames = 1;
    // NaN and infinity cannot be turned into a frame number, so they give frame 0 with blend 0.
    // The remainder makes the second frame 1, or 0 when the model has only one frame.
    if (!std::isfinite(position)) {
        pair.b = 1 % frames;
        return pair;
    }
    // Floor, not truncation, keeps the blend from going negative. With 4 frames, 5.5 gives frames
    // 1 and 2 at 0.5, and -0.25 gives whole -1, blend 0.75 and frames 3 and 0.
    const double whole = std::floor(static_cast<double>(position));
    pair.blend = static_cast<float>(static_cast<double>(position) - whole);
    const double wrapped = std::fmod(whole, static_cast<double>(frames));
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by the frame
    // count. The second frame wraps as well, so the last frame blends into the first.
    pair.a = static_cast<int32_t>(wrapped < 0 ? wrapped + frames : wrapped);
    pair.b = (pair.a + 1) % frames;
    return pair;
}

void FillSlots(MmdInterface& table) {
    table.DrawModel = &DrawModel;
    table.DrawAnimated = &DrawAnimated;
    table.GetViewMatrix = &GetViewMatrix;
    table.GetProjectionMatrix = &GetProjectionMatrix;
}

void FillDrawHookSlots(MmdInterface& table) {
    table.DrawWithMatrix = &DrawWithMatrix;
    table.DrawModels = &DrawModels;
    // The light slots are filled along with the draw slots, so they too stay empty without the
    // draw hooks.
    ModelLights::FillSlots(table);
}

bool GetDrawInfo(uint32_t id, DrawInfo& info) {
    const ModelRecord* record = ModelRegistry::Find(id);
    if (record == nullptr) return false;
    ModelRenderData* render = record->model->render;
    if (render == nullptr || !ModelGame::ReadyToDraw(render)) return false;
    // Clears what an earlier call left. A false return after this point can leave the result
    // partly filled, so it may be used only on true. The buffers are the model's own and are only
    // borrowed.
    info = DrawInfo{};
    info.vertexBuffer = render->vertexBuffer;
    info.indexBuffer = render->indexBuffer;
    info.vertexCount = render->vertexCount;
    if (info.vertexBuffer == nullptr || info.indexBuffer == nullptr || info.vertexCount == 0) {
        return false;
    }
    // A range past the index buffer would have the device read beyond it: such a model has
    // no draw information until its materials fit again.
    const int32_t indices = render->indexCount;
    if (!DrawnRangesFit(record->materials, indices)) return false;
    for (const Material& material : record->materials) {
        // A material without triangles gives no range. If every material is like that, the list
        // stays empty and the whole model is used below.
        if (material.triangles <= 0) continue;
        const GameTexture* texture = Resolved(material.texture);
        info.ranges.push_back(
            {material.firstIndex, material.triangles,
             texture != nullptr ? texture->deviceTexture : nullptr});
    }
    // The whole index buffer as one untextured range: 300 indices give 100 triangles.
    if (info.ranges.empty()) {
        info.ranges.push_back({0, indices / 3, nullptr});
    }
    // Fails only for the whole-model range with fewer than 3 indices, since each material range
    // was already required to have triangles.
    return info.ranges.front().triangles > 0;
}

}  // namespace ModelDrawing
