// The game's models as the stand-in keeps them: a few tagged, counted records in its data
// section, linked from the list head the game keeps at its fixed address, so statics and
// model ids have real models to name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Standin {

class GameImage;

#pragma pack(push, 1)

// The game's model record (316 bytes).
struct GameModelRecord {
    uint32_t tag;              // +0    kModelTag
    char name[256];            // +4
    int32_t kind;              // +260  0 one frame, 1 render data only, 2 several frames
    uint32_t mesh;             // +264  GameMeshRecord*, or 0
    uint32_t render;           // +268  RenderDataRecord*, or 0
    int32_t vertexCount;       // +272
    int32_t triangleCount;     // +276
    float centre[3];           // +280
    int32_t references;        // +292  raised by each static standing on it and each find
    float extents[3];          // +296
    uint32_t unknown1;         // +308
    uint32_t next;             // +312  GameModelRecord*
};
static_assert(offsetof(GameModelRecord, references) == 292);
static_assert(offsetof(GameModelRecord, next) == 312);
static_assert(offsetof(GameModelRecord, mesh) == 264);
static_assert(offsetof(GameModelRecord, centre) == 280);
static_assert(sizeof(GameModelRecord) == 316);

#pragma pack(pop)

namespace GameModels {

constexpr uint32_t kModelTag = 0x2222;
// "barrel", "crate" and "lamp", in list order, each with one reference of the game's own.
// They keep only their render data (kind 1; the stand-in draws none): their geometry is in
// their files.
constexpr int32_t kCount = 3;
constexpr int32_t kGameReferences = 1;

void SetUp(const GameImage& image);

GameModelRecord* At(const GameImage& image, int32_t index);
// The game letting model index go through Model_Release: out of the list and its tag gone,
// as the game's free leaves it. The record's bytes stay mapped, so a stale pointer still reads.
void Release(const GameImage& image, int32_t index);

// The first model in the list whose name equals name (slashes either way, any case), or null.
GameModelRecord* Find(const GameImage& image, const char* name);
// Puts a model at the head of the list.
void Link(const GameImage& image, GameModelRecord* model);
// Takes a model out of the list; false when it was not in it.
bool Unlink(const GameImage& image, GameModelRecord* model);
// The models in list order.
std::vector<GameModelRecord*> Listed(const GameImage& image);

}  // namespace GameModels

}  // namespace Standin
