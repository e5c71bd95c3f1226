// The level test and the offsets of the slot level section: room records (each placement's
// saved part, in room and placement order) from 2168, then each room's memory line (the
// 4-byte extra word when the memory's flag is set, then its byte). A patch is one open and
// one write, and only into a file whose game part ends where the live layout says.
#include "progress/sav/SlotRooms.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "progress/sav/SlotFiles.h"
#include "progress/sav/SlotOperations.h"
#include "world/access/World.h"

namespace SlotRooms {

namespace {

// The name field runs from 1904 to 2160, so eight bytes lie between its end and the first room
// record at 2168.
constexpr uint64_t kLevelNameOffset = 1904;
constexpr uint32_t kLevelNameSize = 256;
constexpr uint64_t kRecordsOffset = 2168;
constexpr int32_t kMaxPlacements = 4096;
constexpr int32_t kWordsSpan = 12;
constexpr uint32_t kExtraSize = 4;
// LevelTest and Refused both format this text, so its one argument has to stay the slot number.
constexpr const char* kAnotherLevel =
    "slot %d was saved in another level, and this one's layout does not describe it";

// The bytes a room's placements keep; a room whose body cannot be read keeps none.
uint64_t RecordsOf(int32_t room) {
    const RoomBody* body = World::RoomBodyAt(room);
    // The test covers RoomBody up to its memory field, so a field read here has to lie ahead of
    // memory in the struct.
    if (body == nullptr || !Memory::IsCommitted(body, offsetof(RoomBody, memory))) return 0;
    const int32_t count = body->placementCount;
    // A count outside 1 to 4095 is taken as no placements, which also keeps the loop bounded when
    // the live data is garbage.
    if (count < 1 || count >= kMaxPlacements) return 0;
    uint64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (const Placement* placement = World::PlacementAt(room, i)) {
            // Every byte counted here moves the start of all later rooms and of the memory lines.
            // Placements of 12, 1 and 12 saved bytes add up to 25; one that cannot be had adds
            // nothing.
            total += static_cast<uint64_t>(World::SavedSizeOf(placement->placementClass));
        }
    }
    return total;
}

// 0 for a room without a memory record; 5 when its flag keeps the extra word, else 1.
uint32_t LineOf(int32_t room) {
    const RoomMemory* memory = World::RoomMemoryOf(room);
    if (memory == nullptr) return 0;
    // The live flag decides the length, so a flag that differs from the one at the save moves all
    // later lines and the end by four bytes.
    return memory->flag != 0 ? kExtraSize + 1 : 1;
}

// Offsets count from the start of the slot file. They hold for the live state they were computed
// from, so each operation computes them anew.
struct Layout {
    uint64_t records;  // where the room's records start
    uint64_t line;     // where its memory line starts
    uint32_t lineSize;
    uint64_t end;      // where the section, and the game's part of the file, ends
};

// Walks every room even when an early one is asked for, since the lines start after the last
// record and the end depends on all of them. With two rooms keeping 13 and 24 record bytes and
// lines of 5 and 1, the records start at 2168 and 2181, the lines at 2205 and 2210, and end is
// 2211. The room has to be in range, which LevelTest settles first; otherwise records stays at
// 2168 and lineSize at 0.
Layout LayoutOf(const GameLevel& level, int32_t room) {
    Layout layout{kRecordsOffset, 0, 0, 0};
    uint64_t at = kRecordsOffset;
    for (int32_t r = 0; r < level.roomCount; ++r) {
        if (r == room) layout.records = at;
        at += RecordsOf(r);
    }
    // This second pass goes on from where the first left at, because all records come before the
    // first line; merging the loops would interleave them and shift the offsets.
    for (int32_t r = 0; r < level.roomCount; ++r) {
        const uint32_t line = LineOf(r);
        if (r == room) {
            layout.line = at;
            layout.lineSize = line;
        }
        at += line;
    }
    layout.end = at;
    return layout;
}

// The first room's name: what the game writes at 1904 as the level's.
std::string LevelName(const GameLevel& level) {
    const RoomEntry* first = level.rooms;
    if (level.roomCount <= 0 || !Memory::IsCommitted(first->body.name, kLevelNameSize)) return "";
    // The length is bounded, so a name that fills all 256 bytes without a closing zero is not read
    // past its field.
    return std::string(first->body.name, strnlen(first->body.name, kLevelNameSize));
}

// Lengths are compared first, so b needs no closing zero. Only A to Z are folded; other bytes have
// to match exactly.
bool SameIgnoringCase(const std::string& a, const char* b, size_t bLength) {
    if (a.size() != bLength) return false;
    for (size_t i = 0; i < bLength; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The level test: answers the level, or null with the error set.
const GameLevel* LevelTest(ModHandle* handle, int32_t slot, int32_t room) {
    // The checks run from cheap to costly, and the room is tested against roomCount only once the
    // level is known to be there. The slot file's name is read last, after the slot has passed as
    // finished.
    if (slot < 0) {
        ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no slot %d", slot);
        return nullptr;
    }
    const GameLevel* level = SlotOperations::PlayedLevel();
    if (level == nullptr) {
        ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                      "a slot's level section is laid out by live state, so its level has to "
                      "be loaded");
        return nullptr;
    }
    if (room < 0 || room >= level->roomCount) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "this level has no room %d", room);
        return nullptr;
    }
    if (!SlotOperations::Finished(slot)) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no finished save in slot %d", slot);
        return nullptr;
    }
    char saved[kLevelNameSize] = {};
    // The name lies at a fixed offset, so this read accepts any end of the game's part. The
    // transfers that follow pass the end from LayoutOf instead.
    const bool read = SlotFiles::ReadInPlace(SlotFiles::PathOf(slot).c_str(), SlotFiles::kAnyEnd,
                                             {kLevelNameOffset, kLevelNameSize},
                                             saved) == SlotFiles::InPlace::Done;
    // Forces an end onto the text, so at most 255 saved characters take part in the comparison.
    saved[kLevelNameSize - 1] = '\0';
    // A name that cannot be read is refused just like a different one, since either way the live
    // layout is not shown to fit the file.
    if (!read || !SameIgnoringCase(LevelName(*level), saved, strnlen(saved, kLevelNameSize))) {
        ModError::Set(handle, OXEL_ERROR_REFUSED, kAnotherLevel, slot);
        return nullptr;
    }
    return level;
}

// The outcome of one transfer as the operation's error: a file laid out otherwise is the
// level test's refusal, any other failure the operation's own message.
template <typename... Args>
int Refused(ModHandle* handle, SlotFiles::InPlace outcome, int32_t slot, const char* message,
            Args... args) {
    if (outcome == SlotFiles::InPlace::LayoutDiffers) {
        return ModError::Set(handle, OXEL_ERROR_REFUSED, kAnotherLevel, slot);
    }
    return ModError::Set(handle, OXEL_ERROR_REFUSED, message, args...);
}

// Where a placement's saved part lies in the slot, after the level test; false with the
// error set when the level test fails or the placement saves nothing.
struct Record {
    SlotFiles::Span span;
    uint32_t placementClass;
    uint64_t end;  // of the game's part of the file
};
// Joins two sources: PlacementSaveSpan gives the offset within the room's own records, and
// LayoutOf gives where those records start in the file. The caller may use span and end only after
// a true answer.
bool RecordOf(ModHandle* handle, int32_t slot, int32_t room, int32_t record, Record& out) {
    const GameLevel* level = LevelTest(handle, slot, room);
    if (level == nullptr) return false;
    int32_t offset = 0;
    int32_t size = 0;
    if (!World::PlacementSaveSpan(room, record, &offset, &size, &out.placementClass)) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d writes no record %d", room, record);
        return false;
    }
    const Layout layout = LayoutOf(*level, room);
    // With the room's records at 2181 and an offset of 12, the span starts at 2193.
    out.span = {layout.records + static_cast<uint64_t>(offset), static_cast<uint32_t>(size)};
    out.end = layout.end;
    return true;
}

}  // namespace

int OXEL_CALL GetSlotRoomThing(ModHandle* handle, int slot, int room, int record,
                               RoomThingRecord* out) {
    return Operation::Run("a mod's call of GetSlotRoomThing", handle, 0, LastError::Clear,
                          [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetSlotRoomThing wants somewhere to answer");
        }
        // The answer is gathered in locals and handed over by the CopyOut at the end, so a failure
        // before that leaves out as it was.
        Record at{};
        if (!RecordOf(handle, slot, room, record, at)) return 0;
        uint8_t bytes[kWordsSpan] = {};
        const SlotFiles::InPlace outcome = SlotFiles::ReadInPlace(
            SlotFiles::PathOf(slot).c_str(), at.end, at.span, bytes);
        if (outcome != SlotFiles::InPlace::Done) {
            return Refused(handle, outcome, slot, "slot %d is too short for room %d record %d",
                           slot, room, record);
        }
        RoomThingRecord own{};
        own.size = sizeof own;
        own.placementClass = static_cast<int32_t>(at.placementClass);
        own.savedSize = static_cast<int32_t>(at.span.length);
        // A 12-byte part is copied whole into data. Otherwise its first byte goes into data[0] and
        // the rest of data stays zero.
        if (at.span.length == kWordsSpan) {
            std::memcpy(own.data, bytes, kWordsSpan);
        } else {
            own.data[0] = bytes[0];
        }
        return SizedRecords::CopyOut(out, &own, sizeof own) != 0 ? 1 : 0;
    });
}

int OXEL_CALL SetSlotRoomThing(ModHandle* handle, int slot, int room, int record,
                               const RoomThingRecord* in) {
    return Operation::Run("a mod's call of SetSlotRoomThing", handle, 0, LastError::Clear,
                          [&]() -> int {
        if (!Memory::IsCommitted(in, sizeof *in)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "SetSlotRoomThing wants a value");
        }
        Record at{};
        if (!RecordOf(handle, slot, room, record, at)) return 0;
        // A class of 0 means the caller names none. Any other has to equal the live placement's,
        // because the span was measured for that class.
        if (in->placementClass != 0 &&
            static_cast<uint32_t>(in->placementClass) != at.placementClass) {
            return ModError::Set(
                handle, OXEL_ERROR_REFUSED,
                "the tag is what decides the length, and a different one would move every byte "
                "after it");
        }
        uint8_t bytes[kWordsSpan] = {};
        if (at.span.length == kWordsSpan) {
            std::memcpy(bytes, in->data, kWordsSpan);
        } else {
            // Only the low byte is stored, the counterpart of what GetSlotRoomThing reads back:
            // 300 is written as 44.
            bytes[0] = static_cast<uint8_t>(in->data[0] & 0xFF);
        }
        // Passing at.end ties the write to the computed layout; a file whose game part ends
        // elsewhere comes back as LayoutDiffers.
        const SlotFiles::InPlace outcome = SlotFiles::WriteInPlace(
            SlotFiles::PathOf(slot).c_str(), at.end, at.span, bytes);
        if (outcome != SlotFiles::InPlace::Done) {
            return Refused(handle, outcome, slot, "slot %d would not take room %d record %d", slot,
                           room, record);
        }
        return 1;
    });
}

int OXEL_CALL GetSlotRoomMemory(ModHandle* handle, int slot, int room, RoomMemoryRecord* out) {
    return Operation::Run("a mod's call of GetSlotRoomMemory", handle, 0, LastError::Clear,
                          [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetSlotRoomMemory wants somewhere to answer");
        }
        const GameLevel* level = LevelTest(handle, slot, room);
        if (level == nullptr) return 0;
        RoomMemoryRecord own{};
        own.size = sizeof own;
        const Layout layout = LayoutOf(*level, room);
        // A room without a line is no error here: the file is not read for it and the record goes
        // out with present at 0.
        if (layout.lineSize > 0) {
            uint8_t line[kExtraSize + 1] = {};
            const SlotFiles::InPlace outcome = SlotFiles::ReadInPlace(
                SlotFiles::PathOf(slot).c_str(), layout.end, {layout.line, layout.lineSize}, line);
            if (outcome != SlotFiles::InPlace::Done) {
                return Refused(handle, outcome, slot, "slot %d is too short for room %d", slot,
                               room);
            }
            own.present = 1;
            // The byte closes the line, so it is at index 4 of a five-byte line and at index 0 of
            // a one-byte line.
            own.byte44 = line[layout.lineSize - 1];
            if (layout.lineSize > 1) {
                own.flag = 1;
                // The extra word comes first in the line; without it, flag and value stay 0.
                std::memcpy(&own.value, line, kExtraSize);
            }
        }
        return SizedRecords::CopyOut(out, &own, sizeof own) != 0 ? 1 : 0;
    });
}

int OXEL_CALL SetSlotRoomMemory(ModHandle* handle, int slot, int room,
                                const RoomMemoryRecord* in) {
    return Operation::Run("a mod's call of SetSlotRoomMemory", handle, 0, LastError::Clear,
                          [&]() -> int {
        if (!Memory::IsCommitted(in, sizeof *in)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "SetSlotRoomMemory wants a value");
        }
        const GameLevel* level = LevelTest(handle, slot, room);
        if (level == nullptr) return 0;
        const Layout layout = LayoutOf(*level, room);
        // Unlike the read, a write needs a line to go into, so a room without one is an error.
        if (layout.lineSize == 0) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "room %d writes no line a save would hold", room);
        }
        const bool hasExtra = layout.lineSize > 1;
        // Setting the flag would need five bytes where the file holds one, and a write in place
        // cannot make room.
        if (in->flag != 0 && !hasExtra) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "the four extra bytes are the room's own, and adding them would "
                                 "move every byte after");
        }
        // The extra word and the byte go in one write; without the flag the stored word stays.
        uint8_t line[kExtraSize + 1] = {};
        std::memcpy(line, &in->value, kExtraSize);
        line[kExtraSize] = static_cast<uint8_t>(in->byte44 & 0xFF);
        // The span starts out as the byte alone, past the extra word if there is one. For a
        // five-byte line at 2205, a flag of 0 writes just 2209, while a set flag writes 2205 to
        // 2209.
        SlotFiles::Span span{layout.line + (hasExtra ? kExtraSize : 0), 1};
        const uint8_t* bytes = line + kExtraSize;
        if (in->flag != 0) {
            span = {layout.line, kExtraSize + 1};
            bytes = line;
        }
        const SlotFiles::InPlace outcome =
            SlotFiles::WriteInPlace(SlotFiles::PathOf(slot).c_str(), layout.end, span, bytes);
        if (outcome != SlotFiles::InPlace::Done) {
            return Refused(handle, outcome, slot, "slot %d would not take room %d", slot, room);
        }
        return 1;
    });
}

}  // namespace SlotRooms
