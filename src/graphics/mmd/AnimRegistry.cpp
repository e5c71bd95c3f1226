// Animation ids. The game's animation release is not heard, so an entry cannot learn that its
// animation went; the name it had when the id was made is what tells a reused address apart.
#include "graphics/mmd/AnimRegistry.h"

#include <vector>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/ModelNames.h"
#include "graphics/mmd/ModelRegistry.h"

namespace {

struct AnimEntry {
    uint32_t id;
    GameAnim* anim;
    std::string name;  // the usable name when the id was made
};

std::vector<AnimEntry>& Entries() {
    static std::vector<AnimEntry> entries;
    return entries;
}

const GameAnim* ListHead() {
    const auto* head = reinterpret_cast<GameAnim* const*>(
        HostModule::GameAddress(GameAnimAddresses::kAnimList));
    return Memory::IsCommitted(head, sizeof *head) ? *head : nullptr;
}

// Still the animation the entry was made for: in the list, and under the same name.
bool Answers(const AnimEntry& entry) {
    return AnimRegistry::IsLive(entry.anim) && ModelNames::Usable(entry.anim->name) == entry.name;
}

}  // namespace

namespace AnimRegistry {

bool IsGameAnim(const GameAnim* anim) {
    return Memory::IsCommitted(anim, kGameAnimSize) && anim->tag == kGameAnimTag;
}

bool IsLive(const GameAnim* anim) {
    if (anim == nullptr) return false;
    const GameAnim* node = ListHead();
    for (size_t taken = 0; node != nullptr && taken < kMaxGameAnims && IsGameAnim(node);
         ++taken) {
        if (node == anim) return true;
        node = node->next;
    }
    return false;
}

uint32_t IdOf(GameAnim* anim) {
    if (!IsGameAnim(anim) || !IsLive(anim)) return 0;
    const std::string name = ModelNames::Usable(anim->name);
    for (const AnimEntry& entry : Entries()) {
        if (entry.anim == anim && entry.name == name) return entry.id;
    }
    // An entry whose address the game gave to another animation keeps its id dead.
    Entries().push_back(AnimEntry{ModelRegistry::TakeId(), anim, name});
    return Entries().back().id;
}

GameAnim* Resolve(uint32_t id) {
    for (const AnimEntry& entry : Entries()) {
        if (entry.id == id) return Answers(entry) ? entry.anim : nullptr;
    }
    return nullptr;
}

void Clear() { Entries().clear(); }

}  // namespace AnimRegistry
