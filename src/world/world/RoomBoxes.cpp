// A room's collision boxes: 28-byte records in an array the game owns, grown only through its
// Mem_ReallocTracked. Every change backs the array up first.
#include <cstring>

#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/world/RoomElements.h"

namespace {

// Lets mods read, overwrite, append and remove a room's boxes. Get, set and add hand their work to
// the RoomElements templates, while the raw read and the removal are written out here. The
// templates copy a whole box to or from the bytes right after the record's size word, so the
// record must be that word and the box with no padding: 4 + 28 = 32 bytes.
static_assert(sizeof(RoomBoxRecord) == sizeof(uint32_t) + sizeof(RoomBox), "box record");

constexpr RoomElements::Texts kTexts = {
    "a mod's call of GetRoomBox",
    "a mod's call of SetRoomBox",
    "a mod's call of AddRoomBox",
    "room %d has no box %d",
    "GetRoomBox was given nowhere to put it",
    "SetRoomBox was given no box to write",
    "there is no room %d to put a box in",
    "AddRoomBox was given no box to add",
    "room %d keeps its boxes somewhere this cannot grow",
    "the room would not take another box",
};

// Copies only the box's values, without a size word. A failure is told by the 0 alone, since the
// mod's last error is kept, whereas GetRoomBox clears it and sets a reason.
int OXEL_CALL GetBoxRaw(ModHandle* handle, int room, int n, float* out) {
    return Operation::Run("a mod's call of GetBoxRaw", handle, 0, LastError::Keep, [&]() -> int {
        const RoomBody* body = World::ReadableRoomBodyAt(room);
        const uint8_t* box =
            body == nullptr ? nullptr : RoomArrays::Element(*body, RoomArray::Boxes, n);
        // This is a length in bytes, not a number of floats.
        constexpr uint32_t kFloats = sizeof RoomBox::values;
        if (box == nullptr || !RoomPartSlots::Writable(out, kFloats)) return 0;
        std::memcpy(out, box + offsetof(RoomBox, values), kFloats);
        return 1;
    });
}

int OXEL_CALL GetRoomBox(ModHandle* handle, int room, int n, RoomBoxRecord* out) {
    return RoomElements::Get(handle, room, n, out, RoomArray::Boxes, kTexts);
}

int OXEL_CALL SetRoomBox(ModHandle* handle, int room, int n, const RoomBoxRecord* in) {
    return RoomElements::Set(handle, room, n, in, RoomArray::Boxes, kTexts);
}

int OXEL_CALL AddRoomBox(ModHandle* handle, int room, const RoomBoxRecord* in) {
    return RoomElements::Add(handle, room, in, RoomArray::Boxes, kTexts);
}

int OXEL_CALL RemoveRoomBox(ModHandle* handle, int room, int n) {
    return Operation::Run("a mod's call of RemoveRoomBox", handle, 0, LastError::Clear,
                          [&]() -> int {
        const RoomPartSlots::Room resolved = RoomPartSlots::Resolve(room);
        if (resolved.body == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no room %d to take a box out of", room);
        }
        RoomBody& body = *resolved.body;
        const int32_t count = RoomArrays::Count(body, RoomArray::Boxes);
        // The whole array must be readable, since every box after n moves.
        if (RoomArrays::Element(body, RoomArray::Boxes, count - 1) == nullptr || n < 0 ||
            n >= count) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no box %d", room, n);
        }
        // The backup comes after the checks, so a refused call takes none, and before the move,
        // which overwrites box n.
        RoomBackups::TakeArray(RoomArray::Boxes, handle, resolved.index, body);
        // With 5 boxes and n = 2, boxes 3 and 4 move down to 2 and 3, which is 56 bytes; for the
        // last box nothing moves. Indexes above n that a mod still holds are then one too high.
        std::memmove(&body.boxes[n], &body.boxes[n + 1],
                     static_cast<size_t>(count - n - 1) * sizeof(RoomBox));
        // The array keeps its size: only the count goes down.
        RoomArrays::SetCount(body, RoomArray::Boxes, count - 1);
        return 1;
    });
}

}  // namespace

namespace RoomBoxes {

void Fill(::WorldInterface& table) {
    table.GetBoxRaw = &GetBoxRaw;
    table.GetRoomBox = &GetRoomBox;
    table.SetRoomBox = &SetRoomBox;
    table.AddRoomBox = &AddRoomBox;
    table.RemoveRoomBox = &RemoveRoomBox;
}

}  // namespace RoomBoxes
