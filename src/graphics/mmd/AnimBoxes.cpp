// Box backups are kept once per (animation, set, frame), owned by the first mod that changed
// that box; frame arrays and sets made for a mod once per (animation, set). Both name their
// animation by id as well as by pointer, so nothing is written into an animation the game
// freed, nor into another the game put at the same address.
#include "graphics/mmd/AnimBoxes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/game/GameFunctions.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "graphics/mmd/AnimRecords.h"
#include "graphics/mmd/AnimRegistry.h"
#include "graphics/mmd/ModelNames.h"

namespace {

struct BoxBackup {
    ModHandle* owner;
    uint32_t anim;
    GameAnim* pointer;
    int32_t which;
    AnimBoxSet* set;
    int32_t frame;         // -1: the set's default box
    uint8_t ownBox;        // the frame's flag byte before the change
    AnimBoxRecord record;  // the seven words before the change
};

struct ArrayRecord {
    ModHandle* owner;
    uint32_t anim;
    GameAnim* pointer;
    int32_t which;
    bool setMade;               // the loader made the set itself
    AnimBoxSet* set;
    AnimBoxFrame* loaderArray;  // null until the loader grew the set
    AnimBoxFrame* oldArray;
    int32_t oldCount;
};

std::vector<BoxBackup> g_backups;
std::vector<ArrayRecord> g_arrays;

// "which" 1 is $anim_bbox_entity, any other value $anim_bbox.
int32_t SetIndex(int which) { return which == OXEL_ANIM_BOX_ENTITY ? 1 : 0; }
const char* BlockName(int32_t set) { return set == 1 ? "$anim_bbox_entity" : "$anim_bbox"; }

AnimBoxSet*& SetSlot(GameAnim* anim, int32_t set) {
    return reinterpret_cast<AnimBoxSet*&>(set == 1 ? anim->entityBoxes : anim->boxes);
}

AnimBoxSet* ReadableSet(GameAnim* anim, int32_t set) {
    AnimBoxSet* found = SetSlot(anim, set);
    return Memory::IsCommitted(found, kAnimBoxSetSize) ? found : nullptr;
}

// The frame of the set, when it is within a readable array.
AnimBoxFrame* FrameOf(const AnimBoxSet& set, int32_t frame) {
    if (frame < 0 || frame >= set.frameCount || set.frames == nullptr ||
        !Memory::IsCommittedArray(set.frames, set.frameCount, kAnimBoxFrameSize)) {
        return nullptr;
    }
    return set.frames + frame;
}

std::string NameOf(const GameAnim* anim) { return ModelNames::Usable(anim->name); }

struct Messages {
    const char* noSet;
    const char* noFrame;
    bool countShown;
};
constexpr Messages kGetMessages = {"'%s' declares no %s block", "'%s' has no frame %d; it has %d",
                                   true};
constexpr Messages kSetMessages = {"'%s' declares no %s block, so there is nothing to write over",
                                   "'%s' has no frame %d", false};

// The box a call names; frame null for the set's default box.
struct Located {
    GameAnim* anim = nullptr;
    AnimBoxSet* set = nullptr;
    AnimBoxFrame* frame = nullptr;
};

bool Locate(ModHandle* handle, uint32_t id, int32_t set, int32_t frame,
            const Messages& messages, Located& out) {
    out.anim = AnimRegistry::Resolve(id);
    if (out.anim == nullptr) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "animation %u is not one this loader is holding",
                      id);
        return false;
    }
    out.set = ReadableSet(out.anim, set);
    if (out.set == nullptr) {
        ModError::Set(handle, OXEL_ERROR_NO_BLOCK_OR_MESH, messages.noSet,
                      NameOf(out.anim).c_str(), BlockName(set));
        return false;
    }
    if (frame < 0) return true;
    out.frame = FrameOf(*out.set, frame);
    if (out.frame != nullptr) return true;
    const std::string name = NameOf(out.anim);
    if (messages.countShown) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, messages.noFrame, name.c_str(), frame,
                      out.set->frameCount);
    } else {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, messages.noFrame, name.c_str(), frame);
    }
    return false;
}

int OXEL_CALL GetAnimBox(ModHandle* handle, uint32_t id, int which, int frame, AnimBox* out) {
    return Operation::Run("a mod's call of GetAnimBox", handle, 0, LastError::Clear, [&]() -> int {
        Located at;
        if (!Locate(handle, id, SetIndex(which), frame, kGetMessages, at)) return 0;
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetAnimBox was given nowhere to put the box");
        }
        const AnimBoxRecord& shown =
            at.frame != nullptr && at.frame->ownBox != 0 ? at.frame->box : at.set->defaultBox;
        AnimBox box = {sizeof(AnimBox), {}};
        std::memcpy(box.values, shown.values, sizeof box.values);
        return SizedRecords::CopyOut(out, &box, sizeof box) == 0 ? 0 : 1;
    });
}

BoxBackup* BackupOf(uint32_t id, int32_t set, int32_t frame) {
    for (BoxBackup& backup : g_backups) {
        if (backup.anim == id && backup.which == set && backup.frame == frame) return &backup;
    }
    return nullptr;
}

int OXEL_CALL SetAnimBox(ModHandle* handle, uint32_t id, int which, int frame,
                         const AnimBox* box) {
    return Operation::Run("a mod's call of SetAnimBox", handle, 0, LastError::Clear, [&]() -> int {
        const int32_t set = SetIndex(which);
        Located at;
        if (!Locate(handle, id, set, frame, kSetMessages, at)) return 0;
        if (!Memory::IsCommitted(box, sizeof(AnimBox)) || box->size < sizeof(AnimBox)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetAnimBox was given no box to write");
        }
        const int32_t key = frame < 0 ? -1 : frame;
        if (BackupOf(id, set, key) == nullptr) {
            BoxBackup backup = {handle, id, at.anim, set, at.set, key, 0, at.set->defaultBox};
            if (at.frame != nullptr) {
                backup.ownBox = at.frame->ownBox;
                backup.record = at.frame->box;
            }
            g_backups.push_back(backup);
        }
        AnimBoxRecord* target = &at.set->defaultBox;
        if (at.frame != nullptr) {
            // A frame that showed the default box starts from it.
            if (at.frame->ownBox == 0) {
                at.frame->box = at.set->defaultBox;
                at.frame->ownBox = 1;
            }
            target = &at.frame->box;
        }
        std::memcpy(target->values, box->values, sizeof target->values);
        return 1;
    });
}

int OXEL_CALL CountAnimBoxFrames(ModHandle* handle, uint32_t id, int which) {
    return Operation::Run("a mod's call of CountAnimBoxFrames", handle, 0, LastError::Clear,
                          [&]() -> int {
        GameAnim* anim = AnimRegistry::Resolve(id);
        const AnimBoxSet* set = anim == nullptr ? nullptr : ReadableSet(anim, SetIndex(which));
        return set == nullptr ? 0 : set->frameCount;
    });
}

ArrayRecord& ArrayRecordOf(ModHandle* handle, uint32_t id, GameAnim* anim, int32_t set) {
    for (ArrayRecord& record : g_arrays) {
        if (record.anim == id && record.which == set) return record;
    }
    g_arrays.push_back({handle, id, anim, set, false, nullptr, nullptr, nullptr, 0});
    return g_arrays.back();
}

int OXEL_CALL SizeAnimBox(ModHandle* handle, uint32_t id, int which, int count) {
    return Operation::Run("a mod's call of SizeAnimBox", handle, 0, LastError::Clear, [&]() -> int {
        GameAnim* anim = AnimRegistry::Resolve(id);
        if (anim == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "animation %u is not one this loader is holding", id);
        }
        if (count < 0 || count > kMaxAnimBoxFrames) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "%d is not a sane number of frames", count);
        }
        const int32_t which32 = SetIndex(which);
        AnimBoxSet* set = ReadableSet(anim, which32);
        if (set == nullptr) {
            set = static_cast<AnimBoxSet*>(
                GameFunctions::Alloc(kAnimBoxSetSize, kAnimBoxSource, kAnimBoxSetLine));
            if (set == nullptr) {
                return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                     "the game would not give room for a box set");
            }
            std::memset(set, 0, kAnimBoxSetSize);
            ArrayRecord& record = ArrayRecordOf(handle, id, anim, which32);
            record.setMade = true;
            record.set = set;
            SetSlot(anim, which32) = set;
        }
        if (set->frameCount >= count) return 1;
        const size_t bytes = static_cast<size_t>(count) * kAnimBoxFrameSize;
        auto* frames = static_cast<AnimBoxFrame*>(GameFunctions::Alloc(
            static_cast<uint32_t>(bytes), kAnimBoxSource, kAnimBoxFramesLine));
        if (frames == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "the game would not give room for %d frame(s)", count);
        }
        std::memset(frames, 0, bytes);
        if (set->frames != nullptr && set->frameCount > 0 &&
            Memory::IsCommittedArray(set->frames, set->frameCount, kAnimBoxFrameSize)) {
            std::memcpy(frames, set->frames,
                        static_cast<size_t>(set->frameCount) * kAnimBoxFrameSize);
        }
        ArrayRecord& record = ArrayRecordOf(handle, id, anim, which32);
        if (record.loaderArray != nullptr && set->frames == record.loaderArray) {
            GameFunctions::Free(record.loaderArray);
        } else {
            // The game's array, or one the game put in place of the loader's since.
            record.oldArray = set->frames;
            record.oldCount = set->frameCount;
        }
        record.set = set;
        record.loaderArray = frames;
        set->frames = frames;
        set->frameCount = count;
        return 1;
    });
}

// The animation the record names, when the game still holds that very animation.
GameAnim* StillHeld(uint32_t id, GameAnim* pointer) {
    GameAnim* anim = AnimRegistry::Resolve(id);
    return anim == pointer ? anim : nullptr;
}

void RestoreBox(const BoxBackup& backup) {
    GameAnim* anim = StillHeld(backup.anim, backup.pointer);
    AnimBoxSet* set = anim == nullptr ? nullptr : ReadableSet(anim, backup.which);
    if (set == nullptr || set != backup.set) return;
    if (backup.frame < 0) {
        set->defaultBox = backup.record;
        return;
    }
    if (AnimBoxFrame* frame = FrameOf(*set, backup.frame)) {
        frame->box = backup.record;
        frame->ownBox = backup.ownBox;
    }
    // A box changed before its set was grown was changed in the game's own array, which waits
    // aside until the grown one goes: it is put back there too.
    for (const ArrayRecord& record : g_arrays) {
        if (record.anim != backup.anim || record.which != backup.which || record.set != set ||
            record.oldArray == nullptr || record.oldArray == set->frames ||
            backup.frame >= record.oldCount ||
            !Memory::IsCommittedArray(record.oldArray, record.oldCount, kAnimBoxFrameSize)) {
            continue;
        }
        record.oldArray[backup.frame].box = backup.record;
        record.oldArray[backup.frame].ownBox = backup.ownBox;
    }
}

void RestoreArray(const ArrayRecord& record) {
    GameAnim* anim = StillHeld(record.anim, record.pointer);
    AnimBoxSet* set = anim == nullptr ? nullptr : ReadableSet(anim, record.which);
    // Only an array the set still points at is the loader's to free: after the game freed the
    // animation, its arrays went with it. The set too must be the one grown, since the game
    // may load an animation of the same name into the same record.
    if (set != nullptr && set == record.set && record.loaderArray != nullptr &&
        set->frames == record.loaderArray) {
        set->frames = record.oldArray;
        set->frameCount = record.oldCount;
        GameFunctions::Free(record.loaderArray);
    }
    if (record.setMade && anim != nullptr && SetSlot(anim, record.which) == record.set) {
        SetSlot(anim, record.which) = nullptr;
        GameFunctions::Free(record.set);
    }
}

template <typename Record, typename Undo>
void DropOwned(std::vector<Record>& records, ModHandle* handle, Undo&& undo) {
    std::vector<Record> owned;
    auto kept = std::stable_partition(records.begin(), records.end(),
                                      [handle](const Record& r) { return r.owner != handle; });
    owned.assign(kept, records.end());
    records.erase(kept, records.end());
    for (const Record& record : owned) undo(record);
}

}  // namespace

namespace AnimBoxes {

void FillSlots(MmdInterface& table) {
    table.GetAnimBox = &GetAnimBox;
    table.SetAnimBox = &SetAnimBox;
    table.CountAnimBoxFrames = &CountAnimBoxFrames;
    table.SizeAnimBox = &SizeAnimBox;
}

void DropMod(ModHandle* handle) {
    DropOwned(g_backups, handle, &RestoreBox);
    DropOwned(g_arrays, handle, &RestoreArray);
}

void Forget() {
    g_backups.clear();
    g_arrays.clear();
}

}  // namespace AnimBoxes
