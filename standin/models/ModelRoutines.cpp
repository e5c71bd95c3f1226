/*
 * Gives the image working model routines: some continue from the game's opening bytes, the others
 * are entered through JumpRoutine. A load turns a file into a mesh, builds render data from the
 * mesh's first frame and only then links the model into the list; release undoes this once the
 * reference count is spent. The routines share one State, which holds the image, the call counters
 * and the number of live buffers. Models::SetUp must run before game code calls them, because it
 * stores the image and the renderer's address.
 */
#include "ModelRoutines.h"

#include <algorithm>
#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/models/ModelsArea.h"
#include "standin/memory/Allocator.h"
#include "standin/models/SceneDrawRoutines.h"

namespace Standin {

namespace {

using X86::Reg;

constexpr const char* kMeshTag = "Mesh";
constexpr const char* kModelTag = "Model";
constexpr uint32_t kRendererSlots = 40;
constexpr uint32_t kFreeRenderSlot = 29;
// 24 bytes of position and normal, 4 of colour and 8 of texture coordinates.
constexpr size_t kRenderVertexSize = 36;

// The routines are called with the game's own arguments and have no room for a context, so what
// they share is kept here. failBuilds is the number of coming builds that are to fail.
struct State {
    const GameImage* image = nullptr;
    Models::Calls calls;
    uint32_t failBuilds = 0;
    uint32_t liveBuffers = 0;
};

State& Shared() {
    static State state;
    return state;
}

// Reads a 32-bit field of a game record as a pointer; 0 becomes null.
template <typename T>
T* Pointer(uint32_t address) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

template <typename T>
uint32_t AddressOf(T* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// ---- Meshes ------------------------------------------------------------------------------

__attribute__((cdecl, force_align_arg_pointer)) GameMeshRecord* MeshCreate() {
    // The zeroed record has no frames, so MeshFree can take it at once, before anything is filled
    // in.
    void* block = Allocator::Allocate(sizeof(GameMeshRecord), kMeshTag, 1);
    if (block != nullptr) std::memset(block, 0, sizeof(GameMeshRecord));
    return static_cast<GameMeshRecord*>(block);
}

// Frees every frame's arrays as the game does: whatever each frame record holds that is not 0.
__attribute__((cdecl, force_align_arg_pointer)) void MeshFree(GameMeshRecord* mesh) {
    // Failed loads pass a mesh field that may still be 0, so null has to be accepted.
    if (mesh == nullptr) return;
    auto* frames = Pointer<MeshFrameRecord>(mesh->frames);
    if (frames != nullptr) {
        for (int32_t f = 0; f < mesh->frameCount; ++f) {
            if (frames[f].vertices != 0) Allocator::Release(Pointer<void>(frames[f].vertices));
            if (frames[f].indices != 0) Allocator::Release(Pointer<void>(frames[f].indices));
        }
        // The array goes after the blocks its records point to, and the mesh after the array,
        // because each holds the addresses needed for the step before.
        Allocator::Release(frames);
    }
    Allocator::Release(mesh);
}

// force_align_arg_pointer realigns the stack on entry: 32-bit callers may keep it aligned to only
// 4 bytes, while code built here may count on 16.
__attribute__((stdcall, force_align_arg_pointer)) void MeshPrepare(GameMeshRecord* mesh,
                                                                   int32_t) {
    ++Shared().calls.prepares;
    const auto* frames = Pointer<MeshFrameRecord>(mesh->frames);
    // The mesh's count is that of one frame, taken from the first, and not the sum over the
    // frames.
    mesh->vertexCount = frames != nullptr && mesh->frameCount > 0 ? frames[0].vertexCount : 0;
}

__attribute__((stdcall, force_align_arg_pointer)) void MeshFinish(GameMeshRecord*, int32_t) {
    ++Shared().calls.finishes;
}

__attribute__((stdcall, force_align_arg_pointer)) void MeshPrepareFrames(GameMeshRecord*) {
    ++Shared().calls.frameprepares;
}

// A mesh of the geometry's frames, every array from the tracked allocator.
GameMeshRecord* MeshOf(const ModelFile::Geometry& geometry, int32_t frameCount) {
    GameMeshRecord* mesh = MeshCreate();
    if (mesh == nullptr) return nullptr;
    auto* frames = static_cast<MeshFrameRecord*>(
        Allocator::Allocate(sizeof(MeshFrameRecord) * frameCount, kMeshTag, 2));
    if (frames == nullptr) {
        Allocator::Release(mesh);
        return nullptr;
    }
    // Frames not yet reached must read as zero, or MeshFree would release garbage addresses after
    // a failure part way through.
    std::memset(frames, 0, sizeof(MeshFrameRecord) * frameCount);
    mesh->frames = AddressOf(frames);
    mesh->frameCount = frameCount;
    const size_t vertexBytes = sizeof(ModelFile::Vertex) * geometry.vertices;
    const size_t indexBytes = sizeof(uint16_t) * geometry.indices;
    for (int32_t f = 0; f < frameCount; ++f) {
        void* vertices = Allocator::Allocate(vertexBytes, kMeshTag, 3);
        void* indices = Allocator::Allocate(indexBytes, kMeshTag, 4);
        // The record is stored before the null test so that, when only one of the two allocations
        // worked, MeshFree still finds that one.
        frames[f] = MeshFrameRecord{AddressOf(vertices), geometry.vertices, AddressOf(indices),
                                    geometry.indices, geometry.triangles};
        if (vertices == nullptr || indices == nullptr) {
            MeshFree(mesh);
            return nullptr;
        }
        std::memcpy(vertices, &geometry.vertexList[f * geometry.vertices], vertexBytes);
        std::memcpy(indices, &geometry.indexList[f * geometry.indices], indexBytes);
    }
    // The direct call fills the mesh's vertex count. It also raises the prepares counter, so each
    // finished mesh counts once there even if the game never calls Mesh_Prepare.
    MeshPrepare(mesh, 0);
    return mesh;
}

// The attempt is counted before the name is looked at, so null and unknown names count too.
// LoadBody decodes its file itself and does not raise this counter. The returned mesh belongs to
// the caller, who frees it with MeshFree.
__attribute__((cdecl, force_align_arg_pointer)) GameMeshRecord* ModelDataOpen(const char* name) {
    ++Shared().calls.fileOpens;
    ModelFile::Geometry geometry;
    // Null is tested first because OwnFile takes a std::string, which must not be built from a
    // null pointer.
    const auto bytes = name == nullptr ? std::nullopt : ModelFile::OwnFile(name);
    if (!bytes || !ModelFile::Decode(*bytes, geometry)) return nullptr;
    return MeshOf(geometry, geometry.frames);
}

// ---- Render data -------------------------------------------------------------------------

__attribute__((thiscall, force_align_arg_pointer)) void* BufferBytes(ModelBuffer* buffer) {
    return buffer->bytes.data();
}

__attribute__((thiscall, force_align_arg_pointer)) void* RenderVertices(RenderDataRecord* data) {
    auto* buffer = Pointer<ModelBuffer>(data->vertexBuffer);
    return buffer == nullptr ? nullptr : buffer->bytes.data();
}

// The table at the start of each render data record, where slot 8 returns the vertex bytes. It is
// static because the records keep its address.
void* const* RenderDataTable() {
    static void* table[16] = {};
    table[8] = reinterpret_cast<void*>(&RenderVertices);
    return table;
}

// Buffers share one static table, whose first slot is BufferBytes. Freeing must go through
// FreeBuffer below, or liveBuffers no longer matches the buffers that exist.
ModelBuffer* MakeBuffer(bool vertices, std::vector<uint8_t> bytes) {
    static void* table[4] = {reinterpret_cast<void*>(&BufferBytes)};
    ++Shared().liveBuffers;
    ModelBuffer* buffer = Direct3D::MakeBuffer(vertices, std::move(bytes));
    buffer->table = table;
    return buffer;
}

void FreeBuffer(uint32_t address) {
    auto* buffer = Pointer<ModelBuffer>(address);
    // An empty field returns before the count is lowered, so a record with one buffer lowers it by
    // one.
    if (buffer == nullptr) return;
    --Shared().liveBuffers;
    Direct3D::FreeBuffer(buffer);
}

void FreeRenderData(RenderDataRecord* data) {
    // Null returns before the counter, so renderFrees counts records really freed. A model without
    // render data adds nothing.
    if (data == nullptr) return;
    ++Shared().calls.renderFrees;
    FreeBuffer(data->vertexBuffer);
    FreeBuffer(data->indexBuffer);
    Allocator::Release(data);
}

// Returns 1 when the model has new render data, and 0 with the model unchanged. The render field
// is overwritten without a look at its old value, so a caller that rebuilds a model must free the
// earlier data first.
__attribute__((cdecl, force_align_arg_pointer)) int32_t BuildRenderData(GameModelRecord* model) {
    State& state = Shared();
    ++state.calls.builds;
    auto* mesh = Pointer<GameMeshRecord>(model->mesh);
    // A forced failure is used up before the mesh is checked, so a build that would have failed
    // anyway also takes one. After FailBuilds(2), the next two calls return 0 and the third runs
    // normally.
    if (state.failBuilds > 0) {
        --state.failBuilds;
        return 0;
    }
    if (mesh == nullptr || mesh->frameCount < 1 || mesh->frames == 0) return 0;
    // Only the first frame is drawn and measured; the later frames of a model such as the gem stay
    // in the mesh.
    const MeshFrameRecord& frame = Pointer<MeshFrameRecord>(mesh->frames)[0];
    auto* data = static_cast<RenderDataRecord*>(
        Allocator::Allocate(sizeof(RenderDataRecord), kModelTag, 10));
    if (data == nullptr) return 0;
    std::memset(data, 0, sizeof *data);
    data->table = AddressOf(RenderDataTable());
    std::vector<uint8_t> vertices(kRenderVertexSize * frame.vertexCount);
    const auto* source = Pointer<ModelFile::Vertex>(frame.vertices);
    // The bounds start reversed, so the first vertex replaces both.
    float low[3] = {1e30f, 1e30f, 1e30f};
    float high[3] = {-1e30f, -1e30f, -1e30f};
    for (int32_t v = 0; v < frame.vertexCount; ++v) {
        uint8_t* out = &vertices[kRenderVertexSize * v];
        // The first 24 bytes of a file vertex, position and normal, keep their place. Opaque white
        // goes in at 24, which moves u and v from 24 to 28; the 8-byte copy from u takes v with
        // it.
        std::memcpy(out, &source[v], 24);
        const uint32_t white = 0xFFFFFFFF;
        std::memcpy(out + 24, &white, 4);
        std::memcpy(out + 28, &source[v].u, 8);
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], source[v].position[axis]);
            high[axis] = std::max(high[axis], source[v].position[axis]);
        }
    }
    std::vector<uint8_t> indices(sizeof(uint16_t) * frame.indexCount);
    std::memcpy(indices.data(), Pointer<void>(frame.indices), indices.size());
    data->vertexBuffer = AddressOf(MakeBuffer(true, std::move(vertices)));
    data->indexBuffer = AddressOf(MakeBuffer(false, std::move(indices)));
    data->vertexCount = frame.vertexCount;
    data->indexCount = frame.indexCount;
    model->render = AddressOf(data);
    model->vertexCount = frame.vertexCount;
    model->triangleCount = frame.triangleCount;
    // The centre is the midpoint and the extents are half the size. A crate runs from -1 to 1 on
    // each axis, which gives centre 0 and extents 1.
    for (int axis = 0; axis < 3; ++axis) {
        model->centre[axis] = (low[axis] + high[axis]) / 2;
        model->extents[axis] = (high[axis] - low[axis]) / 2;
    }
    return 1;
}

// ---- Models ------------------------------------------------------------------------------

GameModelRecord* NewModel(const char* name) {
    auto* model = static_cast<GameModelRecord*>(
        Allocator::Allocate(sizeof(GameModelRecord), kModelTag, 20));
    if (model == nullptr) return nullptr;
    std::memset(model, 0, sizeof *model);
    model->tag = GameModels::kModelTag;
    // At most 255 characters are copied, so the last byte keeps the zero from memset and a longer
    // path is cut but still terminated.
    std::strncpy(model->name, name, sizeof model->name - 1);
    return model;
}

// The new model gets its own copy of the mesh's first frame, so the caller still owns the mesh it
// passed. Its name is empty and its kind stays 0. The image from SetUp must be set, because Link
// is given it without a test.
__attribute__((cdecl, force_align_arg_pointer)) GameModelRecord* CreateFromMesh(
    int32_t, const GameMeshRecord* mesh) {
    if (mesh == nullptr || mesh->frameCount < 1 || mesh->frames == 0) return nullptr;
    const MeshFrameRecord& first = Pointer<MeshFrameRecord>(mesh->frames)[0];
    ModelFile::Geometry geometry;
    geometry.frames = 1;
    geometry.vertices = first.vertexCount;
    geometry.indices = first.indexCount;
    geometry.triangles = first.triangleCount;
    const auto* vertices = Pointer<ModelFile::Vertex>(first.vertices);
    const auto* indices = Pointer<uint16_t>(first.indices);
    geometry.vertexList.assign(vertices, vertices + first.vertexCount);
    geometry.indexList.assign(indices, indices + first.indexCount);
    GameModelRecord* model = NewModel("");
    if (model == nullptr) return nullptr;
    model->mesh = AddressOf(MeshOf(geometry, 1));
    // A failed mesh is stored as 0, which skips the build and leaves its counter alone. The model
    // was never linked, so its block can be released directly.
    if (model->mesh == 0 || BuildRenderData(model) == 0) {
        MeshFree(Pointer<GameMeshRecord>(model->mesh));
        Allocator::Release(model);
        return nullptr;
    }
    GameModels::Link(*Shared().image, model);
    return model;
}

// The body after LoadOrFindModel's opening: the path is known not empty.
__attribute__((cdecl, force_align_arg_pointer)) GameModelRecord* LoadBody(const char* path) {
    const GameImage* image = Shared().image;
    if (image == nullptr) return nullptr;
    // A found model gains a reference, while a newly loaded one starts at 0. Loading the gem twice
    // leaves its count at 1: the first release lowers it to 0 and the second frees the model. Both
    // releases return 0, so the result does not tell them apart.
    if (GameModels::Find(*image, path) != nullptr) {
        GameModelRecord* found = GameModels::Find(*image, path);
        ++found->references;
        return found;
    }
    ModelFile::Geometry geometry;
    const auto bytes = ModelFile::OwnFile(path);
    if (!bytes || !ModelFile::Decode(*bytes, geometry)) return nullptr;
    GameModelRecord* model = NewModel(path);
    if (model == nullptr) return nullptr;
    model->mesh = AddressOf(MeshOf(geometry, geometry.frames));
    // The gem with its two frames becomes kind 2, and the box with one becomes kind 0.
    model->kind = geometry.frames > 1 ? 2 : 0;
    if (geometry.frames > 1) MeshPrepareFrames(Pointer<GameMeshRecord>(model->mesh));
    if (model->mesh == 0 || BuildRenderData(model) == 0) {
        MeshFree(Pointer<GameMeshRecord>(model->mesh));
        Allocator::Release(model);
        return nullptr;
    }
    // Linking comes last, so the list never shows a model whose mesh or render data failed.
    GameModels::Link(*image, model);
    return model;
}

// The body after Model_Release's opening: the model is known tagged.
__attribute__((cdecl, force_align_arg_pointer)) int32_t ReleaseBody(GameModelRecord* model) {
    // The count is tested before it is lowered, so a model at 0 is freed by this call and a model
    // at 1 needs one more.
    if (model->references > 0) return --model->references;
    const GameImage* image = Shared().image;
    // This has to come before the fields are cleared, because Unlink passes the record's next
    // address on to the link before it.
    if (image != nullptr) GameModels::Unlink(*image, model);
    FreeRenderData(Pointer<RenderDataRecord>(model->render));
    MeshFree(Pointer<GameMeshRecord>(model->mesh));
    model->render = 0;
    model->mesh = 0;
    // With the tag gone, a second Model_Release on a record that stays mapped takes the opening's
    // exit and never gets here.
    model->tag = 0;
    model->next = 0;
    // The level's own models live in the image; only loaded ones are the allocator's.
    if (Allocator::Find(model)) Allocator::Release(model);
    return 0;
}

// The game's log call in LoadOrFindModel: (kind, text, path). The texts stay unread.
__attribute__((cdecl, force_align_arg_pointer)) void LogLine(uint32_t, const char*, const char*) {}

// The continuation starts where the pattern ends, so it has to match the registers and stack the
// opening leaves: the path in EDI, with EDI and ESI saved.
Routine LoadOrFindModel() {
    static const char kText[] = "LoadOrFindModel: %s";
    Routine routine;
    routine.name = "LoadOrFindModel";
    routine.address = kLoadOrFindModelAddress;
    // PUSH EDI / MOV EDI,[ESP+8] / TEST EDI,EDI / JZ +78 / MOV EAX,EDI / LEA EDX,[EAX+1] /
    // MOV EDI,EDI / (strlen) MOV CL,[EAX] / INC EAX / TEST CL,CL / JNZ -7 / SUB EAX,EDX /
    // JZ +66 / PUSH ESI / PUSH EDI / PUSH text / PUSH 1 / CALL log
    routine.pattern =
        "57 8B 7C 24 08 85 FF 74 78 8B C7 8D 50 01 8B FF 8A 08 40 84 C9 75 F9 2B C2 74 66 56 57 "
        "68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ??";
    // Fills stand in the order of the wildcard groups: the text's address, then the log call's
    // target. kText is static because the code keeps its address.
    routine.fills = {Fill::Pointer(kText), Fill::CallTo(&LogLine)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // Drops the three arguments pushed for the log call. EDI survives that call under cdecl,
        // so it still holds the path for LoadBody.
        code.AddEsp(0x0C);
        code.Push(Reg::Edi);
        code.Call(reinterpret_cast<const void*>(&LoadBody));
        code.AddEsp(4);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Edi);
        code.Ret();
        // The first JZ ends at offset 9, and 9 + 0x78 = 0x81; the second ends at 0x1B, and 0x1B +
        // 0x66 = 0x81. ESI has not been pushed on either way, so only EDI is popped.
        code.At(0x81);  // where both JZ land: no path
        code.Zero(Reg::Eax);
        code.Pop(Reg::Edi);
        code.Ret();
    };
    return routine;
}

// The pattern holds the tag 2222 and the offset 124 (292 in decimal) as plain bytes, so kModelTag
// and the place of references in GameModelRecord must stay in step with it.
Routine ModelRelease() {
    Routine routine;
    routine.name = "Model_Release";
    routine.address = kModelReleaseAddress;
    // PUSH ESI / MOV ESI,[ESP+8] / TEST ESI,ESI / JZ +B4 / CMP DWORD [ESI],2222 / JNZ +A8 /
    // MOV EAX,[ESI+124] / TEST EAX,EAX
    routine.pattern =
        "56 8B 74 24 08 85 F6 0F 84 B4 00 00 00 81 3E 22 22 00 00 0F 85 A8 00 00 00 8B 86 24 01 "
        "00 00 85 C0";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // The flags from the opening's TEST are not used: ReleaseBody reads the count again and
        // decides there.
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&ReleaseBody));
        code.AddEsp(4);
        code.Pop(Reg::Esi);
        code.Ret();
        // 0x0D + 0xB4 and 0x19 + 0xA8 both come to 0xC1. The caller gets 0, as it does for a freed
        // model.
        code.At(0xC1);  // where both jumps land: no model, or not one
        code.Zero(Reg::Eax);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

// The body after Model_DrawNode's opening, which set the renderer's texture and world matrix:
// the node's model drawn, as the stand-in counts it.
__attribute__((cdecl, force_align_arg_pointer)) void DrawNodeBody(const DrawNode* node) {
    ++Shared().calls.nodeDraws;
    SceneDraw::DrawNodeModel(node);
}

// The opening calls through the renderer's table before any code here runs, so SetUp must have
// stored the renderer's address first.
Routine ModelDrawNode() {
    Routine routine;
    routine.name = "Model_DrawNode";
    routine.address = kModelDrawNodeAddress;
    // MOV ECX,[renderer] / MOV EAX,[ECX] / MOV EAX,[EAX+28] / PUSH ESI / MOV ESI,[ESP+8] /
    // MOV EDX,[ESI+8] / PUSH EDX / CALL EAX (slot 10: the texture) / MOV ECX,[renderer] /
    // MOV EDX,[ECX] / MOV EDX,[EDX+50] / LEA EAX,[ESI+C] / PUSH EAX / CALL EDX (slot 20: the
    // world matrix)
    routine.pattern =
        "8B 0D ?? ?? ?? ?? 8B 01 8B 40 28 56 8B 74 24 08 8B 56 08 52 FF D0 8B 0D ?? ?? ?? ?? 8B "
        "11 8B 52 50 8D 46 0C 50 FF D2";
    routine.fills = {Fill::Address(kModelRendererAddress), Fill::Address(kModelRendererAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&DrawNodeBody));
        code.AddEsp(4);
        code.Pop(Reg::Esi);
        // This routine removes its own argument from the stack, unlike the two above, whose
        // callers do so.
        code.Ret(4);
    };
    return routine;
}

// ---- The model renderer ------------------------------------------------------------------

struct Renderer {
    void* const* table;
};

__attribute__((thiscall, force_align_arg_pointer)) void RendererFree(Renderer*,
                                                                     RenderDataRecord* data) {
    FreeRenderData(data);
}

// Fills the slots with no work to do. A thiscall function removes its own stack arguments, so this
// one fits only slots called with exactly one.
__attribute__((thiscall, force_align_arg_pointer)) void RendererOther(Renderer*, void*) {}

Renderer& TheRenderer() {
    static void* table[kRendererSlots];
    static Renderer renderer{table};
    // The filler goes in first so that the real entries can replace it. SceneDraw comes last, so
    // its choice stands for whatever slots it sets.
    for (uint32_t slot = 0; slot < kRendererSlots; ++slot) {
        table[slot] = reinterpret_cast<void*>(&RendererOther);
    }
    table[kFreeRenderSlot] = reinterpret_cast<void*>(&RendererFree);
    SceneDraw::FillRendererSlots(table);
    return renderer;
}

}  // namespace

// The first three reproduce the opening bytes of the game's routines; the rest pass a function to
// JumpRoutine with the address it answers at.
std::vector<Routine> ModelRoutines() {
    return {LoadOrFindModel(),
            ModelRelease(),
            ModelDrawNode(),
            JumpRoutine("ModelData_Open", kModelDataOpenAddress, &ModelDataOpen),
            JumpRoutine("Mesh_Free", kMeshFreeAddress, &MeshFree),
            JumpRoutine("Mesh_Create", kMeshCreateAddress, &MeshCreate),
            JumpRoutine("Mesh_Prepare", kMeshPrepareAddress, &MeshPrepare),
            JumpRoutine("Mesh_Finish", kMeshFinishAddress, &MeshFinish),
            JumpRoutine("Mesh_PrepareFrames", kMeshPrepareFramesAddress, &MeshPrepareFrames),
            JumpRoutine("Model_BuildRenderData", kModelBuildRenderDataAddress, &BuildRenderData),
            JumpRoutine("Model_CreateFromMesh", kModelCreateFromMeshAddress, &CreateFromMesh)};
}

namespace Models {

void SetUp(const GameImage& image) {
    State& state = Shared();
    // Only the address is kept, so the image must outlive every later call of the routines.
    // liveBuffers is not reset here: buffers still held from before remain counted.
    state.image = &image;
    state.failBuilds = 0;
    *image.At<uint32_t>(kModelRendererAddress) = AddressOf(&TheRenderer());
    state.calls = Calls{};
}

void FreeAll(const GameImage& image) {
    // Listed returns a copy, so unlinking and freeing models inside the loop does not disturb the
    // walk. Reference counts are ignored.
    for (GameModelRecord* model : GameModels::Listed(image)) {
        FreeRenderData(Pointer<RenderDataRecord>(model->render));
        MeshFree(Pointer<GameMeshRecord>(model->mesh));
        model->render = 0;
        model->mesh = 0;
        // A record in the image's pool stays listed and tagged, with only its mesh and render data
        // gone.
        if (!Allocator::Find(model)) continue;
        GameModels::Unlink(image, model);
        model->tag = 0;
        Allocator::Release(model);
    }
}

Calls Recorded() { return Shared().calls; }

// Sets the number instead of adding to it, so 0 cancels failures still waiting.
void FailBuilds(uint32_t count) { Shared().failBuilds = count; }

uint32_t LiveBuffers() { return Shared().liveBuffers; }

// Vertex bytes come first, then index bytes. A crate gives 8 × 36 + 36 × 2 = 360 bytes, and a
// model without render data gives an empty string.
std::string RenderedBytes(const GameModelRecord* model) {
    const auto* data = Pointer<RenderDataRecord>(model->render);
    if (data == nullptr) return {};
    const auto* vertices = Pointer<ModelBuffer>(data->vertexBuffer);
    const auto* indices = Pointer<ModelBuffer>(data->indexBuffer);
    std::string out;
    if (vertices != nullptr) out.append(vertices->bytes.begin(), vertices->bytes.end());
    if (indices != nullptr) out.append(indices->bytes.begin(), indices->bytes.end());
    return out;
}

// Copies the mesh back into the form ModelFile uses, so it can be compared with OwnGeometry. A
// model without a mesh gives zero frames.
ModelFile::Geometry MeshGeometry(const GameModelRecord* model) {
    ModelFile::Geometry geometry;
    const auto* mesh = Pointer<GameMeshRecord>(model->mesh);
    if (mesh == nullptr || mesh->frameCount < 1 || mesh->frames == 0) return geometry;
    const auto* frames = Pointer<MeshFrameRecord>(mesh->frames);
    geometry.frames = mesh->frameCount;
    // The first frame's counts are used to read every frame, so all frames must have the same
    // size, as those made by MeshOf do.
    geometry.vertices = frames[0].vertexCount;
    geometry.indices = frames[0].indexCount;
    geometry.triangles = frames[0].triangleCount;
    for (int32_t f = 0; f < mesh->frameCount; ++f) {
        const auto* vertices = Pointer<ModelFile::Vertex>(frames[f].vertices);
        const auto* indices = Pointer<uint16_t>(frames[f].indices);
        geometry.vertexList.insert(geometry.vertexList.end(), vertices,
                                   vertices + geometry.vertices);
        geometry.indexList.insert(geometry.indexList.end(), indices, indices + geometry.indices);
    }
    return geometry;
}

}  // namespace Models

}  // namespace Standin
