// The animation operations of the mmd table beside the boxes: listing, finding and describing
// the game's animations, loading and releasing them for a mod, and the animation an entity
// plays. An id answers only through AnimRegistry::Resolve, which checks the list and the
// animation's name each time, so an address the game reuses never answers an old id.
#include <cstring>
#include <vector>

#include "core/game/GameRoutine.h"
#include "core/game/Signatures.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "graphics/mmd/AnimBoxes.h"
#include "graphics/mmd/AnimRecords.h"
#include "graphics/mmd/AnimRegistry.h"
#include "graphics/mmd/MmdSlots.h"
#include "graphics/mmd/ModelNames.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/ObjectAnim.h"

namespace {

// The row is found while compiling, so a name the table lacks stops the build instead of failing
// at a mod's call.
constexpr size_t kLoadOrFindAnimRow = SignatureTable::RowOf("LoadOrFindAnim");
static_assert(kLoadOrFindAnimRow < SignatureTable::kRowCount, "LoadOrFindAnim has a row");
// Bounds for text taken from a mod: kMaxPath for LoadAnim, kMaxName for animation and sequence
// names.
constexpr size_t kMaxPath = 4096;
constexpr size_t kMaxName = 256;

using LoadOrFindAnimRoutine = GameAnim*(__attribute__((cdecl))*)(const char* path);
using AnimReleaseRoutine = void(__attribute__((cdecl))*)(GameAnim* anim);
using SetSequenceRoutine = int(__attribute__((cdecl))*)(GameAnim* anim, const char* sequence,
                                                         AnimBlock* block, uint32_t* handed,
                                                         int32_t zero);

// One successful LoadAnim of a mod, released by the mod or at its unload.
std::vector<ModLoadEntry> g_loads;
// Null until UseEntities is called; until then BlockOf answers null and the three object calls
// return 0.
Animations::EntityLookup g_entityAt = nullptr;

GameAnim* ListHead() {
    // The address holds a pointer to the first node, so the word itself is checked before it is
    // read. An unreadable word and an empty list both come out as null.
    const auto* head =
        reinterpret_cast<GameAnim* const*>(HostModule::GameAddress(GameAnimAddresses::kAnimList));
    return Memory::IsCommitted(head, sizeof *head) ? *head : nullptr;
}

// Walks the list as AnimRegistry::IsLive does; visit answers true to stop. The nodes taken.
template <typename Visit>
int32_t Walk(Visit&& visit) {
    // The cap ends the walk even if the links form a ring, and a node that is unreadable or
    // untagged ends it before its next pointer is used.
    int32_t taken = 0;
    for (GameAnim* node = ListHead();
         node != nullptr && taken < static_cast<int32_t>(kMaxGameAnims) &&
         AnimRegistry::IsGameAnim(node);
         node = node->next) {
        // The count goes up before a stop takes effect, so the node that stopped the walk is
        // included: stopping at index 2 returns 3.
        if (visit(node, taken++)) break;
    }
    return taken;
}

// Usable serves only as a test here. The pointer returned is the animation's own name, not a copy,
// so it is good no longer than the animation is.
const char* ShownName(const GameAnim* anim) {
    return ModelNames::Usable(anim->name).empty() ? "" : anim->name;
}

// The address is a data word that holds the routine, not the routine's code. It is read again at
// each release, so the value the game has there at that moment is the one called.
AnimReleaseRoutine ReleaseRoutine() {
    const auto* word = reinterpret_cast<const AnimReleaseRoutine*>(
        HostModule::GameAddress(AnimAddresses::kAnimRelease));
    return Memory::IsCommitted(word, sizeof *word) ? *word : nullptr;
}

void ReleaseToGame(GameAnim* anim) {
    if (AnimReleaseRoutine release = ReleaseRoutine()) release(anim);
}

// A visitor that never stops makes Walk's return value the number of nodes.
int OXEL_CALL CountAnims(ModHandle* handle) {
    return Operation::Run("a mod's call of CountAnims", handle, 0, LastError::Clear, [&]() {
        return Walk([](GameAnim*, int32_t) { return false; });
    });
}

// The index is a position in the list at this moment, so it may name another animation after the
// game loads or frees one; the id returned is what a mod can keep. A negative index skips the
// walk, and one past the end finds nothing; both give 0.
uint32_t OXEL_CALL GetAnim(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetAnim", handle, 0u, LastError::Clear, [&]() {
        GameAnim* found = nullptr;
        if (index >= 0) {
            Walk([&](GameAnim* node, int32_t n) {
                if (n == index) found = node;
                return found != nullptr;
            });
        }
        return found == nullptr ? 0u : AnimRegistry::IdOf(found);
    });
}

uint32_t OXEL_CALL FindAnim(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of FindAnim", handle, 0u, LastError::Clear, [&]() {
        size_t length = 0;
        if (!Memory::IsCommittedText(name, kMaxName, length) || length == 0) return 0u;
        // Both sides go through Normalise, so the two spellings are compared in one form. Nodes
        // without a usable name are passed over, and the first match in list order wins.
        const std::string wanted = ModelNames::Normalise(std::string(name, length));
        GameAnim* found = nullptr;
        Walk([&](GameAnim* node, int32_t) {
            const std::string usable = ModelNames::Usable(node->name);
            if (!usable.empty() && ModelNames::Normalise(usable) == wanted) found = node;
            return found != nullptr;
        });
        return found == nullptr ? 0u : AnimRegistry::IdOf(found);
    });
}

int OXEL_CALL GetAnimInfo(ModHandle* handle, uint32_t id, AnimInfo* out) {
    return Operation::Run("a mod's call of GetAnimInfo", handle, 0, LastError::Clear, [&]() {
        const GameAnim* anim = AnimRegistry::Resolve(id);
        if (anim == nullptr) return 0;
        // The name in the answer points into the game's animation, as ShownName returns it.
        const AnimInfo info = {sizeof(AnimInfo), ShownName(anim), anim->sequenceCount,
                               anim->references};
        return SizedRecords::CopyOut(out, &info, sizeof info) == 0 ? 0 : 1;
    });
}

int OXEL_CALL GetAnimFrame(ModHandle* handle, uint32_t id, int index, AnimFrameInfo* out) {
    return Operation::Run("a mod's call of GetAnimFrame", handle, 0, LastError::Clear, [&]() {
        const GameAnim* anim = AnimRegistry::Resolve(id);
        if (anim == nullptr || index < 0 || index >= anim->sequenceCount) return 0;
        const auto* sequences = static_cast<const AnimSequence*>(anim->sequences);
        // Records lie end to end, 184 bytes each, so index 2 starts 368 bytes in. Only the record
        // asked for is checked, not the whole array.
        const AnimSequence* sequence = sequences == nullptr ? nullptr : sequences + index;
        if (sequence == nullptr || !Memory::IsCommitted(sequence, kAnimSequenceSize)) return 0;
        AnimFrameInfo info = {};
        info.size = sizeof info;
        // The game's own record and its text are handed out by address; the numbers below are
        // copies.
        info.sequence = sequence;
        info.text = sequence->text;
        info.value40 = sequence->value40;
        info.value48 = sequence->values[0];
        info.value4C = sequence->values[1];
        info.value50 = sequence->values[2];
        info.value54 = sequence->values[3];
        info.value58 = sequence->values[4];
        // Only the sign of value44 is reported: -0.5 gives 1, while 0 and above give 0.
        info.negative44 = sequence->value44 < 0.0f ? 1 : 0;
        return SizedRecords::CopyOut(out, &info, sizeof info) == 0 ? 0 : 1;
    });
}

uint32_t OXEL_CALL LoadAnim(ModHandle* handle, const char* path) {
    return Operation::Run("a mod's call of LoadAnim", handle, 0u, LastError::Clear, [&]() {
        size_t length = 0;
        const auto load = reinterpret_cast<LoadOrFindAnimRoutine>(
            Signatures::Resolved(kLoadOrFindAnimRow));
        if (load == nullptr || !Memory::IsCommittedText(path, kMaxPath, length) || length == 0) {
            return 0u;
        }
        // Entered at the game's own address, so a served animation answers through the hook.
        const uint32_t id = AnimRegistry::IdOf(load(path));
        // One entry per successful call, even for an animation already loaded: two loads of one
        // path by a mod can leave two entries with the same id, and each is owed its own release.
        // A result that is not a live animation gets id 0 and leaves no entry.
        if (id != 0) g_loads.push_back({handle, id});
        return id;
    });
}

int OXEL_CALL ReleaseAnim(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of ReleaseAnim", handle, 0, LastError::Clear, [&]() {
        GameAnim* anim = AnimRegistry::Resolve(id);
        // An id that no longer answers leaves its entry in the list; DropMod clears it later
        // without calling the game.
        if (anim == nullptr) return 0;
        for (auto entry = g_loads.begin(); entry != g_loads.end(); ++entry) {
            // A mod can give back only its own loads, one for each call. With two entries for an
            // id, two calls return 1 and the third returns 0.
            if (entry->owner != handle || entry->id != id) continue;
            // Erased before the game is called, so a release that reenters cannot find this entry
            // again. The iterator is dead from here on, hence the return instead of another turn
            // of the loop.
            g_loads.erase(entry);
            ReleaseToGame(anim);
            return 1;
        }
        return 0;
    });
}

// The entity's animation block, when the entity is there and readable whole.
AnimBlock* BlockOf(int room, int entity) {
    if (g_entityAt == nullptr) return nullptr;
    uint8_t* found = g_entityAt(room, entity);
    // The whole entity is checked, which covers the block at 0x4A0, so callers may read its fields
    // without a further check.
    if (found == nullptr || !Memory::IsCommitted(found, kEntitySize)) return nullptr;
    return reinterpret_cast<AnimBlock*>(found + kEntityAnimBlock);
}

int OXEL_CALL GetObjectAnim(ModHandle* handle, int room, int entity, ObjectAnimInfo* out) {
    return Operation::Run("a mod's call of GetObjectAnim", handle, 0, LastError::Clear, [&]() {
        const AnimBlock* block = BlockOf(room, entity);
        if (block == nullptr) return 0;
        const ObjectAnimInfo info = ObjectAnim::Describe(block);
        return SizedRecords::CopyOut(out, &info, sizeof info) == 0 ? 0 : 1;
    });
}

// Starts the named sequence (null: the animation's first) on the entity through the game.
int StartSequence(int room, int entity, const char* name) {
    AnimBlock* block = BlockOf(room, entity);
    const auto start = GameRoutineAt<SetSequenceRoutine>(AnimAddresses::kAnimSetSequence);
    if (block == nullptr || start == nullptr) return 0;
    auto* anim = static_cast<GameAnim*>(block->anim);
    if (!AnimRegistry::IsGameAnim(anim)) return 0;
    uint32_t handed[3];
    // The routine gets the three words through a pointer to this copy, apart from the block it is
    // also given.
    std::memcpy(handed, block->handed, sizeof handed);
    start(anim, name, block, handed, 0);
    // 1 means the game's routine was called; its own result is not passed on.
    return 1;
}

int OXEL_CALL SetObjectAnim(ModHandle* handle, int room, int entity, const char* sequence) {
    return Operation::Run("a mod's call of SetObjectAnim", handle, 0, LastError::Clear, [&]() {
        size_t length = 0;
        // An empty name is refused here because StartSequence takes null, not empty text, as the
        // request for the first sequence.
        if (!Memory::IsCommittedText(sequence, kMaxName, length) || length == 0) return 0;
        return StartSequence(room, entity, sequence);
    });
}

int OXEL_CALL ResetObjectAnim(ModHandle* handle, int room, int entity) {
    return Operation::Run("a mod's call of ResetObjectAnim", handle, 0, LastError::Clear,
                          [&]() { return StartSequence(room, entity, nullptr); });
}

}  // namespace

namespace Animations {

void UseEntities(EntityLookup lookup) { g_entityAt = lookup; }

void FillSlots(MmdInterface& table) {
    table.CountAnims = &CountAnims;
    table.GetAnim = &GetAnim;
    table.FindAnim = &FindAnim;
    table.GetAnimInfo = &GetAnimInfo;
    table.GetAnimFrame = &GetAnimFrame;
    table.LoadAnim = &LoadAnim;
    table.ReleaseAnim = &ReleaseAnim;
    table.GetObjectAnim = &GetObjectAnim;
    table.SetObjectAnim = &SetObjectAnim;
    table.ResetObjectAnim = &ResetObjectAnim;
    AnimBoxes::FillSlots(table);
}

void DropMod(ModHandle* handle) {
    // Boxes go first: their restore needs the animation still held by the game, and the releases
    // below may make the game free it.
    AnimBoxes::DropMod(handle);
    // Taken out before the game hears of them, so a release that reenters finds none.
    std::vector<uint32_t> released;
    for (auto entry = g_loads.begin(); entry != g_loads.end();) {
        if (entry->owner != handle) {
            ++entry;
            continue;
        }
        released.push_back(entry->id);
        // erase returns the entry after the removed one, so this branch must not advance the
        // iterator as well.
        entry = g_loads.erase(entry);
    }
    for (uint32_t id : released) {
        // Ids are resolved one at a time, just before each release, since an earlier release may
        // have freed the animation. If id 7 is listed twice and the first release frees it, the
        // second finds null and is skipped.
        if (GameAnim* anim = AnimRegistry::Resolve(id)) ReleaseToGame(anim);
    }
}

// Nothing is released to the game here; the loads are just dropped. The entity lookup stays set.
void Forget() {
    AnimBoxes::Forget();
    g_loads.clear();
}

}  // namespace Animations
