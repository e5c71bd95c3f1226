// The game's model and mesh routines as the stand-in runs them: LoadOrFindModel and
// Model_Release and Model_DrawNode open with their real instructions (the loader hooks them); the mesh routines,
// the render-data builder and the model-from-mesh routine are jumps to C++ bodies at their
// fixed addresses. Meshes, render data and loaded models come from the tracked allocator, so a
// test sees what was made, freed twice or leaked. The ModelRenderer object stands at its
// global with a function table whose slot 29 frees render data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/models/ModelFile.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/models/GameModels.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)
struct MeshFrameRecord {
    uint32_t vertices;      // +0   32-byte vertices
    int32_t vertexCount;    // +4
    uint32_t indices;       // +8   u16
    int32_t indexCount;     // +12
    int32_t triangleCount;  // +16
};
static_assert(sizeof(MeshFrameRecord) == 20);

struct GameMeshRecord {
    uint32_t unknown0;
    int32_t vertexCount;    // +4   set by Mesh_Prepare
    uint8_t unknown8[12];
    uint32_t frames;        // +20  MeshFrameRecord*
    int32_t frameCount;     // +24
    uint8_t unknown28[24];
};
static_assert(sizeof(GameMeshRecord) == 52);

struct RenderDataRecord {
    uint32_t table;         // +0   slot 8: the 36-byte vertex array
    uint8_t unknown4[8];
    uint32_t vertexBuffer;  // +0x0C
    uint32_t indexBuffer;   // +0x10
    uint8_t unknown14[8];
    int32_t vertexCount;    // +0x1C
    int32_t indexCount;     // +0x20
    uint8_t unknown24[12];
    uint8_t refresh[2];     // +0x30
    uint8_t unknown32[2];
    uint32_t unusable;      // +0x34
};
static_assert(sizeof(RenderDataRecord) == 0x38);
#pragma pack(pop)

// A render data's buffer: the bytes the game put in it (36-byte vertices or u16 indices),
// drawn by the device as its stream and indices.
using ModelBuffer = Direct3D::StreamBuffer;

namespace Models {

void SetUp(const GameImage& image);
// The game exits: every listed model's render data and mesh freed, the models it loaded too.
void FreeAll(const GameImage& image);

// What the mesh routines were asked since the last SetUp.
struct Calls {
    uint32_t prepares = 0;
    uint32_t finishes = 0;
    uint32_t frameprepares = 0;
    uint32_t builds = 0;
    uint32_t renderFrees = 0;
    uint32_t fileOpens = 0;
    uint32_t nodeDraws = 0;
};
Calls Recorded();
// The next so many Model_BuildRenderData calls fail, answering 0 and leaving no render data.
void FailBuilds(uint32_t count);
// Buffers made and not yet freed.
uint32_t LiveBuffers();

// The bytes of a model's current look: its render data's vertex buffer (positions, normals and
// u, v of each 36-byte vertex) and index buffer; empty without render data.
std::string RenderedBytes(const GameModelRecord* model);
// A model's mesh geometry as the stand-in reads it; frames 0 without a readable mesh.
ModelFile::Geometry MeshGeometry(const GameModelRecord* model);

}  // namespace Models

}  // namespace Standin
