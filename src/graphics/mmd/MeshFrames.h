// The loader's own form of a model's geometry: every frame's 32-byte vertices and u16 indices
// in two flat arrays. Read from a game mesh or a mod's MeshDesc, turned back into a game mesh
// through the game's own routines. Invariant: a MeshFrames handed to the game is Consistent.
#pragma once

#include <cstdint>
#include <vector>

#include "api/OxelHost.h"
#include "graphics/mmd/GameModel.h"

struct MeshFrames {
    int32_t frames = 0;
    int32_t vertices = 0;   // per frame
    int32_t indices = 0;    // per frame
    int32_t triangles = 0;  // per frame
    std::vector<uint8_t> vertexBytes;  // frames × vertices × 32
    std::vector<uint16_t> indexList;   // frames × indices

    static constexpr int32_t kMaxFrames = 16383;
    static constexpr int32_t kMaxVertices = 65535;
    static constexpr int32_t kMaxIndices = 1048575;

    bool Consistent() const;
    void Clear();
    // The counts checked against the limits and both arrays sized; false leaves it empty.
    bool Size(int32_t frameCount, int32_t vertexCount, int32_t indexCount, int32_t triangleCount);
    uint8_t* FrameVertices(int32_t frame) { return vertexBytes.data() + FrameVertexOffset(frame); }
    const uint8_t* FrameVertices(int32_t frame) const {
        return vertexBytes.data() + FrameVertexOffset(frame);
    }
    uint16_t* FrameIndices(int32_t frame) { return indexList.data() + FrameIndexOffset(frame); }
    const uint16_t* FrameIndices(int32_t frame) const {
        return indexList.data() + FrameIndexOffset(frame);
    }
    // A new game mesh made through Mesh_Create and the game's allocator; null on any failure,
    // with nothing left allocated.
    GameMesh* ToGameMesh() const;

private:
    size_t FrameVertexOffset(int32_t frame) const {
        return static_cast<size_t>(frame) * static_cast<size_t>(vertices) * kVertexSize;
    }
    size_t FrameIndexOffset(int32_t frame) const {
        return static_cast<size_t>(frame) * static_cast<size_t>(indices);
    }
};

// Every frame of a game mesh, each read with the first frame's counts; false when any part
// is unreadable or the counts break the limits.
bool ReadModelGeometry(const GameMesh* mesh, MeshFrames& out);
// From the model's own mesh, else from its file through the one-model cache.
bool GetModelGeometry(const GameModel* model, MeshFrames& out);
// A mod's mesh description: sizes checked in 64 bits against a total cap, every buffer
// readable for its whole size, every index below the vertex count; false copies nothing.
bool ReadMeshDesc(const MeshDesc* desc, MeshFrames& out);
// The vertex array of one frame of the model's own mesh, or null; its count through count.
uint8_t* FrameVertices(const GameModel* model, int32_t frame, int32_t& count);

namespace ModelGeometryCache {
// The geometry of the model's file, read once and kept for the next asks; null when it
// cannot be read.
const MeshFrames* Fetch(const GameModel* model);
// Empties the cache when it belongs to the model (any model for null).
void Clear(const GameModel* model);
}  // namespace ModelGeometryCache
