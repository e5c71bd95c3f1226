/*
 * Maps between addresses in the game's four particle pools, the kind and slot they belong to, and
 * one flat index over all slots. Until Bind stores a pool's pointers here, that pool matches no
 * address and yields no record. IndexOf and ParticleAt are each other's inverse for bound pools.
 * LiveKind, Count and At run on the header's Walk, which reads links through NextOf and checks
 * each node through KindAt, and so through IndexOf.
 */
#include "world/particles/ParticlePools.h"

#include <cstring>

namespace ParticlePools {

namespace {

// Kinds 0 to 2 start 4 bytes past the word their table names.
constexpr uintptr_t kRecordAddresses[kKinds] = {0x5177B8 + 4, 0x6137E0 + 4, 0x57D7C8 + 4,
                                                0x5E37DC};
constexpr uintptr_t kHeadAddresses[kKinds] = {0x57D7C0, 0x6797E8, 0x5E37D0, 0x5E37D8};

Pool pools[kKinds] = {};

}  // namespace

uintptr_t RecordsAddress(int32_t kind) { return kRecordAddresses[kind]; }
uintptr_t HeadAddress(int32_t kind) { return kHeadAddresses[kind]; }

void Bind(int32_t kind, const Pool& pool) { pools[kind] = pool; }

void Unbind() {
    for (Pool& pool : pools) pool = Pool{};
}

bool Bound(int32_t kind) { return pools[kind].head != nullptr && pools[kind].records != nullptr; }

const Pool& PoolOf(int32_t kind) { return pools[kind]; }

int32_t Capacity(int32_t kind) {
    if (kind < 0 || kind >= kKinds) return 0;
    return kind == kUniKind ? kUniSlots : kSlotsPerKind;
}

uint32_t RecordSize(int32_t kind) { return kind == kUniKind ? kUniRecordSize : kRecordSize; }
uint32_t NextOffset(int32_t kind) { return kind == kUniKind ? kUniNextOffset : kNextOffset; }
uint32_t LifeOffset(int32_t kind) { return kind == kUniKind ? kUniLifeOffset : kLifeOffset; }

// Tries the pools in turn and turns the byte distance from the first record into a slot. An
// address 408 bytes into kind 1 is slot 408 / 204 = 2, so index 2048 + 2 = 2050.
int32_t IndexOf(const void* particle, int32_t& kind) {
    const auto address = reinterpret_cast<uintptr_t>(particle);
    for (int32_t k = 0; k < kKinds; ++k) {
        const auto first = reinterpret_cast<uintptr_t>(pools[k].records);
        // An unbound pool has null records. The address comparison must come before the
        // subtraction, which is unsigned and would wrap to a huge offset.
        if (first == 0 || address < first) continue;
        const uintptr_t offset = address - first;
        const uintptr_t size = RecordSize(k);
        // The remainder test turns away pointers into the middle of a record, so a corrupt link is
        // not taken for a particle.
        if (offset >= size * static_cast<uintptr_t>(Capacity(k)) || offset % size != 0) continue;
        kind = k;
        const auto slot = static_cast<int32_t>(offset / size);
        return k == kUniKind ? 3 * kSlotsPerKind + slot : k * kSlotsPerKind + slot;
    }
    kind = -1;
    return -1;
}

int32_t IndexOf(const void* particle) {
    int32_t kind = -1;
    return IndexOf(particle, kind);
}

int32_t KindAt(const void* particle) {
    int32_t kind = -1;
    IndexOf(particle, kind);
    return kind;
}

uint8_t* ParticleAt(int32_t index) {
    if (index < 0 || index >= kIndexCount) return nullptr;
    // Index 2050 gives kind 1, slot 2; index 6150 is past 3 x 2048 = 6144, so it gives the uni
    // kind, slot 6.
    const int32_t kind = index < 3 * kSlotsPerKind ? index / kSlotsPerKind : kUniKind;
    const int32_t slot = kind == kUniKind ? index - 3 * kSlotsPerKind : index % kSlotsPerKind;
    if (pools[kind].records == nullptr) return nullptr;
    return pools[kind].records + static_cast<size_t>(slot) * RecordSize(kind);
}

uint8_t* NextOf(int32_t kind, const uint8_t* particle) {
    // The game's 32-bit word.
    uint32_t next = 0;
    std::memcpy(&next, particle + NextOffset(kind), sizeof next);
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(next));
}

int32_t LiveKind(const void* particle) {
    const int32_t kind = KindAt(particle);
    if (kind < 0) return -1;
    bool found = false;
    Walk(kind, [&](const uint8_t* node) {
        found = node == particle;
        return !found;
    });
    return found ? kind : -1;
}

int32_t Count(int32_t kind) {
    return Walk(kind, [](const uint8_t*) { return true; });
}

uint8_t* At(int32_t kind, int32_t n) {
    if (n < 0) return nullptr;
    uint8_t* found = nullptr;
    int32_t i = 0;
    Walk(kind, [&](uint8_t* node) {
        // When n is at or past the end of the list, no node matches and the result stays null.
        if (i++ == n) found = node;
        return found == nullptr;
    });
    return found;
}

}  // namespace ParticlePools
