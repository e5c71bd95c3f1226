// Bonus placements in the level's rooms: finding them, taking them, placing new ones through
// the game's own copier and adder, reading and writing them through the 10-row key table.
// Every placement is checked readable for its 188 bytes before it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "api/OxelHost.h"
#include "core/mods/PropertyRow.h"
#include "world/bonuses/BonusRecords.h"

namespace BonusPlacements {

// The room's placement count, all classes (0 without the room).
int32_t CountIn(int32_t room);
// Placement n of the room (the room rule of the access layer) when it is a bonus: class 9 or
// a registered bonus kind's id; null otherwise.
BonusPlacement* At(int32_t room, int32_t n);
// The first entity of the current room, in walk order, made from that placement; or null.
GameEntity* EntityStandingOn(const void* placement);
// Calls visit(entity, placement) for each entity of the current room standing on a class-9
// placement of that type.
void ForEachEntityOfType(const BonusType* type,
                         const std::function<void(GameEntity*, BonusPlacement*)>& visit);

// No longer live, and one item fewer left in the level unless it is decor.
void CountTaken(BonusPlacement* placement);
// The entity standing on it (when one does) marked taken, then CountTaken.
void TakeLive(BonusPlacement* placement);
// 1 when placement n of the room was a live bonus and is taken now.
int Take(int32_t room, int32_t n);

// A new bonus of a type (or a kind by its name) in the room; 1 or 0.
int Place(int32_t room, const BonusPlacementRequest& request);
// A new placement of a registered kind in the room; 1 or 0.
int PlaceKind(uint32_t kind, int32_t room, const BonusPlacementRequest& request);

// The placement's info record.
BonusPlacementInfo Info(const BonusPlacement* placement);

const PropertyRow* Rows();
constexpr size_t kRowCount = 10;

// Every live placement of the loaded level standing for that type is taken (its entity with
// it), so nothing of the level points at the type once it is zeroed.
void RetireType(const BonusType* type);

}  // namespace BonusPlacements
