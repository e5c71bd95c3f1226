// The ctrl walk along the current room's entity list and the ctrl placements of a room's
// array. One region query a node; never more than 400 nodes, so a corrupt list cannot stall
// the game.
#include "world/ctrls/CtrlWalk.h"

#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/memory/CommittedPages.h"
#include "world/access/World.h"

namespace CtrlWalk {

namespace {

// Finds ctrls and placements by reading the game's own list and arrays at each call, with nothing
// cached. Walk goes along the entity list and numbers the ctrls; Count, At, IndexOf, FindFrom and
// StandingOn are visitors handed to it. Array checks a room's placement array before the placement
// functions loop over it. TakeOut is the one function here that writes to the game's data.
constexpr int32_t kMaxPlacements = 4096;

// Calls visit(ctrl, ctrl number) for each ctrl of the current room until it answers true.
template <typename Visit>
GameEntity* Walk(Visit&& visit) {
    GameEntity* node = World::FirstEntity(World::CurrentRoomIndex());
    int32_t number = 0;
    for (int32_t step = 0; node != nullptr && step < kMaxEntityWalk; ++step) {
        // An unreadable node ends the walk as if nothing matched, since its next pointer cannot be
        // read either. The step limit counts nodes of all types, not just ctrls.
        if (!Memory::IsCommitted(node, kGameEntitySize)) return nullptr;
        if (node->type == kCtrlType) {
            if (visit(node, number)) return node;
            // Moves on only for ctrls: nodes of type 4, 2, 4 give the numbers 0 and 1, the second
            // for the third node.
            ++number;
        }
        node = node->next;
    }
    return nullptr;
}

// The body's placement array when the body is readable and its count sane; count in count.
Placement** Array(const RoomBody* body, int32_t& count) {
    count = 0;
    if (body == nullptr || !Memory::IsCommitted(body, kBodyPlacementsEnd)) return nullptr;
    const int32_t n = body->placementCount;
    // An empty room answers null just as a broken one does, so callers test the array and find a
    // count of 0. The upper limit is tested before n sizes the readable check.
    if (n < 1 || n > kMaxPlacements || body->placements == nullptr ||
        !Memory::IsCommitted(body->placements, static_cast<size_t>(n) * sizeof(Placement*))) {
        return nullptr;
    }
    count = n;
    return body->placements;
}

// Only the record's first 4 bytes are proven readable, enough for its class and no more.
bool IsCtrlRecord(const Placement* record) {
    return Memory::IsCommitted(record, sizeof(uint32_t)) && IsCtrlClass(record->placementClass);
}

}  // namespace

int32_t Count() {
    int32_t count = 0;
    Walk([&count](const GameEntity*, int32_t) {
        ++count;
        return false;
    });
    return count;
}

GameEntity* At(int32_t index) {
    if (index < 0) return nullptr;
    return Walk([index](const GameEntity*, int32_t n) { return n == index; });
}

// Walk returns the node, not its number, so the visitor stores the number on the match.
int32_t IndexOf(const GameEntity* entity) {
    int32_t found = -1;
    Walk([&](const GameEntity* node, int32_t n) {
        if (node != entity) return false;
        found = n;
        return true;
    });
    return found;
}

int32_t FindFrom(int32_t start, bool (*test)(const GameEntity& ctrl, const void* context),
                 const void* context) {
    int32_t found = -1;
    Walk([&](const GameEntity* node, int32_t n) {
        // Numbers below start are skipped before the test runs; a negative start skips none.
        if (n < start || !test(*node, context)) return false;
        found = n;
        return true;
    });
    return found;
}

Placement* RecordOf(const GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    Placement* record = entity->placement;
    return Memory::IsCommitted(record, sizeof(uint32_t)) ? record : nullptr;
}

GameEntity* StandingOn(const Placement* record) {
    // Without this test a ctrl whose placement is null would count as standing on a null record.
    if (record == nullptr) return nullptr;
    return Walk([record](const GameEntity* node, int32_t) { return node->placement == record; });
}

bool IsCtrlEntity(const GameEntity* entity) {
    return Memory::IsCommitted(entity, kGameEntitySize) && entity->type == kCtrlType;
}

// A room being built wins over the index given. resolved is written before the tag is checked, so
// it can hold an index although the answer is null.
RoomBody* Room(int32_t index, int32_t* resolved) {
    RoomBody* body = World::RoomBeingBuilt();
    if (body != nullptr) {
        if (resolved != nullptr) *resolved = IndexOfRoom(body);
        return Memory::IsCommitted(body, sizeof body->tag) && body->tag == kRoomBodyTag ? body
                                                                                     : nullptr;
    }
    const int32_t at = index < 0 ? World::CurrentRoomIndex() : index;
    if (resolved != nullptr) *resolved = at;
    return BuiltRoomAt(at);
}

RoomBody* BuiltRoomAt(int32_t index) {
    RoomBody* body = index >= 0 ? World::RoomBodyAt(index) : nullptr;
    if (body == nullptr || !Memory::IsCommitted(body, sizeof body->tag) || body->tag != kRoomBodyTag) {
        return nullptr;
    }
    return body;
}

int32_t IndexOfRoom(const RoomBody* body) {
    if (body == nullptr) return -1;
    // The body lies inside its RoomEntry, so stepping back by the member's offset gives the entry.
    // A body from elsewhere gives an entry outside the level, which the test against roomCount is
    // there to turn away.
    const auto* entry = reinterpret_cast<const RoomEntry*>(reinterpret_cast<const uint8_t*>(body) -
                                                           offsetof(RoomEntry, body));
    const GameLevel* level = World::Level();
    const int32_t index = World::EntryIndex(entry);
    return level != nullptr && index < level->roomCount ? index : -1;
}

// 1 to 17 without 9 and 10, which leaves 15 classes.
bool IsCtrlClass(uint32_t placementClass) {
    return placementClass >= 1 && placementClass <= 17 && placementClass != 9 &&
           placementClass != 10;
}

int32_t PlacementCount(const RoomBody* body) {
    int32_t count = 0;
    Placement** array = Array(body, count);
    int32_t ctrls = 0;
    for (int32_t i = 0; array != nullptr && i < count; ++i) {
        if (IsCtrlRecord(array[i])) ++ctrls;
    }
    return ctrls;
}

Placement* PlacementAt(const RoomBody* body, int32_t n, int32_t* arrayIndex) {
    int32_t count = 0;
    Placement** array = Array(body, count);
    if (array == nullptr || n < 0) return nullptr;
    for (int32_t i = 0, seen = 0; i < count; ++i) {
        if (!IsCtrlRecord(array[i])) continue;
        // Compares first and counts afterwards: with classes 9, 3, 12 and n = 1, the 9 is skipped,
        // the 3 is number 0 and the 12 matches, with arrayIndex 2.
        if (seen++ == n) {
            if (arrayIndex != nullptr) *arrayIndex = i;
            return array[i];
        }
    }
    return nullptr;
}

void Placements(const RoomBody* body, std::vector<Placement*>& out) {
    int32_t count = 0;
    Placement** array = Array(body, count);
    // The game allocates a room's records one after another: most share a page with the one
    // before, which then costs no second query.
    CommittedPages pages;
    for (int32_t i = 0; array != nullptr && i < count; ++i) {
        const Placement* record = array[i];
        if (pages.Check(record, sizeof(uint32_t)) && IsCtrlClass(record->placementClass)) {
            out.push_back(array[i]);
        }
    }
}

// Asks for the whole body to be readable, not just the part up to the placements. The record is
// only compared by address and is not freed; that is left to the caller.
bool TakeOut(RoomBody* body, const Placement* record) {
    if (body == nullptr || !Memory::IsCommitted(body, kRoomBodySize) || body->tag != kRoomBodyTag) {
        return false;
    }
    int32_t count = 0;
    Placement** array = Array(body, count);
    for (int32_t i = 0; array != nullptr && i < count; ++i) {
        if (array[i] != record) continue;
        // With 5 entries and the record at 1, the 3 pointers behind it move down and the count
        // becomes 4. The old last slot keeps its pointer but lies beyond the count.
        std::memmove(array + i, array + i + 1, static_cast<size_t>(count - i - 1) * sizeof *array);
        body->placementCount = count - 1;
        return true;
    }
    return false;
}

// Compares addresses and does not read the record, so it can be asked about one that is already
// freed.
bool Holds(const RoomBody* body, const Placement* record) {
    int32_t count = 0;
    Placement** array = Array(body, count);
    for (int32_t i = 0; array != nullptr && i < count; ++i) {
        if (array[i] == record) return true;
    }
    return false;
}

}  // namespace CtrlWalk
