// The animation records and what the game's routines do with them. The routines' machine code
// (AnimRoutines.cpp) hands their work to the functions here.
#include "GameAnims.h"

#include <cstdio>
#include <cstring>

#include "AnimCalls.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"

namespace Standin {

namespace {

// This source name and the line numbers beside it go to Allocator::Allocate with each request, so
// sequence arrays, box sets and box frames are booked under separate origins.
constexpr const char* kAnimSource = "Anim";
constexpr uint32_t kSequencesLine = 40;
constexpr const char* kBoxSource = "AnimBox";
constexpr uint32_t kBoxSetLine = 12;
constexpr uint32_t kBoxFramesLine = 26;

// A set may be present with no frames: it then carries just its default box. That differs from
// present being false, where the record's set address stays 0.
struct BoxSetFile {
    bool present;
    int32_t frames;
    uint32_t ownBoxes;  // bit n: frame n has a box of its own
};

// The order of the sequence names matters: a name's position becomes its index, from which Load
// derives speed, direction and start frame.
struct AnimFile {
    const char* name;
    std::vector<const char*> sequences;
    BoxSetFile boxes;
    BoxSetFile entityBoxes;
};

// The entries differ on purpose in their box sets: walker has own boxes on frames 1 and 3
// (0b1010), door has frames without any and an entity set with no frames, and bare has no set at
// all.
const std::vector<AnimFile>& Files() {
    static const std::vector<AnimFile> files = {
        {"anims/walker.anm", {"idle", "walk", "run"}, {true, 4, 0b1010}, {false, 0, 0}},
        {"anims/door.anm", {"shut", "open"}, {true, 2, 0}, {true, 0, 0}},
        {"anims/bare.anm", {"still"}, {false, 0, 0}, {false, 0, 0}},
    };
    return files;
}

// Set by SetUp and kept as a bare pointer, so SetUp must run before Pool or Head is used and the
// image must outlive their use.
const GameImage* g_image = nullptr;

// Records hold addresses as 32-bit numbers, whatever the build's pointer size; 0 comes back as
// null, which FreeSet and SetOf rely on.
template <typename T>
T* Pointer(uint32_t address) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

// Keeps the low 32 bits, so the way back through Pointer works only for memory below 4 GB.
template <typename T>
uint32_t AddressOf(const T* record) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

// The slot is not checked here; callers stay within 0 to kPoolSize - 1.
GameAnimRecord* Pool(int32_t slot) {
    return g_image->At<GameAnimRecord>(kAnimPoolAddress) + slot;
}

// Returns the place that holds the first record's address, not the address itself, so list code
// can treat the head and a record's next field alike.
uint32_t* Head() { return g_image->At<uint32_t>(kAnimListAddress); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The game compares animation paths with slashes either way and in any case.
bool SamePath(const char* a, const char* b) {
    // Both characters are brought to one form before comparing, so "Anims\Walker.ANM" matches
    // "anims/walker.anm".
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char x = *a == '\\' ? '/' : Lower(*a);
        const char y = *b == '\\' ? '/' : Lower(*b);
        if (x != y) return false;
    }
    // The loop ends with the shorter path; they are equal only if both ended there, so a path
    // never matches one it is merely the beginning of.
    return *a == *b;
}

// A box set as the file describes it: each box a little apart from the others.
uint32_t MakeSet(const BoxSetFile& file, float base) {
    if (!file.present) return 0;
    auto* set = static_cast<AnimBoxSetRecord*>(Allocator::Allocate(sizeof(AnimBoxSetRecord),
                                                                   kBoxSource, kBoxSetLine));
    if (set == nullptr) return 0;
    std::memset(set, 0, sizeof *set);
    // For walker the base is 2.0, giving a default box from -2 to 2 on both sides and 4 high.
    set->defaultBox = {0x00B0, {-base, -base, 0.0f, base, base, 2.0f * base}};
    set->frameCount = file.frames;
    // With no frames the address stays 0 from the memset above, and no empty array is allocated.
    if (file.frames > 0) {
        auto* frames = static_cast<AnimBoxFrameRecord*>(Allocator::Allocate(
            static_cast<uint32_t>(file.frames) * sizeof(AnimBoxFrameRecord), kBoxSource,
            kBoxFramesLine));
        std::memset(frames, 0, static_cast<size_t>(file.frames) * sizeof(AnimBoxFrameRecord));
        for (int32_t n = 0; n < file.frames; ++n) {
            // Frames whose bit is clear stay all zero, ownBox included. For walker, frame 1 gets
            // size 2.0 + 0.25 * 2 = 2.5 and frame 3 gets 3.0.
            if ((file.ownBoxes >> n & 1) == 0) continue;
            const float size = base + 0.25f * static_cast<float>(n + 1);
            frames[n].ownBox = 1;
            frames[n].box = {0x00F0u + static_cast<uint32_t>(n), {-size, -size, 0.0f, size, size, size}};
        }
        set->frames = AddressOf(frames);
    }
    return AddressOf(set);
}

// The frames go first because their address is stored in the set. An address of 0, meaning no set,
// is accepted.
void FreeSet(uint32_t address) {
    auto* set = Pointer<AnimBoxSetRecord>(address);
    if (set == nullptr) return;
    if (set->frames != 0) Allocator::Release(Pointer<void>(set->frames));
    Allocator::Release(set);
}

// Builds a record in the first pool slot without the live tag and links it at the list's end; null
// when every slot is taken.
GameAnimRecord* Load(const AnimFile& file) {
    GameAnimRecord* anim = nullptr;
    for (int32_t slot = 0; slot < GameAnims::kPoolSize && anim == nullptr; ++slot) {
        if (Pool(slot)->tag != GameAnims::kAnimTag) anim = Pool(slot);
    }
    if (anim == nullptr) return nullptr;
    // A slot used before still holds its old bytes, next included. Clearing them makes the new
    // record a proper end of the list.
    std::memset(anim, 0, sizeof *anim);
    anim->tag = GameAnims::kAnimTag;
    std::snprintf(anim->name, sizeof anim->name, "%s", file.name);
    const auto count = static_cast<int32_t>(file.sequences.size());
    auto* sequences = static_cast<AnimSequenceRecord*>(Allocator::Allocate(
        static_cast<uint32_t>(count) * sizeof(AnimSequenceRecord), kAnimSource, kSequencesLine));
    std::memset(sequences, 0, static_cast<size_t>(count) * sizeof(AnimSequenceRecord));
    for (int32_t n = 0; n < count; ++n) {
        AnimSequenceRecord& sequence = sequences[n];
        // Each sequence gets values of its own so a mix-up shows: walker's "run", index 2, has
        // speed 12, direction 1 and start frame 16.
        sequence.speed = 10.0f + static_cast<float>(n);
        sequence.direction = n % 2 == 0 ? 1.0f : -1.0f;
        sequence.values[0] = n * 8;
        sequence.values[1] = 8;
        sequence.values[2] = n;
        sequence.values[3] = n == 0 ? -1 : 1;
        sequence.values[4] = 0x10 * n;
        std::snprintf(sequence.name, sizeof sequence.name, "%s", file.sequences[n]);
    }
    anim->sequences = AddressOf(sequences);
    anim->sequenceCount = count;
    // The size follows from the path's length, so it is the same on each load: 16 characters give
    // 2.0, 14 give 1.75. The entity set is built 1.0 larger to tell the two apart.
    const float base = static_cast<float>(std::strlen(file.name)) / 8.0f;
    anim->boxes = MakeSet(file.boxes, base);
    anim->entityBoxes = MakeSet(file.entityBoxes, base + 1.0f);
    // This is the loading caller's reference. The routine's machine code raises the count only on
    // a find, so a first load must start at 1.
    anim->references = 1;
    // The game puts a new animation at the end of its list.
    uint32_t* link = Head();
    while (*link != 0) link = &Pointer<GameAnimRecord>(*link)->next;
    *link = AddressOf(anim);
    return anim;
}

}  // namespace

namespace AnimCalls {

// Empty, but the signature bytes call it. Being cdecl, it leaves its three arguments for the ADD
// ESP,0C that follows.
__attribute__((cdecl, force_align_arg_pointer)) void NoteLoad(int32_t, const char*, const char*) {}

// Leaves the reference count alone; the machine code raises it after a find. A null answer sends
// the routine on to LoadNew.
__attribute__((thiscall, force_align_arg_pointer)) GameAnimRecord* Find(uint32_t* head,
                                                                       const char* path) {
    if (path == nullptr) return nullptr;
    int32_t walked = 0;
    // The step limit ends the walk even if the links form a loop.
    for (uint32_t at = *head; at != 0 && walked < 16384; ++walked) {
        GameAnimRecord* anim = Pointer<GameAnimRecord>(at);
        if (SamePath(anim->name, path)) return anim;
        at = anim->next;
    }
    return nullptr;
}

// The file's contents come from the table in Files, not from disk. The record takes the table's
// spelling of the path, not the caller's. Null means an unknown path or a full pool.
__attribute__((cdecl, force_align_arg_pointer)) GameAnimRecord* LoadNew(const char* path) {
    if (path == nullptr) return nullptr;
    for (const AnimFile& file : Files()) {
        if (SamePath(file.name, path)) return Load(file);
    }
    return nullptr;
}

__attribute__((cdecl, force_align_arg_pointer)) void Release(GameAnimRecord* anim) {
    // The decrement stands last so that it touches only a live record; one already freed has lost
    // its tag and is ignored. A count of 2 drops to 1 and returns here, a count of 1 goes on to be
    // freed.
    if (anim == nullptr || anim->tag != GameAnims::kAnimTag || --anim->references > 0) return;
    uint32_t* link = Head();
    while (*link != 0 && *link != AddressOf(anim)) link = &Pointer<GameAnimRecord>(*link)->next;
    // The link is the head or some record's next, so the first record needs no special case. If
    // the record was not in the list, the walk ended on 0 and nothing is unlinked.
    if (*link == AddressOf(anim)) *link = anim->next;
    Allocator::Release(Pointer<void>(anim->sequences));
    FreeSet(anim->boxes);
    FreeSet(anim->entityBoxes);
    // The record's bytes stay as the game leaves them; only its tag goes.
    anim->tag = 0;
}

// Starts a sequence in an entity's block and answers 1. All refusals come before the first write,
// so on 0 the block is unchanged.
__attribute__((cdecl, force_align_arg_pointer)) int32_t SetSequence(GameAnimRecord* anim,
                                                                    const char* name,
                                                                    EntityAnimBlock* block,
                                                                    const uint32_t* handed,
                                                                    int32_t) {
    if (anim == nullptr || anim->tag != GameAnims::kAnimTag || block == nullptr ||
        anim->sequenceCount <= 0) {
        return 0;
    }
    auto* sequences = Pointer<AnimSequenceRecord>(anim->sequences);
    int32_t index = 0;
    // No name means the first sequence. Names are compared exactly, case included, unlike paths,
    // and the first match wins.
    if (name != nullptr) {
        index = -1;
        for (int32_t n = 0; n < anim->sequenceCount && index < 0; ++n) {
            if (std::strcmp(sequences[n].name, name) == 0) index = n;
        }
        if (index < 0) return 0;
    }
    const AnimSequenceRecord& sequence = sequences[index];
    block->anim = AddressOf(anim);
    block->sequence = AddressOf(&sequence);
    std::memcpy(block->handed, handed, sizeof block->handed);
    block->time = 0.0f;
    // Walker's "walk", index 1, starts at frame 8 with loops 1 and speed 11.
    block->frame = sequence.values[0];
    block->sequenceIndex = index;
    block->loops = sequence.values[3];
    block->speed = sequence.speed;
    // Clears both bits before setting one, so they are never set together; other flags survive.
    // Even indexes get 0x4 and odd ones 0x8, matching the sign of the sequence's direction.
    block->flags = (block->flags & ~0xCu) | (index % 2 == 0 ? 0x4u : 0x8u);
    return 1;
}

}  // namespace AnimCalls

namespace GameAnims {

const std::vector<std::string>& OwnFiles() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const AnimFile& file : Files()) all.emplace_back(file.name);
        return all;
    }();
    return names;
}

// The image pointer comes first because Pool and Head read through it. Sets and sequences of
// earlier records are not given back here; that is FreeAll's work.
void SetUp(const GameImage& image) {
    g_image = &image;
    std::memset(Pool(0), 0, sizeof(GameAnimRecord) * kPoolSize);
    *Head() = 0;
    *image.At<uint32_t>(kAnimReleasePointerAddress) =
        static_cast<uint32_t>(image.Address(kAnimReleaseAddress));
}

// Calls the routine at its address in the image, so the signature bytes, or whatever has been
// placed over them, really run. Each successful call takes one reference.
GameAnimRecord* LoadOrFind(const GameImage& image, const char* path) {
    using Routine = GameAnimRecord*(__attribute__((cdecl))*)(const char*);
    return reinterpret_cast<Routine>(image.Address(kLoadOrFindAnimAddress))(path);
}

// Goes through the pointer stored in the image, read anew on each call, so a replaced pointer
// takes effect at once.
void Release(const GameImage& image, GameAnimRecord* anim) {
    using Routine = void(__attribute__((cdecl))*)(GameAnimRecord*);
    reinterpret_cast<Routine>(*image.At<uint32_t>(kAnimReleasePointerAddress))(anim);
}

// The block lies inside the entity, counted in bytes from its start; nothing is allocated.
EntityAnimBlock* BlockOf(GameEntity* entity) {
    return reinterpret_cast<EntityAnimBlock*>(reinterpret_cast<uint8_t*>(entity) +
                                              kEntityBlockOffset);
}

bool SetSequence(const GameImage& image, GameAnimRecord* anim, const char* sequence,
                 GameEntity* entity) {
    using Routine = int32_t(__attribute__((cdecl))*)(GameAnimRecord*, const char*,
                                                      EntityAnimBlock*, const uint32_t*, int32_t);
    EntityAnimBlock* block = BlockOf(entity);
    uint32_t handed[3];
    // The block's own three values are handed back to it. The copy keeps the routine's memcpy from
    // having the same memory as source and target.
    std::memcpy(handed, block->handed, sizeof handed);
    return reinterpret_cast<Routine>(image.Address(kAnimSetSequenceAddress))(anim, sequence, block,
                                                                             handed, 0) != 0;
}

// Plays the animation's first sequence, since no name is passed. The reference taken by the load
// stays held.
bool Dress(const GameImage& image, GameEntity* entity, const char* path) {
    GameAnimRecord* anim = LoadOrFind(image, path);
    return anim != nullptr && SetSequence(image, anim, nullptr, entity);
}

// Frees everything whatever the reference counts say. Clearing the pool also removes the tags, so
// a later Release of one of these records does nothing.
void FreeAll(const GameImage& image) {
    for (GameAnimRecord* anim : List(image)) {
        Allocator::Release(Pointer<void>(anim->sequences));
        FreeSet(anim->boxes);
        FreeSet(anim->entityBoxes);
    }
    std::memset(image.At<GameAnimRecord>(kAnimPoolAddress), 0, sizeof(GameAnimRecord) * kPoolSize);
    *image.At<uint32_t>(kAnimListAddress) = 0;
}

// Gives the records in load order, as Load appends; the size limit ends the walk on looping links.
std::vector<GameAnimRecord*> List(const GameImage& image) {
    std::vector<GameAnimRecord*> anims;
    for (uint32_t at = *image.At<uint32_t>(kAnimListAddress); at != 0 && anims.size() < 16384;
         at = Pointer<GameAnimRecord>(at)->next) {
        anims.push_back(Pointer<GameAnimRecord>(at));
    }
    return anims;
}

// Only 1 selects the entity set, any other number the plain one. Null when the animation has no
// such set.
AnimBoxSetRecord* SetOf(const GameAnimRecord* anim, int which) {
    return Pointer<AnimBoxSetRecord>(which == 1 ? anim->entityBoxes : anim->boxes);
}

// Copies the box bytes, two pieces per animation, so later writes to the sets can be seen against
// them. A missing set still yields a piece, empty and marked in its name, which keeps positions
// aligned.
Snapshot Take(const GameImage& image) {
    Snapshot snapshot;
    for (GameAnimRecord* anim : List(image)) {
        for (int which : {0, 1}) {
            const AnimBoxSetRecord* set = SetOf(anim, which);
            std::vector<uint8_t> bytes;
            if (set != nullptr) {
                const auto* box = reinterpret_cast<const uint8_t*>(&set->defaultBox);
                bytes.assign(box, box + sizeof set->defaultBox);
                const auto* frames = Pointer<const uint8_t>(set->frames);
                // A set without frames contributes its default box alone.
                if (frames != nullptr && set->frameCount > 0) {
                    bytes.insert(bytes.end(), frames,
                                 frames + set->frameCount * sizeof(AnimBoxFrameRecord));
                }
            }
            snapshot.pieces.emplace_back(
                std::string(anim->name) + (which == 1 ? " $anim_bbox_entity" : " $anim_bbox") +
                    (set == nullptr ? " (none)" : ""),
                std::move(bytes));
        }
    }
    return snapshot;
}

// Compares by position, so losing an early animation shows as name changes in the pieces that
// moved up.
std::vector<std::string> Differences(const Snapshot& before, const Snapshot& now) {
    std::vector<std::string> differences;
    const size_t pieces = std::max(before.pieces.size(), now.pieces.size());
    for (size_t i = 0; i < pieces; ++i) {
        // Reported once, after the shared pieces were compared: with 2 pieces before and 4 now,
        // the first two are checked and the third ends the loop.
        if (i >= before.pieces.size() || i >= now.pieces.size()) {
            differences.push_back("the animation list changed length");
            break;
        }
        const auto& [name, bytes] = before.pieces[i];
        const auto& [nowName, nowBytes] = now.pieces[i];
        // A set gained or lost lands here, because "(none)" is part of the name; bytes are
        // compared only under equal names.
        if (name != nowName) {
            differences.push_back(name + " is now " + nowName);
        } else if (bytes != nowBytes) {
            differences.push_back(name + " changed (" + std::to_string(bytes.size()) + " bytes before, " +
                                  std::to_string(nowBytes.size()) + " now)");
        }
    }
    return differences;
}

}  // namespace GameAnims

}  // namespace Standin
