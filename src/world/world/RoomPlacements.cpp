// A room's placements as a mod reads them: plain reads of the room being built (for a negative
// index) or of a room of the level, through the room's pointer array. Only block ids and kind
// ids below 256 are answered.
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/RoomPartSlots.h"

namespace {

constexpr int32_t kMaxPlacementCount = 0x3FFF;
constexpr uint32_t kMaxPlacementClass = 255;

int32_t PlacementCount(const RoomBody& body) {
    const int32_t count = body.placementCount;
    return count >= 1 && count <= kMaxPlacementCount ? count : 0;
}

int OXEL_CALL GetPlacementCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetPlacementCount", handle, 0, LastError::Keep,
                          [&]() -> int {
                              const RoomBody* body = World::ReadableRoomBodyAt(room);
                              return body == nullptr ? 0 : PlacementCount(*body);
                          });
}

// Fills the name, the live flag and the positions from the class's row, or the name found by
// scanning and a live flag of 1 for a class outside the table.
void Describe(const Placement* placement, uint32_t placementClass, PlacementRecord& record) {
    const World::PlacementClassRow* row = World::ClassRowOf(placementClass);
    record.name = World::PlacementName(placement, row);
    record.live = 1;
    if (row == nullptr) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(placement);
    if (row->liveOffset != 0) {
        const bool readable = Memory::IsCommitted(bytes + row->liveOffset, 1);
        record.live = readable ? bytes[row->liveOffset] : 0;
    }
    const uint8_t* position = bytes + row->positionOffset;
    if (Memory::IsCommitted(position, sizeof record.position)) {
        std::memcpy(record.position, position, sizeof record.position);
        std::memcpy(record.position2, position, sizeof record.position2);
    }
}

int OXEL_CALL GetPlacement(ModHandle* handle, int room, int n, PlacementRecord* out) {
    return Operation::Run("a mod's call of GetPlacement", handle, 0, LastError::Keep, [&]() -> int {
        const RoomBody* body = World::ReadableRoomBodyAt(room);
        if (out == nullptr || body == nullptr || n < 0 || n >= PlacementCount(*body) ||
            !RoomPartSlots::Readable(out, sizeof out->size) || out->size < sizeof out->size) {
            return 0;
        }
        Placement* const* pointers = body->placements;
        if (!Memory::IsCommittedArray(pointers, int64_t{n} + 1, sizeof *pointers)) return 0;
        const Placement* placement = pointers[n];
        if (!Memory::IsCommitted(placement, sizeof *placement)) return 0;
        const uint32_t placementClass = placement->placementClass;
        if (placementClass < 1 || placementClass > kMaxPlacementClass) return 0;
        PlacementRecord own{};
        own.size = sizeof own;
        own.placementClass = static_cast<int32_t>(placementClass);
        Describe(placement, placementClass, own);
        return ModRecord::Write(out, own) == 0 ? 0 : 1;
    });
}

}  // namespace

namespace RoomPlacements {

void Fill(::WorldInterface& table) {
    table.GetPlacementCount = &GetPlacementCount;
    table.GetPlacement = &GetPlacement;
}

}  // namespace RoomPlacements
