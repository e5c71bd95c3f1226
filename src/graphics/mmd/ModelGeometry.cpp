// Reading a model's geometry from the game: its own mesh, or its file when the game kept only
// the render data, with the last file read kept for the next asks. And the way back: a game
// mesh built from MeshFrames through the game's own routines and allocator.
#include "graphics/mmd/MeshFrames.h"

#include <cstring>

#include "core/game/GameFunctions.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/ModelGame.h"
#include "graphics/mmd/ModelNames.h"

namespace {

// Handed to the game's allocator with each array that ToGameMesh asks for.
constexpr const char* kMeshSource = "Mesh";
constexpr uint32_t kFramesLine = 29;
constexpr uint32_t kVerticesLine = 49;
constexpr uint32_t kIndicesLine = 53;

// One entry only: reading another model replaces it. The owner is matched by address alone, so
// Clear has to run when a model ends, or a new model at the same address would be given the old
// geometry.
struct GeometryCache {
    MeshFrames geometry;
    const GameModel* owner = nullptr;
};

GeometryCache& Cache() {
    static GeometryCache cache;
    return cache;
}

// Checks only the one frame record. The caller must have checked the mesh itself and kept the
// frame number within frameCount.
const MeshFrame* ReadableFrame(const GameMesh* mesh, int32_t frame) {
    const MeshFrame* record = mesh->frames + frame;
    return Memory::IsCommitted(record, kMeshFrameSize) ? record : nullptr;
}

}  // namespace

// Works in a local copy and moves it out at the end, so on failure the caller is left with cleared
// frames and never with some of them.
bool ReadModelGeometry(const GameMesh* mesh, MeshFrames& out) {
    out.Clear();
    if (!Memory::IsCommitted(mesh, kGameMeshSize) || mesh->frameCount < 1) return false;
    const MeshFrame* first = ReadableFrame(mesh, 0);
    if (first == nullptr) return false;
    MeshFrames read;
    // The first frame's counts size all the frames. Later frames are copied with those same sizes,
    // so each must have that many readable bytes.
    if (!read.Size(mesh->frameCount, first->vertexCount, first->indexCount,
                   first->triangleCount)) {
        return false;
    }
    const size_t vertexBytes = static_cast<size_t>(read.vertices) * kVertexSize;
    const size_t indexBytes = static_cast<size_t>(read.indices) * sizeof(uint16_t);
    for (int32_t f = 0; f < read.frames; ++f) {
        const MeshFrame* frame = ReadableFrame(mesh, f);
        if (frame == nullptr || frame->vertices == nullptr || frame->indices == nullptr ||
            !Memory::IsCommitted(frame->vertices, vertexBytes) ||
            !Memory::IsCommitted(frame->indices, indexBytes)) {
            return false;
        }
        std::memcpy(read.FrameVertices(f), frame->vertices, vertexBytes);
        std::memcpy(read.FrameIndices(f), frame->indices, indexBytes);
    }
    out = std::move(read);
    return true;
}

bool GetModelGeometry(const GameModel* model, MeshFrames& out) {
    // A readable mesh settles the answer: if reading it fails, the file is not tried. The model
    // pointer is dereferenced unchecked, so the caller must pass a live one.
    if (Memory::IsCommitted(model->mesh, kGameMeshSize)) return ReadModelGeometry(model->mesh, out);
    const MeshFrames* cached = ModelGeometryCache::Fetch(model);
    if (cached == nullptr) return false;
    // Copied, so a later Fetch or Clear cannot change what the caller holds.
    out = *cached;
    return true;
}

// Gives a pointer into the game's own memory, not a copy, so writes reach the model and the
// pointer lasts no longer than its mesh. The count is set only on success, and a model without a
// mesh gets null: the file cache is not used here.
uint8_t* FrameVertices(const GameModel* model, int32_t frame, int32_t& count) {
    const GameMesh* mesh = model->mesh;
    if (!Memory::IsCommitted(mesh, kGameMeshSize) || frame < 0 || frame >= mesh->frameCount) {
        return nullptr;
    }
    const MeshFrame* record = ReadableFrame(mesh, frame);
    if (record == nullptr || record->vertexCount < 1 ||
        !Memory::IsCommittedArray(record->vertices, record->vertexCount, kVertexSize)) {
        return nullptr;
    }
    count = record->vertexCount;
    return static_cast<uint8_t*>(record->vertices);
}

namespace ModelGeometryCache {

// The pointer returned is into the cache and holds only until a Fetch for another model or a
// Clear.
const MeshFrames* Fetch(const GameModel* model) {
    GeometryCache& cache = Cache();
    if (cache.owner == model && cache.geometry.Consistent()) return &cache.geometry;
    // Both are needed before opening, since a mesh that could not be freed would leak.
    if (!ModelGame::HasModelDataOpen() || !ModelGame::HasMeshFree()) return nullptr;
    const std::string name = ModelNames::Usable(model->name);
    if (name.empty()) return nullptr;
    GameMesh* mesh = ModelGame::ModelDataOpen(name.c_str());
    if (mesh == nullptr) return nullptr;
    MeshFrames read;
    const bool ok = ReadModelGeometry(mesh, read);
    // Freed before the result is looked at, so a failed read gives the mesh back too.
    ModelGame::MeshFree(mesh);
    if (!ok) return nullptr;
    // Reached only after a good read, so a failure leaves the earlier model's entry in place.
    cache.geometry = std::move(read);
    cache.owner = model;
    return &cache.geometry;
}

// Null clears whatever is held; a model clears the entry only if it is the owner.
void Clear(const GameModel* model) {
    GeometryCache& cache = Cache();
    if (model == nullptr || cache.owner == model) {
        cache.geometry.Clear();
        cache.owner = nullptr;
    }
}

}  // namespace ModelGeometryCache

// The caller owns the mesh returned. MeshFree is required up front because the failure path in the
// loop depends on it.
GameMesh* MeshFrames::ToGameMesh() const {
    if (!Consistent() || !ModelGame::HasMeshCreate() || !ModelGame::HasMeshFree()) {
        return nullptr;
    }
    GameMesh* mesh = ModelGame::MeshCreate();
    if (mesh == nullptr) return nullptr;
    const size_t frameBytes = static_cast<size_t>(frames) * kMeshFrameSize;
    auto* records =
        static_cast<MeshFrame*>(GameFunctions::Alloc(frameBytes, kMeshSource, kFramesLine));
    if (records == nullptr) {
        // No frame array is attached yet, so only the mesh itself is given back.
        GameFunctions::Free(mesh);
        return nullptr;
    }
    // Zeroed first: when a later frame fails, Mesh_Free walks every frame and must find
    // nothing but what was filled.
    std::memset(records, 0, frameBytes);
    // Attached before the loop so that MeshFree can reach the frames already filled when a later
    // allocation fails.
    mesh->frames = records;
    mesh->frameCount = frames;
    const int32_t perFrame = triangles > 0 ? triangles : indices / 3;
    const size_t vertexBytesPerFrame = static_cast<size_t>(vertices) * kVertexSize;
    const size_t indexBytesPerFrame = static_cast<size_t>(indices) * sizeof(uint16_t);
    for (int32_t f = 0; f < frames; ++f) {
        void* vertexArray = GameFunctions::Alloc(vertexBytesPerFrame, kMeshSource, kVerticesLine);
        void* indexArray = GameFunctions::Alloc(indexBytesPerFrame, kMeshSource, kIndicesLine);
        // Both pointers are stored before either is tested: if only one allocation failed,
        // MeshFree still finds the other.
        records[f].vertices = vertexArray;
        records[f].indices = static_cast<uint16_t*>(indexArray);
        if (vertexArray == nullptr || indexArray == nullptr) {
            ModelGame::MeshFree(mesh);
            return nullptr;
        }
        std::memcpy(vertexArray, FrameVertices(f), vertexBytesPerFrame);
        std::memcpy(indexArray, FrameIndices(f), indexBytesPerFrame);
        records[f].vertexCount = vertices;
        records[f].indexCount = indices;
        records[f].triangleCount = perFrame;
    }
    ModelGame::MeshPrepare(mesh, frames);
    return mesh;
}
