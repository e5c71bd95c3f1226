// The sorted snapshot of the game's model list.
#include "graphics/mmd/ModelListSnapshot.h"

#include <algorithm>

#include <array>

#include "core/memory/CommittedMemory.h"

namespace {

constexpr uintptr_t kPageBits = 12;

// Pages found committed during one walk. Memory is committed a page at a time and nothing is
// freed while the walk runs (it is on the game thread), so a node lying on known pages needs
// no query of its own: most of a list's nodes share their pages with others.
class KnownPages {
public:
    bool Readable(const GameModel* node) {
        const auto first = reinterpret_cast<uintptr_t>(node) >> kPageBits;
        const auto last = (reinterpret_cast<uintptr_t>(node) + kGameModelSize - 1) >> kPageBits;
        if (Known(first) && Known(last)) return true;
        if (!Memory::IsCommitted(node, kGameModelSize)) return false;
        Note(first);
        Note(last);
        return true;
    }

private:
    static constexpr size_t kSlots = 4096;
    // Page number + 1 in slot page % kSlots; 0 is empty.
    std::array<uintptr_t, kSlots> slots_{};
    bool Known(uintptr_t page) const { return slots_[page % kSlots] == page + 1; }
    void Note(uintptr_t page) { slots_[page % kSlots] = page + 1; }
};

}  // namespace

void ModelListSnapshot::Rebuild(const GameModel* head, uint32_t atGeneration) {
    models.clear();
    KnownPages pages;
    const GameModel* node = head;
    while (node != nullptr && models.size() < kMaxGameModels && pages.Readable(node) &&
           node->tag == kGameModelTag) {
        models.push_back(node);
        node = node->next;
    }
    std::sort(models.begin(), models.end());
    generation = atGeneration;
    valid = true;
}

bool ModelListSnapshot::Contains(const GameModel* model) const {
    return std::binary_search(models.begin(), models.end(), model);
}
