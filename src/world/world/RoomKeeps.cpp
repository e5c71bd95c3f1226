// What a room keeps in a save: the saved part of each placement (by class) and the room memory
// record, read and written by mods, and the bytes both take in a save. A setter reads nothing
// past the size word of the mod's record: a record shorter than its full size is refused.
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/RoomPartSlots.h"

namespace {

// Gives mods the parts of a room that go into a save, and adds up their size. World finds the
// placement, its saved part and the room memory; the getters fill a record of their own and hand
// it out through ModRecord::Write, and the setters copy a mod's record in through ModRecord::Read
// before touching the game's data. Writes go straight into the game's memory, and no backup is
// taken here, unlike for boxes and cells.
constexpr int32_t kMaxThingCount = 4095;
// A door's saved part is three words, every other class's one byte.
constexpr int32_t kSavedWordsSize = 12;

int32_t ThingCount(int32_t room) {
    const RoomBody* body = RoomPartSlots::Resolve(room).body;
    // The body must be readable up to the end of its placement fields before the count is read
    // from it.
    if (body == nullptr || !Memory::IsCommitted(body, kBodyPlacementsEnd)) return 0;
    const int32_t count = body->placementCount;
    // A count above 4095 is taken as a bad one and gives 0, not 4095.
    return count >= 1 && count <= kMaxThingCount ? count : 0;
}

int OXEL_CALL GetRoomThingCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetRoomThingCount", handle, 0, LastError::Clear,
                          [&]() -> int { return ThingCount(room); });
}

int OXEL_CALL GetRoomThing(ModHandle* handle, int room, int n, RoomThingRecord* out) {
    return Operation::Run("a mod's call of GetRoomThing", handle, 0, LastError::Clear, [&]() -> int {
        constexpr const char* kNowhere = "GetRoomThing wants somewhere to answer";
        if (out == nullptr) return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, kNowhere);
        Placement* placement = World::PlacementAt(room, n);
        if (placement == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no thing %d", room, n);
        }
        RoomThingRecord own{};
        // The size is set before ModRecord::Write gets the record, in every getter here.
        own.size = sizeof own;
        own.placementClass = static_cast<int32_t>(placement->placementClass);
        own.savedSize = World::SavedSizeOf(placement->placementClass);
        // A placement without a saved part still succeeds: its class and size are answered and the
        // data stays 0.
        if (const uint8_t* saved = World::SavedPartOf(placement)) {
            if (own.savedSize == kSavedWordsSize) {
                std::memcpy(own.data, saved, kSavedWordsSize);
            } else {
                // The byte widens into the first data word, and the remaining words stay 0.
                own.data[0] = *saved;
            }
        }
        if (ModRecord::Write(out, own) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, kNowhere);
        }
        return 1;
    });
}

int OXEL_CALL SetRoomThing(ModHandle* handle, int room, int n, const RoomThingRecord* in) {
    return Operation::Run("a mod's call of SetRoomThing", handle, 0, LastError::Clear, [&]() -> int {
        Placement* placement = World::PlacementAt(room, n);
        // Only the size word is tested here. If it cannot be read, the mod gets the same error as
        // for a missing thing.
        if (placement == nullptr || !ModRecord::Readable(in, sizeof in->size)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no thing %d", room, n);
        }
        uint8_t* saved = World::SavedPartOf(placement);
        // This comes before the record is read in full, so a class that is never saved is reported
        // as such even when the record is also too short.
        if (saved == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "a thing tagged %d is never saved",
                                 static_cast<int>(placement->placementClass));
        }
        RoomThingRecord given{};
        if (!ModRecord::Read(in, sizeof given, given)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetRoomThing was given a record shorter than its %d bytes",
                                 static_cast<int>(sizeof given));
        }
        // The class decides how much is taken, not the savedSize in the mod's record, which is
        // ignored. In the one-byte form only the low byte of the first word is kept, so 260 is
        // stored as 4.
        if (World::SavedSizeOf(placement->placementClass) == kSavedWordsSize) {
            std::memcpy(saved, given.data, kSavedWordsSize);
        } else {
            *saved = static_cast<uint8_t>(given.data[0] & 0xFF);
        }
        return 1;
    });
}

int OXEL_CALL GetRoomMemory(ModHandle* handle, int room, RoomMemoryRecord* out) {
    return Operation::Run("a mod's call of GetRoomMemory", handle, 0, LastError::Clear,
                          [&]() -> int {
        constexpr const char* kNowhere = "GetRoomMemory wants somewhere to answer";
        if (out == nullptr) return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, kNowhere);
        RoomMemoryRecord own{};
        own.size = sizeof own;
        // A room without a memory record is no error: the call answers 1 with present and the
        // other fields at 0.
        if (const RoomMemory* memory = World::RoomMemoryOf(room)) {
            own.present = 1;
            own.byte44 = memory->byte44;
            own.flag = memory->flag != 0 ? 1 : 0;
            // The value means something only while the flag is set, so a leftover one is answered
            // as 0. The flag itself is reduced to 0 or 1.
            own.value = memory->flag != 0 ? memory->value : 0;
        }
        if (ModRecord::Write(out, own) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, kNowhere);
        }
        return 1;
    });
}

int OXEL_CALL SetRoomMemory(ModHandle* handle, int room, const RoomMemoryRecord* in) {
    return Operation::Run("a mod's call of SetRoomMemory", handle, 0, LastError::Clear,
                          [&]() -> int {
        RoomMemory* memory = World::RoomMemoryOf(room);
        if (memory == nullptr || !ModRecord::Readable(in, sizeof in->size)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "room %d keeps nothing a save would take", room);
        }
        RoomMemoryRecord given{};
        if (!ModRecord::Read(in, sizeof given, given)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetRoomMemory was given a record shorter than its %d bytes",
                                 static_cast<int>(sizeof given));
        }
        // This byte is written by every accepted call, whatever the flags say. A mod that wants to
        // change only the value should first fill its record with GetRoomMemory.
        memory->byte44 = static_cast<uint8_t>(given.byte44 & 0xFF);
        // The memory's own flag is the game's: the value is kept only while it is set.
        if (given.flag != 0 && memory->flag != 0) memory->value = given.value;
        return 1;
    });
}

int OXEL_CALL GetRoomSaveSize(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetRoomSaveSize", handle, 0, LastError::Clear,
                          [&]() -> int {
        int32_t total = 0;
        const int32_t count = ThingCount(room);
        for (int32_t i = 0; i < count; ++i) {
            // Placements that cannot be found are skipped, so the total covers just the ones World
            // can reach.
            if (const Placement* placement = World::PlacementAt(room, i)) {
                total += World::SavedSizeOf(placement->placementClass);
            }
        }
        if (const RoomMemory* memory = World::RoomMemoryOf(room)) {
            // The memory takes one byte, plus four for the value when its flag is set. Two things
            // of 12 and 1 bytes with a flagged memory make 12 + 1 + 5 = 18.
            total += 1 + (memory->flag != 0 ? 4 : 0);
        }
        return total;
    });
}

}  // namespace

namespace RoomKeeps {

void Fill(::WorldInterface& table) {
    table.GetRoomThingCount = &GetRoomThingCount;
    table.GetRoomThing = &GetRoomThing;
    table.SetRoomThing = &SetRoomThing;
    table.GetRoomMemory = &GetRoomMemory;
    table.SetRoomMemory = &SetRoomMemory;
    table.GetRoomSaveSize = &GetRoomSaveSize;
}

}  // namespace RoomKeeps
