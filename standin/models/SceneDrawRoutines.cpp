// The scene draw's routines and the model renderer's drawing slots. Every pointer the game
// would follow is checked first and, when it is not what the game made, counted in the
// ledger instead of followed, so a test sees a bad hand-over rather than a crash.
#include "SceneDrawRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/models/ModelsArea.h"
#include "standin/memory/Allocator.h"
#include "standin/models/ModelRoutines.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/render/Renderer2D.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/stage/SceneRecords.h"

namespace Standin {

namespace {

using X86::Reg;
namespace Device8 = D3d8Interface::Device8;

// The flag bits 0x002, 0x010, 0x040 and 0x100 add up to 0x152: 12 bytes of position, 12 of normal,
// 4 of diffuse and 8 of u, v make the 36 of kModelVertexSize. The offsets AnimatedBody writes at
// depend on this layout.
constexpr uint32_t kModelVertexFormat = 0x152;  // position, normal, diffuse, one u, v
constexpr uint32_t kModelVertexSize = 36;
constexpr uint32_t kAnimatedNode = 0x10;
constexpr size_t kDrawnKept = 4096;
constexpr uint32_t kLightingState = 137;  // D3DRS_LIGHTING
constexpr uint32_t kAmbientState = 139;   // D3DRS_AMBIENT
// Device light slots that LightScene sets and DrawModelsBody switches off again; both loops must
// cover the same slots, or a light would stay on after the scene.
constexpr uint32_t kSceneLights = 8;
// Where the scene keeps its lights.

struct State {
    const GameImage* image = nullptr;
    SceneDraw::Ledger ledger;
    const void* texture = nullptr;  // what renderer slot 10 was last handed
    uint32_t layerWord = 0;
    // True just while AnimatedBody is inside RenderAt, which is how RenderBody, reached through
    // the image, learns that a draw is animated.
    bool animating = false;
};

// The routines are entered with the game's own arguments and no context, so they meet in this one
// object. SetUp must run first: Scene and RendererCall follow the image pointer unchecked.
State& Shared() {
    static State state;
    return state;
}

template <typename T>
T* Pointer(uint32_t address) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

uint8_t* Scene() { return Shared().image->At<uint8_t>(kSceneAddress); }

void* TheDevice() {
    const GameImage* image = Shared().image;
    if (image == nullptr) return nullptr;
    Renderer::Record* renderer = Renderer::Current(*image);
    return renderer == nullptr ? nullptr : renderer->device;
}

template <typename... Arguments>
void OnDevice(uint32_t slot, Arguments... arguments) {
    if (void* device = TheDevice()) Direct3D::Invoke<int32_t>(device, slot, arguments...);
}

// The renderer's slot as its table holds it now, so a slot the loader replaced answers.
template <typename Argument>
void RendererCall(uint32_t slot, Argument argument) {
    void* renderer = *Shared().image->At<void*>(kModelRendererAddress);
    if (renderer == nullptr) return;
    using Method = void(__attribute__((thiscall))*)(void*, Argument);
    // The object's first word is its table. The callee takes the one argument off the stack, so
    // Argument must have the size the slot's function declares.
    reinterpret_cast<Method>((*static_cast<void***>(renderer))[slot])(renderer, argument);
}

bool Tagged(const GameModelRecord* model) {
    return model != nullptr && model->tag == GameModels::kModelTag;
}

// ---- The model renderer's drawing slots ------------------------------------------------------

__attribute__((thiscall, force_align_arg_pointer)) void RendererSetTexture(void*,
                                                                          GameTexture* texture) {
    State& state = Shared();
    // Looked up before it is followed, because deviceTexture is read below. An unlisted pointer is
    // counted and then handled as null, so the device gets no texture and later Drawn entries
    // carry null too.
    if (texture != nullptr && !Textures::Listed(*state.image, texture)) {
        ++state.ledger.badTextures;
        texture = nullptr;
    }
    state.texture = texture;
    OnDevice(Device8::SetTexture, 0u, texture == nullptr ? nullptr : texture->deviceTexture);
}

// The caller's stack may not be 16-byte aligned, hence the realignment. The word is just
// remembered, and RenderBody copies it into the Drawn entries that follow.
__attribute__((thiscall, force_align_arg_pointer)) void RendererUseLayer(void*, uint32_t word) {
    Shared().layerWord = word;
}

__attribute__((thiscall, force_align_arg_pointer)) void RendererSetWorld(void*, const float* m) {
    OnDevice(Device8::SetTransform, Direct3D::kWorldTransform, m);
}

__attribute__((thiscall, force_align_arg_pointer)) void RendererMultiplyWorld(void*,
                                                                             const float* m) {
    OnDevice(Device8::MultiplyTransform, Direct3D::kWorldTransform, m);
}

__attribute__((thiscall, force_align_arg_pointer)) void RendererUpload(void*, RenderDataRecord*) {
    ++Shared().ledger.uploads;
}

__attribute__((thiscall, force_align_arg_pointer)) void RendererBegin(void*, uint32_t) {
    OnDevice(Device8::SetVertexShader, kModelVertexFormat);
}

// ---- Vertices_Render, Model_Draw, Model_RenderAnimated -----------------------------------------

__attribute__((cdecl, force_align_arg_pointer)) void RenderBody(RenderDataRecord* data,
                                                                void* device) {
    State& state = Shared();
    if (data == nullptr || device == nullptr || data->vertexBuffer == 0 ||
        data->indexBuffer == 0) {
        return;
    }
    Direct3D::Invoke<int32_t>(device, Device8::SetVertexShader, kModelVertexFormat);
    Direct3D::Invoke<int32_t>(device, Device8::SetStreamSource, 0u,
                              Pointer<void>(data->vertexBuffer), kModelVertexSize);
    Direct3D::Invoke<int32_t>(device, Device8::SetIndices, Pointer<void>(data->indexBuffer), 0u);
    // A triangle list takes three indices a triangle, so 36 indices give 12 primitives.
    Direct3D::Invoke<int32_t>(device, Device8::DrawIndexedPrimitive, Direct3D::kTriangleList, 0u,
                              static_cast<uint32_t>(data->vertexCount), 0u,
                              static_cast<uint32_t>(data->indexCount / 3));
    if (state.ledger.drawn.size() < kDrawnKept) {
        state.ledger.drawn.push_back({data, state.texture, state.layerWord, state.animating});
    }
}

using RenderCall = void(__attribute__((thiscall))*)(RenderDataRecord*, void*);

// Goes through the address in the image rather than straight to RenderBody, so a hook on
// Vertices_Render sees these draws as well. The data travels in ECX and the device on the stack,
// as that routine's opening and its Ret(4) expect.
void RenderAt(RenderDataRecord* data) {
    reinterpret_cast<RenderCall>(Shared().image->Address(kVerticesRenderAddress))(data,
                                                                                 TheDevice());
}

__attribute__((cdecl, force_align_arg_pointer)) void ModelDrawBody(GameModelRecord* model) {
    // Null counts as stale too, whereas a tagged model without render data is passed over
    // uncounted.
    if (!Tagged(model)) {
        ++Shared().ledger.staleModels;
        return;
    }
    if (model->render != 0) RenderAt(Pointer<RenderDataRecord>(model->render));
}

// The game blends two of the mesh's frames into the render data and draws it; a frame the
// mesh does not have is where the game would read past its frames.
__attribute__((cdecl, force_align_arg_pointer)) void AnimatedBody(GameModelRecord* model,
                                                                  int32_t a, int32_t b,
                                                                  float blend) {
    // Model_RenderAnimated's opening has already turned away a null model, a wrong tag and a value
    // other than 2 at +0x104, so the model is followed here at once.
    State& state = Shared();
    const auto* mesh = Pointer<GameMeshRecord>(model->mesh);
    auto* data = Pointer<RenderDataRecord>(model->render);
    if (mesh == nullptr || data == nullptr || mesh->frames == 0) return;
    // Valid frames run from 0 to frameCount - 1: with 3 frames, a = 2 and b = 3 is counted and not
    // drawn, and lastA, lastB and lastBlend keep the values of the draw before.
    if (a < 0 || b < 0 || a >= mesh->frameCount || b >= mesh->frameCount) {
        ++state.ledger.badFrames;
        return;
    }
    const auto* frames = Pointer<MeshFrameRecord>(mesh->frames);
    const auto* from = Pointer<ModelFile::Vertex>(frames[a].vertices);
    const auto* to = Pointer<ModelFile::Vertex>(frames[b].vertices);
    using VerticesCall = uint8_t*(__attribute__((thiscall))*)(RenderDataRecord*);
    uint8_t* out = reinterpret_cast<VerticesCall>(Pointer<void* const>(data->table)[8])(data);
    const int32_t count = std::min(frames[a].vertexCount, data->vertexCount);
    for (int32_t v = 0; out != nullptr && v < count; ++v) {
        float mixed[6];
        for (int k = 0; k < 3; ++k) {
            // A linear mix: from 2 to 6 with blend 0.25 gives 3. Normals are mixed the same way
            // and not brought back to unit length.
            mixed[k] = from[v].position[k] + (to[v].position[k] - from[v].position[k]) * blend;
            mixed[3 + k] = from[v].normal[k] + (to[v].normal[k] - from[v].normal[k]) * blend;
        }
        // Position and normal fill bytes 0 to 23 and u, v bytes 28 to 35; the diffuse colour at 24
        // to 27 keeps what it held. The u, v are frame a's, unblended.
        std::memcpy(out + kModelVertexSize * v, mixed, sizeof mixed);
        std::memcpy(out + kModelVertexSize * v + 28, &from[v].u, 8);
    }
    state.ledger.lastA = a;
    state.ledger.lastB = b;
    state.ledger.lastBlend = blend;
    // Asked for after the vertices are written and before the draw, so a replacement of slot 30
    // finds the blended vertices.
    RendererCall(30, data);
    state.animating = true;
    RenderAt(data);
    state.animating = false;
}

__attribute__((cdecl, force_align_arg_pointer)) void NotAnimated(const char*) {}

__attribute__((thiscall, force_align_arg_pointer)) int32_t RefreshBody(RenderDataRecord* data) {
    data->refresh[0] = 0;
    data->refresh[1] = 0;
    return 1;
}

// ---- The scene ---------------------------------------------------------------------------------

int32_t& ItemCount(uint8_t* scene) {
    return *reinterpret_cast<int32_t*>(scene + kSceneItemCountOffset);
}

__attribute__((cdecl, force_align_arg_pointer)) int32_t AddItemBody(const SceneItem* item) {
    uint8_t* scene = Scene();
    int32_t& count = ItemCount(scene);
    // The 32 slots of 124 bytes start at +4 and end at 0xF84, exactly where the count lies, so a
    // 33rd item would overwrite it. A full list answers 0 and stays as it was.
    if (item == nullptr || count < 0 || count >= kSceneItemSlots) return 0;
    std::memcpy(scene + kSceneItemsOffset + sizeof(SceneItem) * count, item, sizeof *item);
    ++count;
    return 1;
}

// The room's lights as the device's point lights, under a white material.
void LightScene(const uint8_t* scene) {
    Direct3D::Material8 material{};
    for (int k = 0; k < 4; ++k) material.diffuse[k] = material.ambient[k] = 1.0f;
    OnDevice(Device8::SetMaterial, static_cast<const void*>(&material));
    const auto* lights = reinterpret_cast<const SceneLights*>(scene + kSceneLightsOffset);
    // The sum is clamped to 0 through 32, but the device gets at most 8: 5 + 2 lights slots 0 to 6
    // and switches slot 7 off, while 12 fills all 8.
    const int32_t shown = std::max(0, std::min(lights->count + lights->added, 32));
    for (uint32_t i = 0; i < kSceneLights; ++i) {
        const bool on = static_cast<int32_t>(i) < shown;
        if (on) {
            const RoomLight& room = lights->lights[i];
            Direct3D::Light8 light{};
            // Type 1 is a point light. With attenuation0 at 1 and the other factors left at 0, it
            // keeps full strength up to its range; a radius of 0 or less becomes a range of 1.
            light.type = 1;
            for (int k = 0; k < 3; ++k) light.diffuse[k] = room.colour[k];
            light.diffuse[3] = 1.0f;
            std::memcpy(light.position, room.position, sizeof light.position);
            light.range = room.radius > 0.0f ? room.radius : 1.0f;
            light.attenuation0 = 1.0f;
            OnDevice(Device8::SetLight, i, static_cast<const void*>(&light));
        }
        OnDevice(Device8::LightEnable, i, on ? 1 : 0);
    }
    OnDevice(Device8::SetRenderState, kAmbientState, 0xFF404040u);
    OnDevice(Device8::SetRenderState, kLightingState, 1u);
}

using DrawNodeCall = void(__attribute__((stdcall))*)(const DrawNode*);

// After the opening: the scene in the caller's EDI. The list is drawn and emptied.
__attribute__((cdecl, force_align_arg_pointer)) void DrawModelsBody(uint8_t* scene) {
    State& state = Shared();
    ++state.ledger.sceneDraws;
    OnDevice(Device8::SetTransform, Direct3D::kViewTransform,
             reinterpret_cast<const float*>(scene + kSceneViewOffset));
    OnDevice(Device8::SetTransform, Direct3D::kProjectionTransform,
             reinterpret_cast<const float*>(scene + (kSceneProjectionAddress - kSceneAddress)));
    RendererCall(14, *reinterpret_cast<uint32_t*>(scene + kSceneLayerWordOffset));
    LightScene(scene);
    int32_t& count = ItemCount(scene);
    // A count below 0 or above 32 makes the loop walk all 32 slots and no further.
    const int32_t items = count < 0 || count > kSceneItemSlots ? kSceneItemSlots : count;
    const auto drawNode =
        reinterpret_cast<DrawNodeCall>(state.image->Address(kModelDrawNodeAddress));
    for (int32_t i = 0; i < items; ++i) {
        const auto* item =
            reinterpret_cast<const SceneItem*>(scene + kSceneItemsOffset + sizeof(SceneItem) * i);
        if (item->kind != 2 || item->model == 0) continue;
        DrawNode node{};
        node.model = item->model;
        node.texture = item->texture;
        std::memcpy(node.matrix, item->matrix, sizeof node.matrix);
        // Frame 2.25 becomes frames 2 and 3 with blend 0.25. Exactly 0 leaves the flags at 0, so
        // the node takes the Model_Draw way and shows the render data as it stands.
        if (item->frame != 0.0f) {
            node.flags = kAnimatedNode;
            node.frameA = static_cast<int32_t>(item->frame);
            node.frameB = node.frameA + 1;
            node.blend = item->frame - static_cast<float>(node.frameA);
        }
        drawNode(&node);
        ++state.ledger.itemsDrawn;
    }
    count = 0;
    for (uint32_t i = 0; i < kSceneLights; ++i) OnDevice(Device8::LightEnable, i, 0);
    OnDevice(Device8::SetRenderState, kLightingState, 0u);
}

Routine DrawModelsRoutine() {
    Routine routine;
    routine.name = "Scene_DrawModels";
    routine.address = kSceneDrawModelsAddress;
    // SUB ESP,8C / PUSH ESI / PUSH EDI / MOV EDI,ECX / LEA ESI,[EDI+4] / MOV [ESP+10],EDI /
    // TEST ESI,ESI / JZ +26D / MOV ECX,[renderer] / MOV EAX,[ECX] / MOV EDX,[EAX+3C]
    routine.pattern =
        "81 EC 8C 00 00 00 56 57 8B F9 8D 77 04 89 7C 24 10 85 F6 0F 84 6D 02 00 00 8B 0D ?? ?? "
        "?? ?? 8B 01 8B 50 3C";
    routine.fills = {Fill::Address(kModelRendererAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // Undoes the opening in reverse: EDI, ESI, then the 0x8C bytes. Both ways out need it, and
        // Ret removes no arguments because the scene came in ECX.
        const auto epilogue = [&code] {
            code.Pop(Reg::Edi);
            code.Pop(Reg::Esi);
            code.Bytes({0x81, 0xC4, 0x8C, 0x00, 0x00, 0x00});  // ADD ESP,8C
            code.Ret();
        };
        code.Push(Reg::Edi);
        code.Call(reinterpret_cast<const void*>(&DrawModelsBody));
        code.AddEsp(4);
        epilogue();
        // The JZ ends at 0x19 and jumps 0x26D further, so its target code must stand exactly at
        // 0x286.
        code.At(0x286);  // the JZ: no scene
        epilogue();
    };
    return routine;
}

Routine RenderAnimatedRoutine() {
    // Static because the emitted PUSH holds this array's address, which must stay valid after this
    // function returns.
    static const char kText[] = "Model_RenderAnimated: not an animated model";
    Routine routine;
    routine.name = "Model_RenderAnimated";
    routine.address = kModelRenderAnimatedAddress;
    // PUSH EBX / MOV EBX,[ESP+8] / TEST EBX,EBX / JZ +139 / CMP DWORD [EBX],2222 / JNZ +12D /
    // CMP DWORD [EBX+104],2 / JE +17 / PUSH text
    routine.pattern =
        "53 8B 5C 24 08 85 DB 0F 84 39 01 00 00 81 3B 22 22 00 00 0F 85 2D 01 00 00 83 BB 04 01 "
        "00 00 02 74 17 68 ?? ?? ?? ??";
    routine.fills = {Fill::Pointer(kText)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // Reached from the PUSH when the value at +0x104 is not 2. This part has to end before
        // 0x39, where the JE lands (0x22 + 0x17).
        code.Call(reinterpret_cast<const void*>(&NotAnimated));
        code.AddEsp(4);
        code.Pop(Reg::Ebx);
        code.Ret();
        code.At(0x39);  // the JE: a model of several frames
        // Above the saved EBX and the return address lie model at +8, a at +0xC, b at +0x10 and
        // blend at +0x14. Each push lowers ESP by 4, so the same offset reaches the next argument
        // down.
        for (int i = 0; i < 4; ++i) code.PushStackSlot(0x14);  // blend, b, a, model
        code.Call(reinterpret_cast<const void*>(&AnimatedBody));
        code.AddEsp(0x10);
        code.Pop(Reg::Ebx);
        code.Ret();
        // Both failed tests land here: 0x0D + 0x139 and 0x19 + 0x12D are each 0x146.
        code.At(0x146);  // no model, or not one
        code.Pop(Reg::Ebx);
        code.Ret();
    };
    return routine;
}

Routine VerticesRenderRoutine() {
    Routine routine;
    routine.name = "Vertices_Render";
    routine.address = kVerticesRenderAddress;
    // PUSH EBX / MOV EBX,ECX / CMP BYTE [EBX+31],0 (the second refresh flag): the bytes the
    // loader checks and steals.
    routine.pattern = "53 8B D9 80 7B 31 00";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // The saved EBX and the return address put the device at +8. It is pushed before the data
        // because cdecl arguments go right to left; EBX holds the data from the opening's MOV
        // EBX,ECX.
        code.PushStackSlot(0x08);  // the device
        code.Push(Reg::Ebx);
        code.Call(reinterpret_cast<const void*>(&RenderBody));
        code.AddEsp(8);
        code.Pop(Reg::Ebx);
        code.Ret(4);
    };
    return routine;
}

}  // namespace

std::vector<Routine> SceneDrawRoutines() {
    return {DrawModelsRoutine(),
            RenderAnimatedRoutine(),
            VerticesRenderRoutine(),
            JumpRoutine("Scene_AddItem", kSceneAddItemAddress, &AddItemBody),
            JumpRoutine("Model_Draw", kModelDrawAddress, &ModelDrawBody),
            JumpRoutine("RenderData_Refresh", kRenderDataRefreshAddress, &RefreshBody)};
}

namespace SceneDraw {

const Ledger& Seen() { return Shared().ledger; }

// The renderer's texture and layer word are kept, so a draw after clearing still reports the ones
// set before it.
void ClearLedger() { Shared().ledger = Ledger{}; }

void SetUp(const GameImage& image) {
    State& state = Shared();
    state = State{};
    // Just the address is kept, so the image must outlive the draws made through it.
    state.image = &image;
    uint8_t* scene = image.At<uint8_t>(kSceneAddress);
    ItemCount(scene) = 0;
    for (int i = 0; i < 3; ++i) {
        // Layers 1 to 3 go to 0x11184, 0x11188 and 0x1118C; layer 0's word at 0x11180 is left
        // untouched.
        std::memcpy(scene + kSceneLayerWordOffset + 4 * (i + 1), &kLayerWords[i], 4);
    }
}

// The table needs at least 36 entries, since slot 35 is the highest written; slots not named here
// keep what they held.
void FillRendererSlots(void** table) {
    table[10] = reinterpret_cast<void*>(&RendererSetTexture);
    table[14] = reinterpret_cast<void*>(&RendererUseLayer);
    table[20] = reinterpret_cast<void*>(&RendererSetWorld);
    table[22] = reinterpret_cast<void*>(&RendererMultiplyWorld);
    table[30] = reinterpret_cast<void*>(&RendererUpload);
    table[35] = reinterpret_cast<void*>(&RendererBegin);
}

void DrawNodeModel(const DrawNode* node) {
    const GameImage* image = Shared().image;
    if (image == nullptr || node == nullptr) return;
    auto* model = Pointer<GameModelRecord>(node->model);
    // Both ways call through the image's addresses, so hooks there run. The model is not followed
    // here: Model_RenderAnimated's opening and ModelDrawBody test its tag. The node's texture and
    // matrix are not applied here either.
    if ((node->flags & kAnimatedNode) != 0) {
        using Animated = void(__attribute__((cdecl))*)(GameModelRecord*, int32_t, int32_t, float);
        reinterpret_cast<Animated>(image->Address(kModelRenderAnimatedAddress))(
            model, node->frameA, node->frameB, node->blend);
        return;
    }
    using Draw = void(__attribute__((cdecl))*)(GameModelRecord*);
    reinterpret_cast<Draw>(image->Address(kModelDrawAddress))(model);
}

}  // namespace SceneDraw

}  // namespace Standin
