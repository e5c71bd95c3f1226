// The id list. Built under one level stamp; a lookup of a stale list builds it again first, so
// an id never names a record of another level. A list built while the level now loaded was being
// read (a kind's room-file handler making a record) is carried into it instead: an id a mod was
// given then goes on naming its record.
#include "world/ctrls/CtrlIds.h"

#include <algorithm>
#include <vector>

#include "world/access/World.h"
#include "world/ctrls/CtrlWalk.h"

namespace CtrlIds {

namespace {

std::vector<Entry> entries;
uint32_t builtUnder = 0;
bool builtLoading = false;  // built while the game's level load ran
uint32_t next = 1;

bool Listed(const Placement* record) {
    return std::any_of(entries.begin(), entries.end(),
                       [record](const Entry& entry) { return entry.record == record; });
}

// Every ctrl placement of the level not listed yet gets the next id, rooms in order.
void ListLevel() {
    builtUnder = World::LevelStamp();
    builtLoading = World::LevelLoading();
    const GameLevel* level = World::Level();
    const int32_t rooms = level != nullptr ? level->roomCount : 0;
    std::vector<Placement*> records;
    for (int32_t room = 0; room < rooms; ++room) {
        RoomBody* body = CtrlWalk::BuiltRoomAt(room);
        if (body == nullptr) continue;
        records.clear();
        CtrlWalk::Placements(body, records);
        for (Placement* record : records) {
            if (!Listed(record)) entries.push_back({next++, body, record});
        }
    }
}

void Build() {
    entries.clear();
    next = 1;
    ListLevel();
}

// The level's load is over and the list was built while it ran: what it names stays, as long as
// the record is still in its room.
void Carry() {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry& entry) {
                                     return !CtrlWalk::Holds(entry.room, entry.record);
                                 }),
                  entries.end());
    ListLevel();
}

}  // namespace

void RebuildIfStale() {
    const uint32_t stamp = World::LevelStamp();
    if (builtUnder == stamp) return;
    // A load raises the stamp once when it ends: the stamp before it is the one it ran under.
    if (builtLoading && !World::LevelLoading() && World::HasLevel() && builtUnder == stamp - 1) {
        Carry();
    } else {
        Build();
    }
}

uint32_t IdOf(RoomBody* room, const Placement* record) {
    if (room == nullptr || record == nullptr) return 0;
    RebuildIfStale();
    for (const Entry& entry : entries) {
        if (entry.record == record) return entry.id;
    }
    entries.push_back({next, room, const_cast<Placement*>(record)});
    return next++;
}

const Entry* Find(uint32_t id) {
    if (id == 0) return nullptr;
    RebuildIfStale();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->id != id) continue;
        if (CtrlWalk::Holds(it->room, it->record)) return &*it;
        entries.erase(it);
        return nullptr;
    }
    return nullptr;
}

void Forget(const Placement* record) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [record](const Entry& entry) { return entry.record == record; }),
                  entries.end());
}

void Clear() {
    entries.clear();
    builtUnder = 0;
    builtLoading = false;
    next = 1;
}

}  // namespace CtrlIds
