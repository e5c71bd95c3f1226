// Saved ctrl properties. A text value keeps a copy of its own: the field it was read from is
// the one the mod's write changes.
#include "world/ctrls/SavedProperties.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"

namespace SavedProperties {

namespace {

// Owner, record, row and level stamp together identify an entry, and all are compared by value,
// the pointers by address.
struct Saved {
    const ModHandle* owner;
    Placement* record;
    const PropertyRow* row;
    uint32_t stamp;
    PropertyValue value;
    std::string text;
};

std::vector<Saved> saved;

}  // namespace

void Keep(ModHandle* owner, Placement* record, const PropertyRow* row) {
    const uint32_t stamp = World::LevelStamp();
    for (const Saved& entry : saved) {
        // The stamp is part of the match, so an entry kept in an earlier level does not block a
        // new one, even at the same record address.
        if (entry.owner == owner && entry.record == record && entry.row == row &&
            entry.stamp == stamp) {
            return;
        }
    }
    const auto* field = reinterpret_cast<const uint8_t*>(record) + row->offset;
    PropertyValue value{};
    if (!Memory::IsCommitted(field, PropertyRow::Extent(*row)) ||
        PropertyRow::Read(record, row, &value) == 0) {
        // Nothing is kept for a field that cannot be read, so PutBack will have no entry for it.
        return;
    }
    Saved entry{owner, record, row, stamp, value, {}};
    if (value.kind == OXEL_VALUE_TEXT && value.text != nullptr) entry.text = value.text;
    saved.push_back(std::move(entry));
}

void PutBack(const ModHandle* owner) {
    const uint32_t stamp = World::LevelStamp();
    std::vector<Saved> mine;
    for (auto it = saved.begin(); it != saved.end();) {
        if (it->owner != owner) {
            ++it;
            continue;
        }
        // All of the mod's entries leave the list here, including those of other levels, which are
        // then dropped unwritten.
        mine.push_back(std::move(*it));
        it = saved.erase(it);
    }
    for (Saved& entry : mine) {
        // A record of another level may no longer exist, so its address is not even tested.
        if (entry.stamp != stamp) continue;
        const auto* field = reinterpret_cast<const uint8_t*>(entry.record) + entry.row->offset;
        if (!Memory::IsCommitted(field, PropertyRow::Extent(*entry.row))) continue;
        // Taken only now because moving a std::string can move its characters; a pointer set in
        // Keep could be stale.
        if (entry.value.kind == OXEL_VALUE_TEXT) entry.value.text = entry.text.c_str();
        PropertyRow::Write(entry.record, entry.row, &entry.value);
    }
}

void ForgetRecord(const Placement* record) {
    saved.erase(std::remove_if(saved.begin(), saved.end(),
                               [record](const Saved& entry) { return entry.record == record; }),
                saved.end());
}

void Clear() { saved.clear(); }

}  // namespace SavedProperties
