// The game's models as the stand-in keeps them: a few tagged, counted records in its data
// section, linked from the list head the game keeps at its fixed address, so statics and
// model ids have real models to name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Standin {

class GameImage;

#pragma pack(push, 1)

// The game's model record (316 bytes); only what the stand-in fills is named.
struct GameModelRecord {
    uint32_t tag;              // +0    kModelTag
    char name[256];            // +4
    uint8_t unknown0[292 - 260];
    int32_t references;        // +292  raised by each static standing on it
    uint8_t unknown1[312 - 296];
    uint32_t next;             // +312  GameModelRecord*
};
static_assert(offsetof(GameModelRecord, references) == 292);
static_assert(offsetof(GameModelRecord, next) == 312);
static_assert(sizeof(GameModelRecord) == 316);

#pragma pack(pop)

namespace GameModels {

constexpr uint32_t kModelTag = 0x2222;
// "barrel", "crate" and "lamp", in list order, each with one reference of the game's own.
constexpr int32_t kCount = 3;
constexpr int32_t kGameReferences = 1;

void SetUp(const GameImage& image);

GameModelRecord* At(const GameImage& image, int32_t index);
// The game letting model index go: out of the list and its tag gone, as the game's free
// leaves it. The record's bytes stay mapped, so a stale pointer still reads.
void Release(const GameImage& image, int32_t index);

}  // namespace GameModels

}  // namespace Standin
