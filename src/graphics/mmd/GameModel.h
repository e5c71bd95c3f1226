// The game's model records as the loader reads them: a singly linked list whose head the game
// keeps at a fixed address, each record tagged and counted by the game, with its mesh (frames
// of 32-byte vertices and u16 indices) and the render data the game draws from.
#pragma once

#include <cstddef>
#include <cstdint>

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace GameModelAddresses {
constexpr uint32_t kModelList = 0x503524;     // GameModel*: the first model
constexpr uint32_t kModelRenderer = 0x503590; // ModelRenderer*
constexpr uint32_t kModelDataOpen = 0x4075D0;
constexpr uint32_t kMeshFree = 0x406C60;
constexpr uint32_t kMeshCreate = 0x406CF0;
constexpr uint32_t kMeshPrepare = 0x406FB0;
constexpr uint32_t kMeshFinish = 0x407040;
constexpr uint32_t kMeshPrepareFrames = 0x406E00;
constexpr uint32_t kModelBuildRenderData = 0x4065C0;
constexpr uint32_t kModelCreateFromMesh = 0x4068B0;
// thiscall (ModelRenderData*) -> non-zero when the render data's buffers are fresh again.
constexpr uint32_t kRenderDataRefresh = 0x47D480;
}  // namespace GameModelAddresses

#pragma pack(push, 1)
struct MeshFrame {
    void* vertices;         // +0   32-byte vertices
    int32_t vertexCount;    // +4
    uint16_t* indices;      // +8
    int32_t indexCount;     // +12
    int32_t triangleCount;  // +16
};

struct GameMesh {
    uint8_t game0[4];       // +0
    int32_t vertexCount;    // +4   per frame
    uint8_t game8[12];      // +8
    MeshFrame* frames;      // +20
    int32_t frameCount;     // +24
    uint8_t game28[24];     // +28
};

// The render data the game draws a model from, as far as the loader reads it.
struct ModelRenderData {
    void** table;            // +0   its function table
    uint8_t game4[8];        // +4
    void* vertexBuffer;      // +12  IDirect3DVertexBuffer8*
    void* indexBuffer;       // +16  IDirect3DIndexBuffer8*
    uint8_t game20[8];       // +20
    int32_t vertexCount;     // +28
    int32_t indexCount;      // +32
    uint8_t game36[12];      // +36
    uint8_t refresh[2];      // +48  either set: the buffers want the refresh routine first
    uint8_t game50[2];       // +50
    uint32_t unusable;       // +52  non-zero: nothing to draw from
};

struct GameModel {
    uint32_t tag;               // +0    kGameModelTag
    char name[256];             // +4
    int32_t kind;               // +260  0 one frame, 2 several; others are the game's
    GameMesh* mesh;             // +264
    ModelRenderData* render;    // +268
    int32_t vertexCount;        // +272
    int32_t triangleCount;      // +276
    float centre[3];            // +280
    int32_t references;         // +292  the use count statics raise and lower
    float extents[3];           // +296
    uint8_t game0[4];           // +308
    GameModel* next;            // +312
};
#pragma pack(pop)

constexpr uint32_t kGameModelTag = 0x2222;
constexpr size_t kGameModelSize = 316;
constexpr size_t kGameMeshSize = 52;
constexpr size_t kMeshFrameSize = 20;
constexpr size_t kVertexSize = 32;
// A walk of the game's list stops here, so a damaged list cannot stall it.
constexpr size_t kMaxGameModels = 16384;

static_assert(sizeof(MeshFrame) == kMeshFrameSize || sizeof(void*) != 4, "MeshFrame");
static_assert(sizeof(GameMesh) == kGameMeshSize || sizeof(void*) != 4, "GameMesh");
static_assert(sizeof(void*) != 4 || sizeof(GameModel) == kGameModelSize, "GameModel");
static_assert(offsetof(GameModel, name) == 4, "GameModel");
static_assert(sizeof(void*) != 4 || offsetof(GameModel, references) == 292, "GameModel");
static_assert(sizeof(void*) != 4 || offsetof(GameModel, next) == 312, "GameModel");
static_assert(sizeof(void*) != 4 || offsetof(GameMesh, frames) == 20, "GameMesh");
static_assert(sizeof(void*) != 4 || sizeof(ModelRenderData) == 0x38);
static_assert(sizeof(void*) != 4 || offsetof(ModelRenderData, vertexBuffer) == 0x0C);
static_assert(sizeof(void*) != 4 || offsetof(ModelRenderData, indexBuffer) == 0x10);
static_assert(sizeof(void*) != 4 || offsetof(ModelRenderData, vertexCount) == 0x1C);
static_assert(sizeof(void*) != 4 || offsetof(ModelRenderData, indexCount) == 0x20);
static_assert(sizeof(void*) != 4 || offsetof(ModelRenderData, refresh) == 0x30);
static_assert(sizeof(void*) != 4 || offsetof(ModelRenderData, unusable) == 0x34);
