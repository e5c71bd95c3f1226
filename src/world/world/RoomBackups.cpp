// The backup lists and their restore. A restore resolves the room it names again and applies
// only within the level the backup was taken in; the count it sets back is capped by what the
// current array is known to hold: the count the game keeps now, the recorded count while the
// array has not moved, or the size the loader itself grew it to.
#include "world/world/RoomBackups.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Api.h"
#include "world/access/World.h"

namespace {

struct Place {
    const ModHandle* owner;
    int32_t room;           // as resolved; -1 the room being built
    const RoomBody* body;   // the body it resolved to, to know the room being built again
    uint32_t stamp;         // the level it was taken in

    bool Same(const ModHandle* o, int32_t r) const { return owner == o && room == r; }
};

struct ArrayBackup {
    Place place;
    RoomArray array;
    const void* elements;   // the array when the backup was taken
    int32_t count;          // as the game kept it, valid or not
    std::vector<uint8_t> bytes;  // empty when the array was null, empty or not all readable
};

struct CellBackup {
    Place place;
    std::vector<uint8_t> bytes;
};

std::vector<ArrayBackup>& Arrays() {
    static std::vector<ArrayBackup> backups;
    return backups;
}

std::vector<CellBackup>& Cells() {
    static std::vector<CellBackup> backups;
    return backups;
}

// True when the list holds this owner's backup of this room in this level; a backup of the
// same owner and room from an earlier level is dropped, so the new level's change is kept.
template <typename Backup, typename Match>
bool AlreadyTaken(std::vector<Backup>& list, Match&& match) {
    const uint32_t stamp = World::LevelStamp();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!match(*it)) continue;
        if (it->place.stamp == stamp) return true;
        list.erase(it);
        return false;
    }
    return false;
}

// The body the backup names when it is still of the level it was taken in, else null.
RoomBody* Resolve(const Place& place) {
    if (place.stamp != World::LevelStamp()) return nullptr;
    RoomBody* body = World::RoomBodyAt(place.room);
    if (place.room < 0 && body != place.body) return nullptr;
    return body;
}

void RestoreArray(const ArrayBackup& backup) {
    RoomBody* body = Resolve(backup.place);
    if (body == nullptr) return;
    uint8_t* elements = RoomArrays::Elements(*body, backup.array);
    int32_t holds = RoomArrays::Count(*body, backup.array);
    if (elements != nullptr && elements == backup.elements) holds = std::max(holds, backup.count);
    holds = std::max(holds, RoomArrays::GrownTo(backup.array, elements));
    const int32_t count = std::min(backup.count, holds);
    const size_t size = RoomArrays::ElementSize(backup.array);
    const size_t length =
        std::min(backup.bytes.size(), static_cast<size_t>(std::max(count, 0)) * size);
    if (elements != nullptr && length > 0 && Api::IsCommitted(elements, length)) {
        std::memcpy(elements, backup.bytes.data(), length);
    }
    RoomArrays::SetCount(*body, backup.array, count);
}

void RestoreArrays(const ModHandle* owner, RoomArray array) {
    std::vector<ArrayBackup>& list = Arrays();
    for (size_t i = 0; i < list.size();) {
        if (list[i].place.owner != owner || list[i].array != array) {
            ++i;
            continue;
        }
        const ArrayBackup backup = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        RestoreArray(backup);
    }
}

void RestoreCells(const ModHandle* owner) {
    std::vector<CellBackup>& list = Cells();
    for (size_t i = 0; i < list.size();) {
        if (list[i].place.owner != owner) {
            ++i;
            continue;
        }
        const CellBackup backup = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        RoomBody* body = Resolve(backup.place);
        if (body != nullptr && backup.bytes.size() == sizeof body->cells) {
            std::memcpy(body->cells, backup.bytes.data(), sizeof body->cells);
        }
    }
}

}  // namespace

namespace RoomBackups {

void TakeArray(RoomArray array, const ModHandle* owner, int32_t room, const RoomBody& body) {
    std::vector<ArrayBackup>& list = Arrays();
    if (AlreadyTaken(list, [&](const ArrayBackup& b) {
            return b.array == array && b.place.Same(owner, room);
        })) {
        return;
    }
    ArrayBackup backup{{owner, room, &body, World::LevelStamp()}, array,
                       RoomArrays::Elements(body, array), RoomArrays::RawCount(body, array), {}};
    const size_t size = RoomArrays::ElementSize(array);
    if (backup.elements != nullptr &&
        Api::IsCommittedArray(backup.elements, backup.count, size)) {
        const auto* from = static_cast<const uint8_t*>(backup.elements);
        backup.bytes.assign(from, from + static_cast<size_t>(backup.count) * size);
    }
    list.push_back(std::move(backup));
}

void TakeCells(const ModHandle* owner, int32_t room, const RoomBody& body) {
    std::vector<CellBackup>& list = Cells();
    if (AlreadyTaken(list, [&](const CellBackup& b) { return b.place.Same(owner, room); })) {
        return;
    }
    const auto* from = reinterpret_cast<const uint8_t*>(body.cells);
    list.push_back({{owner, room, &body, World::LevelStamp()},
                    std::vector<uint8_t>(from, from + sizeof body.cells)});
}

void Restore(const ModHandle* owner) {
    RestoreArrays(owner, RoomArray::LightTriangles);
    RestoreArrays(owner, RoomArray::Boxes);
    RestoreCells(owner);
}

void Forget() {
    Arrays().clear();
    Cells().clear();
}

}  // namespace RoomBackups
