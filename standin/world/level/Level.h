// The game's level as tests and the session reach it: the three level routines called at
// their addresses (so detours placed on them run), the records they fill, and a snapshot of
// every byte of the level's records for comparing before and after.
//
// The level the game loads is always the same small one: four rooms in a grid of two room
// groups (rows) of two, numbered 11, 12 (first group) and 21, 22, kept in the room array in
// the order 21, 11, 22, 12, so no room's number is its index. The level starts in room 11.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "LevelRecords.h"

namespace Standin {

class GameImage;

namespace Level {

constexpr int32_t kRoomCount = 4;
// Room numbers in array order, and the grid: kGrid[row][column].
constexpr int32_t kRoomNumbers[kRoomCount] = {21, 11, 22, 12};
constexpr int32_t kGrid[2][2] = {{11, 12}, {21, 22}};
constexpr int32_t kStartRoomNumber = 11;
// The model every room shows first, loaded with the level and let go with it.
constexpr char kRoomModel[] = "models/room.mdl";
// Lights per room number: room 11 has more than the scene takes, room 12 exactly as many.
int32_t LightCountOf(int32_t roomNumber);
constexpr int32_t kSceneRoomLights = 16;
constexpr int32_t kSceneAddedLights = 15;

// Where statics get their model and texture: called for each static the level builds, and
// again before the level lets the static go. None: both stay null.
struct StaticParts {
    void (*dress)(const GameImage& image, RoomStatic* node, int32_t roomNumber) = nullptr;
    void (*undress)(const GameImage& image, RoomStatic* node) = nullptr;
};
void UseStaticParts(StaticParts parts);

// A freshly mapped image: no level, the routines bound to it.
void SetUp(const GameImage& image);

// The game's three routines, called at their addresses on the level object.
bool Load(const GameImage& image, const char* path);
void Free(const GameImage& image);
int32_t ActivateRoom(const GameImage& image, int32_t columnStep, int32_t rowStep);

GameLevel* Object(const GameImage& image);
GameRun* Run(const GameImage& image);
SceneLights* Scene(const GameImage& image);
bool Loaded(const GameImage& image);
// The room of that index (null outside the array), and the one of that number.
RoomEntry* RoomAt(const GameImage& image, int32_t index);
RoomEntry* RoomNumbered(const GameImage& image, int32_t number);
// The current room's entities, following the list from its head (at most 400).
std::vector<GameEntity*> Entities(const GameImage& image);
// A placement's size by class (0 for a class the level never places).
uint32_t PlacementSize(uint32_t placementClass);

// Every byte of the level's records, piece by piece: the level object's own fields (but which
// room is current, which the walk changes), each room body (the words that point at its arrays left out: arrays may move when they grow),
// each room's arrays up to their counts, statics, placements and memory. Entities are left
// out: the game moves them every frame.
struct Snapshot {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pieces;
};
Snapshot Take(const GameImage& image);
// Texts naming each difference, e.g. "room 11 body +0x2670: 14 before, 15 now"; empty when
// the two are the same.
std::vector<std::string> Differences(const Snapshot& before, const Snapshot& now);

}  // namespace Level

}  // namespace Standin
