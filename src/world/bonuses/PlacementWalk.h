// The walk over a room's placements that the bonus operations share: every placement of the
// room that is readable for a bonus's 188 bytes, in array order, handed to visit(n, placement).
// Free of the game's routines, so it is timed natively.
#pragma once

#include <cstdint>

#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"
#include "world/bonuses/BonusRecords.h"

namespace PlacementWalk {

constexpr int32_t kMaxPlacements = 4096;

// The room's placement count (all classes), 0 without the room or with a corrupt count.
inline int32_t CountIn(const RoomBody* body) {
    if (body == nullptr || !Memory::IsCommitted(body, kBodyPlacementsEnd)) return 0;
    const int32_t count = body->placementCount;
    return count > 0 && count <= kMaxPlacements ? count : 0;
}

// The pointer array is checked once for the whole walk, each placement on its own.
template <typename Visit>
void ForEach(int32_t room, Visit&& visit) {
    const RoomBody* body = World::RoomBodyAt(room);
    const int32_t count = CountIn(body);
    if (count == 0 || !Memory::IsCommittedArray(body->placements, count, sizeof(Placement*))) return;
    for (int32_t n = 0; n < count; ++n) {
        auto* placement = reinterpret_cast<BonusPlacement*>(body->placements[n]);
        if (placement != nullptr && Memory::IsCommitted(placement, kBonusPlacementSize)) {
            visit(n, placement);
        }
    }
}

}  // namespace PlacementWalk
