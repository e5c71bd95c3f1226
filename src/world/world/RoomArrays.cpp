// Boxes and light triangles as two arrays of one form. The grown list holds what the loader
// itself made the game allocate, stamped with the level: the only array sizes that are known
// rather than read from a count the game or a mod may have lowered.
#include "world/world/RoomArrays.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/game/GameFunctions.h"
#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"

namespace {

// Finds, counts and appends elements of either array, with the RoomArray value choosing the
// pointer, count and element size. Reads go through Element, which trusts neither the index nor
// the count nor the memory. Append moves the array through the game's allocator, stores the new
// pointer and count in the body, then records the result with NoteGrown. RoomBackups later asks
// GrownTo for that record when it decides how many elements it may put back.
constexpr int32_t kMaxLightTriangleCount = 0xFFFF;

struct GrownArray {
    RoomArray array;
    const void* elements;
    int32_t count;
    uint32_t stamp;
};

std::vector<GrownArray>& GrownArrays() {
    static std::vector<GrownArray> grown;
    return grown;
}

void NoteGrown(RoomArray array, const void* before, const void* after, int32_t count) {
    const uint32_t stamp = World::LevelStamp();
    std::vector<GrownArray>& grown = GrownArrays();
    // Entries of other levels go, and so do those for both addresses: the old one no longer holds
    // the array, and the new one may have been used by an array noted earlier.
    grown.erase(std::remove_if(grown.begin(), grown.end(),
                               [&](const GrownArray& g) {
                                   return g.stamp != stamp ||
                                          (g.array == array &&
                                           (g.elements == before || g.elements == after));
                               }),
                grown.end());
    grown.push_back({array, after, count, stamp});
}

}  // namespace

namespace RoomArrays {

size_t ElementSize(RoomArray array) {
    return array == RoomArray::Boxes ? sizeof(RoomBox) : sizeof(LightTriangle);
}

uint8_t* Elements(const RoomBody& body, RoomArray array) {
    return array == RoomArray::Boxes ? reinterpret_cast<uint8_t*>(body.boxes)
                                     : reinterpret_cast<uint8_t*>(body.lightTriangles);
}

int32_t RawCount(const RoomBody& body, RoomArray array) {
    return array == RoomArray::Boxes ? body.boxCount : body.lightTriangleCount;
}

int32_t Count(const RoomBody& body, RoomArray array) {
    const int32_t count = RawCount(body, array);
    if (count < 0) return 0;
    // A count out of range makes the array empty rather than shortened: 0xFFFF triangles count as
    // 65535, 0x10000 as 0.
    if (array == RoomArray::LightTriangles && count > kMaxLightTriangleCount) return 0;
    return count;
}

void SetCount(RoomBody& body, RoomArray array, int32_t count) {
    (array == RoomArray::Boxes ? body.boxCount : body.lightTriangleCount) = count;
}

uint8_t* Element(const RoomBody& body, RoomArray array, int32_t n) {
    if (!World::IsReadableBody(&body)) return nullptr;
    uint8_t* elements = Elements(body, array);
    if (n < 0 || n >= Count(body, array) || elements == nullptr) return nullptr;
    // Only the elements up to n are checked, so a caller that touches later ones must ask for the
    // last index instead.
    if (!Memory::IsCommittedArray(elements, int64_t{n} + 1, ElementSize(array))) return nullptr;
    return elements + static_cast<size_t>(n) * ElementSize(array);
}

Grown Append(RoomBody& body, RoomArray array, const void* element, int32_t& index) {
    const int32_t count = RawCount(body, array);
    uint8_t* elements = Elements(body, array);
    // The raw count is tested, so a negative one is refused here, where Count would have made it
    // 0. A count of exactly 0x4000 may still grow by one.
    if (count < 0 || count > kMaxGrowCount || elements == nullptr) return Grown::CannotGrow;
    const size_t size = ElementSize(array);
    auto* moved = static_cast<uint8_t*>(GameFunctions::Realloc(
        elements, static_cast<uint32_t>((count + 1) * size), kSourceTag, kSourceLine));
    // The body has not been written yet, so the room keeps its old pointer and count.
    if (moved == nullptr) return Grown::Refused;
    std::memcpy(moved + static_cast<size_t>(count) * size, element, size);
    if (array == RoomArray::Boxes) {
        body.boxes = reinterpret_cast<RoomBox*>(moved);
    } else {
        body.lightTriangles = reinterpret_cast<LightTriangle*>(moved);
    }
    SetCount(body, array, count + 1);
    NoteGrown(array, elements, moved, count + 1);
    index = count;
    return Grown::Yes;
}

int32_t GrownTo(RoomArray array, const void* elements) {
    for (const GrownArray& g : GrownArrays()) {
        // The stamp is compared because an entry from an earlier level stays listed until the next
        // growth or Forget, and its address may since have been reused.
        if (g.array == array && g.elements == elements && g.stamp == World::LevelStamp()) {
            return g.count;
        }
    }
    return 0;
}

void Forget() { GrownArrays().clear(); }

}  // namespace RoomArrays
