// MeshFrames' limits and the reading of a mod's MeshDesc. A mod's counts are multiplied in 64
// bits and capped before anything is sized, and its buffers are checked readable for every
// byte the copy takes, so a hostile description costs a refusal, never a fault.
#include "graphics/mmd/MeshFrames.h"

#include <cstring>

#include "core/memory/CommittedMemory.h"

namespace {

constexpr uint32_t kMeshDescSize = 28;
// The most a mod's mesh may make the loader copy (vertices and indices together): far above
// any model of the game, far below what a 32-bit process can hold twice.
constexpr uint64_t kMaxMeshBytes = 256ull << 20;

}  // namespace

bool MeshFrames::Consistent() const {
    if (frames < 1 || frames > kMaxFrames || vertices < 1 || vertices > kMaxVertices ||
        indices < 1 || indices > kMaxIndices) {
        return false;
    }
    return vertexBytes.size() == static_cast<uint64_t>(frames) * vertices * kVertexSize &&
           indexList.size() == static_cast<uint64_t>(frames) * indices;
}

void MeshFrames::Clear() { *this = MeshFrames{}; }

bool MeshFrames::Size(int32_t frameCount, int32_t vertexCount, int32_t indexCount,
                      int32_t triangleCount) {
    Clear();
    if (frameCount < 1 || frameCount > kMaxFrames || vertexCount < 1 ||
        vertexCount > kMaxVertices || indexCount < 1 || indexCount > kMaxIndices) {
        return false;
    }
    const uint64_t vertexTotal = static_cast<uint64_t>(frameCount) * vertexCount * kVertexSize;
    const uint64_t indexTotal = static_cast<uint64_t>(frameCount) * indexCount * 2;
    if (vertexTotal + indexTotal > kMaxMeshBytes) return false;
    vertexBytes.resize(static_cast<size_t>(vertexTotal));
    indexList.resize(static_cast<size_t>(indexTotal / 2));
    frames = frameCount;
    vertices = vertexCount;
    indices = indexCount;
    triangles = triangleCount;
    return true;
}

bool ReadMeshDesc(const MeshDesc* desc, MeshFrames& out) {
    out.Clear();
    if (!Memory::IsCommitted(desc, sizeof(uint32_t)) || desc->size < kMeshDescSize ||
        !Memory::IsCommitted(desc, kMeshDescSize)) {
        return false;
    }
    const MeshDesc copy = *desc;  // read once: the mod's record may change under us
    if (copy.vertices == nullptr || copy.indices == nullptr) return false;
    const int32_t frames = copy.frames < 1 ? 1 : copy.frames;
    const int32_t triangles =
        copy.trianglesPerFrame < 1 ? copy.indicesPerFrame / 3 : copy.trianglesPerFrame;
    MeshFrames read;
    if (!read.Size(frames, copy.verticesPerFrame, copy.indicesPerFrame, triangles)) return false;
    if (!Memory::IsCommitted(copy.vertices, read.vertexBytes.size()) ||
        !Memory::IsCommitted(copy.indices, read.indexList.size() * sizeof(uint16_t))) {
        return false;
    }
    std::memcpy(read.vertexBytes.data(), copy.vertices, read.vertexBytes.size());
    std::memcpy(read.indexList.data(), copy.indices, read.indexList.size() * sizeof(uint16_t));
    // Checked on the copy, which the mod cannot change after the check.
    for (const uint16_t index : read.indexList) {
        if (index >= read.vertices) return false;
    }
    out = std::move(read);
    return true;
}
