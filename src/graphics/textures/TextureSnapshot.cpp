// The snapshot of the game's texture list. The game releases textures without telling the
// loader, so a snapshot may hold an address the game has freed since; a hit therefore counts
// only while the record is still linked where the list says it is.
#include "TextureSnapshot.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/frame/GameMemoryCheck.h"
#include "GameTextureList.h"

namespace TextureSnapshot {

namespace {

// Lookups a snapshot serves before the list is walked again, even with the same head.
constexpr uint32_t kLookupsPerRebuild = 1000;

struct Snapshot {
    std::vector<const GameTexture*> sorted;
    const GameTexture* head = nullptr;
    uint32_t lookups = 0;
    bool valid = false;
};

Snapshot& State() {
    static Snapshot snapshot;
    return snapshot;
}

bool Contains(const Snapshot& snapshot, const GameTexture* texture) {
    return std::binary_search(snapshot.sorted.begin(), snapshot.sorted.end(), texture);
}

// A record of the last walk, read again: it was the game's then and the game unmaps none of its
// texture records within a frame, so it is checked once a frame, like its neighbour.
bool ListedRecordReadable(const GameTexture* texture) {
    return GameMemoryCheck::Readable(reinterpret_cast<uintptr_t>(texture), kGameTextureSize);
}

// Whether the record is still linked into the list: its previous record points back at it,
// or, for the first record, the manager's head does. Released records keep their stale
// links and their tag, but their neighbours no longer lead to them.
bool StillLinked(const GameTexture* texture) {
    if (!ListedRecordReadable(texture) || texture->tag != kGameTextureTag) return false;
    const GameTexture* previous = texture->previous;
    if (previous == nullptr) return GameTextureList::Head() == texture;
    return ListedRecordReadable(previous) && previous->next == texture;
}

}  // namespace

void Rebuild() {
    Snapshot& snapshot = State();
    snapshot.sorted.clear();
    GameTextureList::Walk([&](GameTexture* texture, size_t) {
        snapshot.sorted.push_back(texture);
        return true;
    });
    std::sort(snapshot.sorted.begin(), snapshot.sorted.end());
    snapshot.head = GameTextureList::Head();
    snapshot.lookups = 0;
    snapshot.valid = true;
}

GameTexture* Resolve(const void* address) {
    auto* texture = static_cast<GameTexture*>(const_cast<void*>(address));
    Snapshot& snapshot = State();
    bool fresh = false;
    if (!snapshot.valid || snapshot.head != GameTextureList::Head() ||
        ++snapshot.lookups > kLookupsPerRebuild) {
        Rebuild();
        fresh = true;
    }
    // Only an address of the snapshot is read before the list is walked again; a miss reads the
    // mod's address whole first, so a foreign one costs no walk.
    if (Contains(snapshot, texture)) {
        if (fresh || StillLinked(texture)) return texture;
    } else if (fresh || !GameTextureList::IsTextureRecord(address)) {
        return nullptr;
    }
    Rebuild();
    return Contains(snapshot, texture) ? texture : nullptr;
}

bool InListNow(const GameTexture* texture) {
    Rebuild();
    return texture != nullptr && Contains(State(), texture);
}

void Clear() {
    Snapshot& snapshot = State();
    snapshot.sorted.clear();
    snapshot.sorted.shrink_to_fit();
    snapshot.head = nullptr;
    snapshot.lookups = 0;
    snapshot.valid = false;
}

}  // namespace TextureSnapshot
