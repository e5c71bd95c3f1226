// The game's model records as the loader reads them: a singly linked list whose head the game
// keeps at a fixed address, each record tagged and counted by the game.
#pragma once

#include <cstddef>
#include <cstdint>

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace GameModelAddresses {
constexpr uint32_t kModelList = 0x503524;  // GameModel*: the first model
}  // namespace GameModelAddresses

struct GameMesh;
struct ModelRenderData;

#pragma pack(push, 1)
struct GameModel {
    uint32_t tag;               // +0    kGameModelTag
    char name[256];             // +4
    int32_t kind;               // +260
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
// A walk of the game's list stops here, so a damaged list cannot stall it.
constexpr size_t kMaxGameModels = 16384;

static_assert(sizeof(void*) != 4 || sizeof(GameModel) == kGameModelSize, "GameModel");
static_assert(offsetof(GameModel, name) == 4, "GameModel");
static_assert(sizeof(void*) != 4 || offsetof(GameModel, references) == 292, "GameModel");
static_assert(sizeof(void*) != 4 || offsetof(GameModel, next) == 312, "GameModel");
