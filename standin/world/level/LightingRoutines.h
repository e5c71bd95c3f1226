// The game's routines for a room's lights and statics: growing the light array by one, adding
// a static at the head of the room's list and destroying an unlinked one. Like the game, they
// keep the use counts of what a static stands on: the add raises the model's and texture's,
// the destroy lowers them again.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;
struct GameTexture;

struct RoomBody;
struct RoomStatic;

// The source tags the game's room code gives its allocations.
constexpr const char* kLightingSource = "Room";
constexpr uint32_t kLightAppendLine = 412;
constexpr uint32_t kStaticAddLine = 233;

std::vector<Routine> LightingRoutines();

namespace RoomStatics {

// What one call of the add routine was handed.
struct Added {
    const void* body;
    uint32_t zero;       // EDX
    uint32_t option2;    // the first boolean
    uint32_t option1;    // the second
};
std::vector<Added> Adds();
uint32_t Destroys();
void Reset();

// A static node from the game's allocator, standing on that model and texture (either may be
// null) with their counts raised, at the head of the body's list.
RoomStatic* Place(RoomBody* body, void* model, GameTexture* texture);

// The level's statics stand on the game's models: each built static on one of them (by its
// byte at +0x58), its count raised, and lowered again when the level lets it go.
void Dress(const GameImage& image, RoomStatic* node, int32_t roomNumber);
void Undress(const GameImage& image, RoomStatic* node);

}  // namespace RoomStatics

}  // namespace Standin
