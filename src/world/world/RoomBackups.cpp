// The backup lists and their restore. A restore resolves the room it names again and applies
// only within the level the backup was taken in (StampedBackups drops the others); the count
// it sets back is capped by what the current array is known to hold: the count the game keeps
// now, the recorded count while the array has not moved, or the size the loader grew it to.
#include "world/world/RoomBackups.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"
#include "world/shared/StampedBackups.h"

namespace {

// A room as resolved when the backup was taken: -1 the room being built, known again only
// while the same body is being built.
struct RoomKey {
    int32_t room;
    const RoomBody* body;

    bool operator==(const RoomKey& other) const {
        return room == other.room && body == other.body;
    }
};

struct ArrayCopy {
    const void* elements;        // the array when the backup was taken
    int32_t count;               // as the game kept it, valid or not
    std::vector<uint8_t> bytes;  // empty when the array was null, empty or not all readable
};

using ArrayBackups = StampedBackups<RoomKey, ArrayCopy>;
using CellBackups = StampedBackups<RoomKey, std::vector<uint8_t>>;

ArrayBackups& Arrays(RoomArray array) {
    static ArrayBackups boxes;
    static ArrayBackups lightTriangles;
    return array == RoomArray::Boxes ? boxes : lightTriangles;
}

CellBackups& Cells() {
    static CellBackups cells;
    return cells;
}

RoomBody* Resolve(const RoomKey& key) {
    RoomBody* body = World::RoomBodyAt(key.room);
    return key.room < 0 && body != key.body ? nullptr : body;
}

void RestoreArray(RoomArray array, const RoomKey& key, const ArrayCopy& copy) {
    RoomBody* body = Resolve(key);
    if (body == nullptr) return;
    uint8_t* elements = RoomArrays::Elements(*body, array);
    int32_t holds = RoomArrays::Count(*body, array);
    if (elements != nullptr && elements == copy.elements) holds = std::max(holds, copy.count);
    holds = std::max(holds, RoomArrays::GrownTo(array, elements));
    const int32_t count = std::min(copy.count, holds);
    const size_t length = std::min(
        copy.bytes.size(), static_cast<size_t>(std::max(count, 0)) * RoomArrays::ElementSize(array));
    if (elements != nullptr && length > 0 && Memory::IsCommitted(elements, length)) {
        std::memcpy(elements, copy.bytes.data(), length);
    }
    RoomArrays::SetCount(*body, array, count);
}

void RestoreArrays(const ModHandle* owner, RoomArray array) {
    Arrays(array).Restore(owner, [array](const RoomKey& key, const ArrayCopy& copy) {
        RestoreArray(array, key, copy);
    });
}

}  // namespace

namespace RoomBackups {

void TakeArray(RoomArray array, ModHandle* owner, int32_t room, const RoomBody& body) {
    const RoomKey key{room, &body};
    ArrayBackups& backups = Arrays(array);
    if (backups.Holds(owner, key)) return;
    ArrayCopy copy{RoomArrays::Elements(body, array), RoomArrays::RawCount(body, array), {}};
    const size_t size = RoomArrays::ElementSize(array);
    if (copy.elements != nullptr && Memory::IsCommittedArray(copy.elements, copy.count, size)) {
        const auto* from = static_cast<const uint8_t*>(copy.elements);
        copy.bytes.assign(from, from + static_cast<size_t>(copy.count) * size);
    }
    backups.SaveFirst(owner, key, copy);
}

void TakeCells(ModHandle* owner, int32_t room, const RoomBody& body) {
    const RoomKey key{room, &body};
    if (Cells().Holds(owner, key)) return;
    const auto* from = reinterpret_cast<const uint8_t*>(body.cells);
    Cells().SaveFirst(owner, key, std::vector<uint8_t>(from, from + sizeof body.cells));
}

void Restore(const ModHandle* owner) {
    RestoreArrays(owner, RoomArray::LightTriangles);
    RestoreArrays(owner, RoomArray::Boxes);
    Cells().Restore(owner, [](const RoomKey& key, const std::vector<uint8_t>& bytes) {
        RoomBody* body = Resolve(key);
        if (body != nullptr && bytes.size() == sizeof body->cells) {
            std::memcpy(body->cells, bytes.data(), sizeof body->cells);
        }
    });
}

void Forget() {
    Arrays(RoomArray::Boxes).Forget();
    Arrays(RoomArray::LightTriangles).Forget();
    Cells().Forget();
}

}  // namespace RoomBackups
