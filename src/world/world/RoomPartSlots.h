// The files behind RoomParts, each filling the table's slots of its part of a room, and what
// their operations share: a room resolved for a change, and a record handed back.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "world/access/WorldRecords.h"

namespace RoomCells {
void Fill(::WorldInterface& table);
}
namespace RoomBoxes {
void Fill(::WorldInterface& table);
}
namespace RoomLightTriangles {
void Fill(::WorldInterface& table);
}
namespace RoomPlacements {
void Fill(::WorldInterface& table);
}
namespace RoomKeeps {
void Fill(::WorldInterface& table);
}

namespace RoomPartSlots {

// A room under the room rule: the body, with the index it resolved to; no body when its bytes
// cannot all be read.
struct Room {
    RoomBody* body = nullptr;
    int32_t index = -1;
};
Room Resolve(int32_t room);

// Writable for length bytes: a mod's buffer the loader fills.
bool Writable(void* buffer, uint32_t length);
// Readable for length bytes: a mod's buffer the loader reads.
bool Readable(const void* buffer, uint32_t length);

}  // namespace RoomPartSlots
