// Finding a room's lights, their scene copies and its statics for the lighting operations.
// A room is held as its resolved index and body: the index is what backups are keyed by, so a
// change made through -1 is never put back into whatever room is current later.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "world/access/WorldRecords.h"

struct LitRoom {
    RoomBody* body = nullptr;
    int32_t index = -1;  // the room's index in the level; -1 for a room outside its array
};

namespace World {

// The room rule applied; a room being built keeps the index of its entry when it has one. No
// room when the body's lights and statics cannot be read.
LitRoom ResolveLitRoom(int32_t room);
// The room a backup names: an index of 0 or more as it is, -1 the room being built only
// (never the current room). No body when the level has no such room now.
LitRoom StoredRoom(int32_t index);

// Light n of the room (0 <= n < count, the array readable for (n + 1) lights), or null.
RoomLight* RoomLightAt(const LitRoom& room, int32_t n);
// The scene's copy of light n while the scene shows the room's lights by index: the room has
// at most 16 lights and is the current room, and n is below the scene's count. Else null.
RoomLight* SceneLightOf(const LitRoom& room, int32_t n);

// Node n of the room's statics list (each node readable, at most 4096 walked), or null.
RoomStatic* StaticAt(const LitRoom& room, int32_t n);
int32_t StaticCount(const LitRoom& room);
// Unlinks node n and hands it to the game's destroy routine; false, the list untouched, when
// the walk fails or the routine is not mapped.
bool RemoveStaticNode(const LitRoom& room, int32_t n);

// The static record's flags, byte and matrix into the node, nothing else.
void FillStaticShape(RoomStatic* node, const StaticRecord& record);
// FillStaticShape, then the record's model (an id) and texture
// when they resolve and differ from the node's, the use counts moved from the old to the new.
void FillStaticNode(RoomStatic* node, const StaticRecord& record);
// The node's model and texture become these, the use counts moved with them; a model no
// longer in the game's list or a texture that does not resolve leaves the node's as it is.
// The uses a node holds of its model and texture given back, its pointers cleared.
void GiveBackStaticUses(RoomStatic* node);
void SwapStaticModel(RoomStatic* node, GameModel* model);
void SwapStaticTexture(RoomStatic* node, GameTexture* texture);
// The node left without a texture, the use it held of its own given back: how a static that
// had none gets its nothing back.
void ClearStaticTexture(RoomStatic* node);

}  // namespace World
