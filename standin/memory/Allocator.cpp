// Bookkeeping of the tracked allocator. Blocks come from malloc with the game's header in
// front; the map from block to record is the truth, the header tag is what game code sees.
#include "Allocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace Standin::Allocator {

namespace {

// The live map is keyed by address, which says nothing about age, so order keeps the hand-out
// number that LiveBlocks sorts by.
struct Record {
    uint64_t order;
    LiveBlock block;
};

// The lock guards every field here. Helpers that take a State& expect the caller to hold it
// already, since std::mutex cannot be locked twice by one thread.
struct State {
    std::mutex lock;
    std::map<const void*, Record> live;
    uint64_t nextOrder = 0;
    uint32_t foreignFrees = 0;
    MemTracker* tracker = nullptr;
};

State& Shared() {
    static State state;
    return state;
}

// Plain address arithmetic with no check, so the pointer must be a block that Track returned, not
// one into its middle.
TrackedBlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<TrackedBlockHeader*>(
        reinterpret_cast<uintptr_t>(block) - sizeof(TrackedBlockHeader));
}

// Both counts are recomputed from the map instead of adjusted, so they cannot drift from it; the
// cost grows with the number of live blocks. Blocks of 16 and 32 bytes give liveBlocks 2 and
// liveBytes 48.
void UpdateTracker(State& state) {
    if (state.tracker == nullptr) return;
    uint32_t bytes = 0;
    for (const auto& entry : state.live) bytes += entry.second.block.size;
    state.tracker->liveBlocks = static_cast<uint32_t>(state.live.size());
    state.tracker->liveBytes = bytes;
}

// Locked: tags the raw block and records it.
void* Track(State& state, void* raw, uint32_t size, const char* source, uint32_t line) {
    // The raw memory must hold size + 0x118 bytes. Adding 1 to the header pointer steps over one
    // whole header, so raw 0x1000 yields block 0x1118.
    auto* header = static_cast<TrackedBlockHeader*>(raw);
    header->tag = kTrackedBlockTag;
    header->size = size;
    void* block = header + 1;
    state.live[block] =
        Record{state.nextOrder++, LiveBlock{block, size, source ? source : "", line}};
    UpdateTracker(state);
    return block;
}

// Locked: untags, frees and forgets a live block.
void Untrack(State& state, std::map<const void*, Record>::iterator entry) {
    // Worked out before the erase, which invalidates the iterator and its key.
    TrackedBlockHeader* header = HeaderOf(entry->first);
    header->tag = 0;
    state.live.erase(entry);
    std::free(header);
    UpdateTracker(state);
}

// Allocations still to go before one is refused; 0: none is.
std::atomic<uint32_t> refuseIn{0};
// A negative value means no fill. Like refuseIn it is atomic because it is set without the lock.
std::atomic<int> freshFill{-1};

// The largest size that fits is 0xFFFFFEE7; one more plus 0x118 wraps to 0 in 32 bits.
bool SizeFits(uint32_t size) {
    return size <= UINT32_MAX - sizeof(TrackedBlockHeader);
}

}  // namespace

std::vector<LiveBlock> LiveBlocks() {
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    // Pointers are sorted instead of records, which spares copying the source strings; they stay
    // valid because the lock keeps the map unchanged.
    std::vector<const Record*> records;
    for (const auto& entry : state.live) records.push_back(&entry.second);
    std::sort(records.begin(), records.end(),
              [](const Record* a, const Record* b) { return a->order < b->order; });
    std::vector<LiveBlock> blocks;
    for (const Record* record : records) blocks.push_back(record->block);
    return blocks;
}

// Matches only the exact start of a block. The answer is a copy, so it can be used after the lock
// is gone.
std::optional<LiveBlock> Find(const void* block) {
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    const auto entry = state.live.find(block);
    if (entry == state.live.end()) return std::nullopt;
    return entry->second.block;
}

uint32_t ForeignFrees() {
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.foreignFrees;
}

void Attach(MemTracker* tracker) {
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    // Freed directly, not through Untrack, so the previous tracker is never written: its image may
    // be gone by now.
    for (const auto& entry : state.live) std::free(HeaderOf(entry.first));
    state.live.clear();
    state.foreignFrees = 0;
    state.tracker = tracker;
    UpdateTracker(state);
}

// Only the tracker pointer is dropped. The map stays, so LiveBlocks and Find still answer until
// the next Attach.
void Detach() {
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    state.tracker = nullptr;
}

void RefuseAt(uint32_t nth) { refuseIn = nth; }

void* RawAlloc(uint32_t size) {
    uint32_t left = refuseIn.load();
    // A failed exchange reloads left, so two threads never consume the same count. After
    // RefuseAt(2) the first call takes 2 to 1 and allocates, the second takes 1 to 0 and is
    // refused, and later calls see 0 and skip the loop.
    while (left != 0 && !refuseIn.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1) return nullptr;
    return std::malloc(size);
}

// Takes over the raw block: it either becomes the tracked block or is freed here.
void* CompleteAlloc(void* raw, uint32_t size, const char* source, uint32_t line) {
    if (raw == nullptr) return nullptr;
    if (!SizeFits(size)) {  // the header's addition wrapped: the raw block is too small
        std::free(raw);
        return nullptr;
    }
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    void* block = Track(state, raw, size, source, line);
    if (freshFill >= 0) std::memset(block, freshFill, size);
    return block;
}

void* Allocate(uint32_t size, const char* source, uint32_t line) {
    // The sum may wrap for a huge size; CompleteAlloc detects that from size itself and gives the
    // raw block back.
    return CompleteAlloc(RawAlloc(size + sizeof(TrackedBlockHeader)), size, source, line);
}

void* CompleteRealloc(void* raw, void* oldBlock, uint32_t size, const char* source,
                      uint32_t line) {
    // Returns before the old block is looked up, so a failed reallocation leaves it live and
    // unchanged.
    if (raw == nullptr) return nullptr;
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    const auto old = state.live.find(oldBlock);
    const bool foreign = oldBlock != nullptr && old == state.live.end();
    if (foreign) ++state.foreignFrees;
    if (foreign || !SizeFits(size)) {
        std::free(raw);
        return nullptr;
    }
    // Inserting into a std::map leaves other iterators valid, so old can still be used below.
    void* block = Track(state, raw, size, source, line);
    if (oldBlock != nullptr) {
        // Shrinking 100 bytes to 40 copies 40; growing 40 to 100 also copies 40 and leaves the
        // other 60 as malloc gave them. The copy must come before Untrack frees the source.
        std::memcpy(block, oldBlock, std::min(size, old->second.block.size));
        Untrack(state, old);
    }
    return block;
}

void Release(void* block) {
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    const auto entry = state.live.find(block);
    // Null is never in the map, so it would count as foreign; Mem_FreeTracked returns early for
    // null before reaching this.
    if (entry == state.live.end()) {
        ++state.foreignFrees;
        return;
    }
    Untrack(state, entry);
}

void RefuseUntagged(void* /*block*/) {
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    ++state.foreignFrees;
}

void FillFresh(int byte) { freshFill = byte; }

}  // namespace Standin::Allocator
