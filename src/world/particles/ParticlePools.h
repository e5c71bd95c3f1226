// The game's four particle pools and their live lists, bound once at install: what kind and
// pool index an address has, whether it is live, and the walks of a live list. A walk never
// takes more steps than its pool has records and stops at the first node that is not a record
// of its pool, so a broken list costs one short walk, not a hang or a read of stray memory.
// Nothing here asks the memory anything: the pools lie in the game's image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ParticlePools {

constexpr int32_t kKinds = 4;
constexpr int32_t kUniKind = 3;
constexpr int32_t kSlotsPerKind = 2048;
constexpr int32_t kUniSlots = 1024;
constexpr int32_t kIndexCount = 3 * kSlotsPerKind + kUniSlots;  // 7168
constexpr uint32_t kRecordSize = 204;
constexpr uint32_t kUniRecordSize = 192;
constexpr uint32_t kNextOffset = 200;
constexpr uint32_t kUniNextOffset = 188;
constexpr uint32_t kLifeOffset = 88;
constexpr uint32_t kUniLifeOffset = 108;
constexpr uint32_t kUniFunctionOffset = 184;

struct Pool {
    uint8_t* records;       // the first record
    uint8_t* const* head;   // the live list's head word; null while the pool is not bound
};

// Game addresses at the preferred base of each kind's first record and live list head.
uintptr_t RecordsAddress(int32_t kind);
uintptr_t HeadAddress(int32_t kind);

void Bind(int32_t kind, const Pool& pool);
void Unbind();
bool Bound(int32_t kind);

int32_t Capacity(int32_t kind);
uint32_t RecordSize(int32_t kind);
uint32_t NextOffset(int32_t kind);
uint32_t LifeOffset(int32_t kind);

// The kind whose pool holds a record starting exactly at the address, or -1.
int32_t KindAt(const void* particle);
// Its pool index (kind x 2048 + slot; 6144 + slot for uni), or -1.
int32_t IndexOf(const void* particle);
int32_t IndexOf(const void* particle, int32_t& kind);
// The record of an index.
uint8_t* ParticleAt(int32_t index);

// Calls visit(particle) for each live particle of the kind until it answers false; answers
// the particles visited.
template <typename Visit>
int32_t Walk(int32_t kind, Visit&& visit);

// Its kind when it is on its pool's live list, else -1.
int32_t LiveKind(const void* particle);
int32_t Count(int32_t kind);
uint8_t* At(int32_t kind, int32_t n);

// ---- internals of Walk ----
const Pool& PoolOf(int32_t kind);
uint8_t* NextOf(int32_t kind, const uint8_t* particle);

template <typename Visit>
int32_t Walk(int32_t kind, Visit&& visit) {
    if (kind < 0 || kind >= kKinds || !Bound(kind)) return 0;
    const int32_t capacity = Capacity(kind);
    int32_t visited = 0;
    for (uint8_t* node = *PoolOf(kind).head; node != nullptr && visited < capacity;
         node = NextOf(kind, node)) {
        if (KindAt(node) != kind) break;
        ++visited;
        if (!visit(node)) break;
    }
    return visited;
}

}  // namespace ParticlePools
