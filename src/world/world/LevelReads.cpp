// The level, its rooms and its room groups as mods read them: plain operations, each answering
// 0 (or -1 for an index) when the level or the thing asked for is not there.
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/WorldOperations.h"

namespace {

// The level with rooms, read whole; null without one.
const GameLevel* LoadedLevel() { return World::HasLevel() ? World::Level() : nullptr; }

// The index is tested against the count first, then the whole group array is checked readable, not
// just the one entry. With a groupCount of 3, groups 0 to 2 can be answered and 3 gives null.
const RoomGroup* GroupAt(const GameLevel& level, int32_t group) {
    if (group < 0 || group >= level.groupCount ||
        !Memory::IsCommittedArray(level.groups, level.groupCount, sizeof(RoomGroup))) {
        return nullptr;
    }
    return level.groups + group;
}

// The room numbers of a group when they can be read; null for an empty or corrupt group.
const int32_t* RoomsOf(const RoomGroup& group) {
    return Memory::IsCommittedArray(group.rooms, group.count, sizeof(int32_t)) ? group.rooms
                                                                             : nullptr;
}

// The first group listing the room number: its index and the room's place in it, else -1.
void PlaceInGroups(const GameLevel& level, int32_t number, int32_t& place, int32_t& group) {
    // Both answers start at -1, so a room that no group lists leaves -1 in both.
    place = -1;
    group = -1;
    for (int32_t g = 0; g < level.groupCount; ++g) {
        const RoomGroup* entry = GroupAt(level, g);
        const int32_t* rooms = entry != nullptr ? RoomsOf(*entry) : nullptr;
        // A group that is empty or unreadable is passed over and the search goes on with the next
        // one.
        if (rooms == nullptr) continue;
        for (int32_t i = 0; i < entry->count; ++i) {
            if (rooms[i] != number) continue;
            // Returning at the first match means a room listed in several groups reports the
            // lowest group index. If group 0 is {4, 9} and group 1 is {7, 9}, number 9 gives place
            // 1, group 0.
            place = i;
            group = g;
            return;
        }
    }
}

// Shared wrapper for the operations here that answer an int. The failure value given to
// Operation::Run matches what the body itself returns when the thing is missing: 0 for counts and
// records, -1 for indices.
template <typename Body>
int Plain(const char* what, ModHandle* handle, int failure, Body&& body) {
    return Operation::Run(what, handle, failure, LastError::Keep, body);
}

}  // namespace

namespace WorldOps {

int OXEL_CALL HasLevel(ModHandle* handle) {
    return Plain("a mod's call of HasLevel", handle, 0, [] { return World::HasLevel() ? 1 : 0; });
}

// The record is built in a local and handed over in one ModRecord::Write at the end, so without a
// level nothing is written to out.
int OXEL_CALL GetLevel(ModHandle* handle, LevelRecord* out) {
    return Plain("a mod's call of GetLevel", handle, 0, [&]() -> int {
        const GameLevel* level = LoadedLevel();
        if (level == nullptr) return 0;
        LevelRecord record{};
        record.size = sizeof record;
        record.level = const_cast<GameLevel*>(level);
        // The record's order of texts differs from the level's: slot 0 takes texts[1], slot 1
        // takes texts[0], slot 6 takes text81C and slot 7 takes texts[2]. Mods index by the
        // record's order, so it has to stay as it is.
        const char* const texts[8] = {level->texts[1], level->texts[0], level->texts[3],
                                      level->texts[4], level->texts[5], level->texts[6],
                                      level->text81C,  level->texts[2]};
        // Only the eight pointers are copied, not the characters, so the mod reads the game's own
        // text and must not keep the pointers past the level.
        std::memcpy(record.texts, texts, sizeof texts);
        record.value810 = level->value810;
        record.value80C = level->value80C;
        record.value818 = level->value818;
        // Flags are brought to exactly 0 or 1, whatever nonzero value the game keeps.
        record.flag800 = level->flag800 != 0 ? 1 : 0;
        record.value804 = level->value804;
        record.value808 = level->value808;
        record.flag814 = level->flag814 != 0 ? 1 : 0;
        record.flag815 = level->flag815 != 0 ? 1 : 0;
        record.roomCount = level->roomCount;
        record.groupCount = level->groupCount;
        record.value91C = level->value91C;
        record.value920 = level->value920;
        record.value924 = level->value924;
        record.value928 = level->value928;
        return ModRecord::Write(out, record) != 0 ? 1 : 0;
    });
}

int OXEL_CALL GetRoomCount(ModHandle* handle) {
    return Plain("a mod's call of GetRoomCount", handle, 0, [] {
        const GameLevel* level = LoadedLevel();
        return level != nullptr ? level->roomCount : 0;
    });
}

int OXEL_CALL GetRoom(ModHandle* handle, int index, RoomRecord* out) {
    return Plain("a mod's call of GetRoom", handle, 0, [&]() -> int {
        const GameLevel* level = LoadedLevel();
        const RoomEntry* entry = index >= 0 ? World::RoomEntryAt(index) : nullptr;
        // The entry is checked at its full size because the fields read below are spread over its
        // body.
        if (level == nullptr || entry == nullptr || !Memory::IsCommitted(entry, sizeof *entry)) {
            return 0;
        }
        const RoomBody& body = entry->body;
        RoomRecord record{};
        record.size = sizeof record;
        record.index = index;
        record.number = entry->number;
        record.name = body.name;
        record.text = body.text;
        // Groups list rooms by number, so the lookup uses entry->number and not the index the mod
        // passed.
        PlaceInGroups(*level, entry->number, record.placeInGroup, record.group);
        record.flag2674 = body.flag2674 != 0 ? 1 : 0;
        record.flag2564 = body.flag2564 != 0 ? 1 : 0;
        record.boxCount = body.boxCount;
        record.lightTriangleCount = body.lightTriangleCount;
        return ModRecord::Write(out, record) != 0 ? 1 : 0;
    });
}

// Turns a room number into its index by a linear search; when two entries share a number, the
// lower index is answered.
int OXEL_CALL FindRoom(ModHandle* handle, int number) {
    return Plain("a mod's call of FindRoom", handle, -1, [&]() -> int {
        const GameLevel* level = LoadedLevel();
        if (level == nullptr || level->rooms == nullptr) return -1;
        for (int32_t i = 0; i < level->roomCount; ++i) {
            const RoomEntry* entry = level->rooms + i;
            // Checks only as many bytes from the entry's start as the number takes, which relies
            // on number being the first field. An unreadable entry ends the search instead of
            // being skipped.
            if (!Memory::IsCommitted(entry, sizeof entry->number)) return -1;
            if (entry->number == number) return i;
        }
        return -1;
    });
}

int OXEL_CALL GetCurrentRoom(ModHandle* handle) {
    return Plain("a mod's call of GetCurrentRoom", handle, -1, [] {
        return World::CurrentRoomIndex();
    });
}

int OXEL_CALL GetPreviousRoom(ModHandle* handle) {
    return Plain("a mod's call of GetPreviousRoom", handle, -1, []() -> int {
        const GameLevel* level = LoadedLevel();
        if (level == nullptr) return -1;
        const int32_t index = World::EntryIndex(level->previousRoom);
        // Holds the index below roomCount: with 10 rooms, 9 is answered and 10 becomes -1. A
        // negative index from EntryIndex passes through unchanged.
        return index < level->roomCount ? index : -1;
    });
}

// Has no return value to signal failure: without a level neither output is written, so a caller
// has to preset them to notice.
void OXEL_CALL GetLevelPair(ModHandle* handle, int* first, int* second) {
    Operation::Run("a mod's call of GetLevelPair", handle, LastError::Keep, [&] {
        const GameLevel* level = LoadedLevel();
        if (level == nullptr) return;
        const auto put = [](int* out, int32_t value) {
            // Each output is tested on its own, so a null or unwritable one is skipped while the
            // other still gets its value.
            if (out != nullptr && RangeCommitted(out, sizeof *out, Access::kWritableMask)) {
                *out = value;
            }
        };
        put(first, level->value93C);
        put(second, level->value940);
    });
}

int OXEL_CALL GetGroupSize(ModHandle* handle, int group) {
    return Plain("a mod's call of GetGroupSize", handle, 0, [&]() -> int {
        const GameLevel* level = LoadedLevel();
        const RoomGroup* entry = level != nullptr ? GroupAt(*level, group) : nullptr;
        // A negative count is answered as 0. The group's room array is not checked here, so a
        // positive size does not promise that GetGroupRoom can read its rooms.
        return entry != nullptr && entry->count > 0 ? entry->count : 0;
    });
}

int OXEL_CALL GetGroupRoom(ModHandle* handle, int place, int group) {
    return Plain("a mod's call of GetGroupRoom", handle, 0, [&]() -> int {
        const GameLevel* level = LoadedLevel();
        const RoomGroup* entry = level != nullptr ? GroupAt(*level, group) : nullptr;
        const int32_t* rooms = entry != nullptr ? RoomsOf(*entry) : nullptr;
        // For rooms {12, 15}, place 1 answers 15 and place 2 answers 0. A stored room number of 0
        // would look the same as a failure.
        if (rooms == nullptr || place < 0 || place >= entry->count) return 0;
        return rooms[place];
    });
}

}  // namespace WorldOps
