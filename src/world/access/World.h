// The world access layer: the only way into the running game's level. It finds records,
// checks that they are readable and hands out pointers; it owns no game memory and sets no
// error (each function answers null, -1, "" or false when the thing asked for is not there).
//
// The room rule: an index of 0 or more names that room of the loaded level; a negative index
// names RoomBeingBuilt when it is set, otherwise the current room.
#pragma once

#include <cstdint>

#include "world/access/WorldRecords.h"

struct ModHandle;

namespace World {

// The level object while the world capability is installed, else null.
GameLevel* Level();
// Install and uninstall only; a level object that cannot be read is not taken.
void SetLevel(GameLevel* level);
// True when a level with rooms is loaded.
bool HasLevel();

// Raised after every level load and once before every level free; starts at 1. A cache
// stores the stamp it was built under; a stored 0 never matches.
uint32_t LevelStamp();
void RaiseLevelStamp();
// True while the game's Level_Load runs (set around it by its detour): what is made then
// belongs to the level it loads, whose stamp comes when the load ends.
bool LevelLoading();
void SetLevelLoading(bool loading);

// Set only by the ctrls interface while a mod kind hears a room-file block.
RoomBody* RoomBeingBuilt();
void SetRoomBeingBuilt(RoomBody* body);

// Around the game's level load and room activation, inside which the game builds the current
// room's entities by walking its placement array: a mod handler it runs there must not grow
// or shrink that array under the walk.
void EnterRoomActivation();
void LeaveRoomActivation();
// Whether the game is walking the placements of the room the index names by the room rule:
// the current room while an activation runs, not a room whose file a kind hears.
bool GameWalksPlacementsOf(int32_t room);

// Negative: RoomBeingBuilt or null (never the current room). Otherwise the entry's body.
RoomBody* RoomBodyAt(int32_t index);
// For a caller that reads a body's own fields: true when all its bytes are readable. And
// RoomBodyAt with that check, null when the body cannot be read.
bool IsReadableBody(const RoomBody* body);
RoomBody* ReadableRoomBodyAt(int32_t index);
// The room rule applied: a negative index becomes RoomBeingBuilt's index (-1) or the current
// room's; the body or null.
RoomBody* ResolveRoom(int32_t index, int32_t* resolvedIndex = nullptr);
RoomEntry* RoomEntryAt(int32_t index);
int32_t CurrentRoomIndex();
// The index of an entry pointer of the level's room array, or -1 (no count test).
int32_t EntryIndex(const RoomEntry* entry);
GameEntity* FirstEntity(int32_t index);
GameEntity* EntityAt(int32_t index, int32_t n);
// Entities of that room counted as the walk takes them (0 unless it is the current room).
int32_t EntityCount(int32_t index);
// The entity's place in that room's list as the walk takes it, or -1.
int32_t EntityIndexOf(int32_t index, const GameEntity* entity);
GameEntity* FindPlayer();
GameRun* Run();  // the running game's record when readable for 8 bytes
Placement* PlacementAt(int32_t room, int32_t n);
RoomMemory* RoomMemoryOf(int32_t room);

// {class, name offset, position offset, live byte offset or 0}.
struct PlacementClassRow {
    uint32_t placementClass;
    uint32_t nameOffset;
    uint32_t positionOffset;
    uint32_t liveOffset;
};
const PlacementClassRow* ClassRowOf(uint32_t placementClass);
const char* PlacementName(const Placement* placement, const PlacementClassRow* row);
// The bytes a placement of that class keeps in a save: 12, 1 or 0.
int32_t SavedSizeOf(uint32_t placementClass);
// The first byte of the placement's saved part, or null for a class that keeps nothing.
uint8_t* SavedPartOf(Placement* placement);
bool PlacementSaveSpan(int32_t room, int32_t n, int32_t* offset, int32_t* size,
                       uint32_t* placementClass);

// Cell coordinates of a point of the room plane, and a cell's centre.
int32_t CellColumn(float x);
int32_t CellRow(float y);
float CellCentreX(int32_t column);
float CellCentreY(int32_t row);

// The game's scene object (null when its light block is not mapped).
uint8_t* Scene();

}  // namespace World
