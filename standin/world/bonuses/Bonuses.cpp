// The game's bonus data and what its bonus routines do, in C++. The routines' machine code
// (BonusRoutines.cpp) opens with the game's bytes and calls in here; the table and every
// placement and entity come from the game's tracked allocator, as the game's own do.
#include "Bonuses.h"

#include "BonusBodies.h"

#include <algorithm>
#include <cstring>

#include "standin/world/level/Level.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/models/GameModels.h"
#include "standin/world/player/PlayerWalk.h"
#include "standin/world/sound/Sound.h"

namespace Standin::Bonuses {

namespace {

constexpr char kBonusSource[] = "Bonus";
constexpr int32_t kEntityValues[4] = {7, 11, 13, 17};

// The chain sound table: {sound, volume} for chains of 1 to 3 takes.
struct ChainSound {
    const Sound::GameSound* sound;
    float volume;
};
// Filled by SetUp. ChainSoundFor hands out pointers into this array, so it has to stay in place
// for as long as the game may use them.
ChainSound chainSounds[3];

// The image last given to SetUp, or null before that. The bodies are called with the game's own
// arguments, which include no image, so they fetch it here. It is not owned and must outlive those
// calls.
const GameImage*& Bound() {
    static const GameImage* image = nullptr;
    return image;
}

// One record shared by the bodies, which add to it, and by Seen, FreedTwice and ResetLedger.
Ledger& Kept() {
    static Ledger ledger;
    return ledger;
}

// Compares at most 64 characters, and a null name matches nothing.
bool Named(const char* field, const char* name) {
    return name != nullptr && std::strncmp(field, name, 64) == 0;
}

// The entity must arrive with a null next, as it becomes the tail; both callers zero it first.
void Append(GameLevel& level, GameEntity* entity) {
    GameEntity** link = &level.firstEntity;
    // Walking the links rather than the entities needs no special case for an empty list: the link
    // to fill is then firstEntity itself.
    for (int32_t walked = 0; *link != nullptr && walked < 400; ++walked) link = &(*link)->next;
    *link = entity;
    ++level.entityCount;
}

// Chooses the counter by the whole name, so "mega_bonus" is not taken for "bonus". Other names,
// and null, fall to the third counter.
int32_t* Counter(const GameImage& image, const char* name) {
    if (Named(name, "bonus")) return image.At<int32_t>(kBonusesLeftAddress);
    if (Named(name, "mega_bonus")) return image.At<int32_t>(kMegaBonusesLeftAddress);
    return image.At<int32_t>(kOtherItemsLeftAddress);
}

// Searches the bound image's model slots for an exact, case-sensitive match, passing over empty
// slots. A null name gives null, which is how a bonus type without a model gets none.
__attribute__((cdecl, force_align_arg_pointer)) void* ModelByName(const char* name) {
    if (Bound() == nullptr || name == nullptr) return nullptr;
    for (int32_t i = 0; i < GameModels::kCount; ++i) {
        GameModelRecord* model = GameModels::At(*Bound(), i);
        if (model != nullptr && std::strcmp(model->name, name) == 0) return model;
    }
    return nullptr;
}

// The game's sounds are the sound manager's (Sound.h): the bonuses take, use and chain sounds
// among them.
void* SoundByName(const char* name) {
    return name != nullptr ? const_cast<Sound::GameSound*>(Sound::Find(name)) : nullptr;
}

// Nothing is played: the name goes into the record, with an empty string for a null sound. The
// volatile sum keeps the compiler from dropping the reads of the position, so an unreadable
// pointer would fault here.
__attribute__((cdecl, force_align_arg_pointer)) void PlaySound(const Sound::GameSound* sound,
                                                              const float* position, int32_t,
                                                              float, float) {
    // The game reads where the sound is.
    volatile float x = position != nullptr ? position[0] + position[1] + position[2] : 0.0f;
    (void)x;
    Kept().sounds.push_back(sound != nullptr ? sound->name : "");
}

// Turns a function's address into the 32-bit word the image stores, which holds it in full only
// where pointers are 32 bits wide.
template <typename Routine>
uint32_t Word(Routine routine) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}

}  // namespace


// ---- What the routines call (BonusRoutines.cpp) ---------------------------------------------

namespace Bodies {


// Returns 1 when the player takes a bonus whose placement is still live, and otherwise 0 with
// nothing changed. A second touch gets 0 because the first one sets taken and clears live.
__attribute__((cdecl, force_align_arg_pointer)) int32_t OnTouch(GameEntity* bonus,
                                                                GameEntity* toucher,
                                                                BonusPlacementRecord* placement) {
    const GameImage* image = Bound();
    if (image == nullptr || placement == nullptr || placement->live == 0 || bonus->taken != 0 ||
        toucher->type != kEntityPlayer) {
        return 0;
    }
    BonusTypeRecord* type = placement->type;
    if (type != nullptr) {
        using Score = void(__attribute__((thiscall)) *)(GameRun*, int32_t, const float*);
        // Calls whatever stands at the score routine's address in the image instead of AddScore
        // directly, so code that has been put in front of that routine runs too.
        reinterpret_cast<Score>(image->Address(kScoreAddAddress))(Level::Run(*image), type->ptsTake,
                                                                   bonus->position);
        if (type->soundTake != nullptr) {
            PlaySound(static_cast<const Sound::GameSound*>(type->soundTake), bonus->position, 0,
                      1.0f, 1.0f);
        }
    }
    bonus->taken = 1;
    // Taken marks only this entity; clearing live also makes Spawn refuse the placement from now
    // on.
    placement->live = 0;
    // Decor is not counted down. For the rest, the placement's name decides which of the three
    // counters drops.
    if (placement->decor == 0) --*Counter(*image, placement->name);
    Kept().taken.push_back(type != nullptr ? type->name : placement->name);
    return 1;
}

// The placement must not be null here; the routine's opening code has already answered that case.
// Null comes back when no image is bound, the placement is no longer live, there is no current
// room or memory runs out.
__attribute__((cdecl, force_align_arg_pointer)) GameEntity* Spawn(BonusPlacementRecord* placement) {
    const GameImage* image = Bound();
    if (image == nullptr || placement->live == 0) return nullptr;
    GameLevel* level = Level::Object(*image);
    if (level->currentRoom == nullptr) return nullptr;
    auto* entity = static_cast<GameEntity*>(Allocator::Allocate(sizeof(GameEntity), "Entity", 60));
    if (entity == nullptr) return nullptr;
    // Leaves taken at 0 and next null, which OnTouch and Append depend on.
    std::memset(entity, 0, sizeof *entity);
    entity->type = kEntityBonus;
    std::memcpy(entity->name, placement->name, sizeof entity->name);
    std::copy_n(placement->position, 3, entity->position);
    // Starting with equal old and new positions, the entity shows no movement at first.
    std::copy_n(placement->position, 3, entity->oldPosition);
    entity->placement = placement;
    // Both are addresses inside the image, so a call through the entity runs the routine there,
    // and only then the C++ body.
    entity->think = image->Address(kBonusThinkAddress);
    entity->touch = image->Address(kBonusOnTouchAddress);
    Append(*level, entity);
    ++Kept().spawned;
    return entity;
}

__attribute__((cdecl, force_align_arg_pointer)) void Think(GameEntity* bonus) {
    // A taken bonus is no longer drawn, nor met again.
    if (bonus->taken != 0) bonus->flags |= kEntityHidden;
}

// Returns the first match, or null when the table is empty. The pointer leads into the table
// itself and goes stale once Grow or FreeAll releases that block.
__attribute__((cdecl, force_align_arg_pointer)) BonusTypeRecord* FindByResId(const char* id) {
    const GameImage* image = Bound();
    if (image == nullptr) return nullptr;
    BonusTypeRecord* table = Table(*image);
    for (int32_t i = 0; table != nullptr && i < Count(*image); ++i) {
        if (Named(table[i].resId, id)) return &table[i];
    }
    return nullptr;
}

// Adds one zeroed record and returns it. With a count of 2 it allocates three records, copies two,
// releases the old block, returns the record at index 2 and leaves the count at 3. On failure it
// returns null, and table and count keep their values.
__attribute__((stdcall, force_align_arg_pointer)) BonusTypeRecord* Grow(BonusTypeRecord** table,
                                                                       int32_t* count) {
    const auto size = static_cast<uint32_t>((*count + 1) * sizeof(BonusTypeRecord));
    auto* grown = static_cast<BonusTypeRecord*>(Allocator::Allocate(size, kBonusSource, 80));
    if (grown == nullptr) return nullptr;
    // Clearing the whole block also clears the new record, whose text LoadTable relies on being
    // zero-filled.
    std::memset(grown, 0, size);
    if (*table != nullptr) {
        std::memcpy(grown, *table, *count * sizeof(BonusTypeRecord));
        Allocator::Release(*table);
    }
    *table = grown;
    return &grown[(*count)++];
}

// Releases the table alone; the textures, models and icons are merely noted as freed. The kept
// value is returned on each path, since the calling routine restores EDI from it.
__attribute__((thiscall, force_align_arg_pointer)) uint32_t FreeAll(void*, uint32_t kept) {
    const GameImage* image = Bound();
    if (image == nullptr) return kept;
    BonusTypeRecord* table = Table(*image);
    for (int32_t i = 0; table != nullptr && i < Count(*image); ++i) {
        // A resource shared by two types is noted once for each, and that repetition is what
        // FreedTwice counts.
        for (void* word : {table[i].texture, table[i].model, table[i].icon}) {
            if (word != nullptr) Kept().freed.push_back(word);
        }
    }
    // The pointer and count are cleared next, so a second call finds nothing to release and
    // LoadTable will accept the table again.
    if (table != nullptr) Allocator::Release(table);
    *image->At<uint32_t>(kBonusTypeTableAddress) = 0;
    *image->At<int32_t>(kBonusTypeCountAddress) = 0;
    return kept;
}

__attribute__((thiscall, force_align_arg_pointer)) void AddScore(GameRun* run, int32_t points,
                                                                 const float* position) {
    // The game reads the position it is given, for the points it draws there.
    volatile float x = position != nullptr ? position[0] + position[1] + position[2] : 0.0f;
    (void)x;
    *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(run) + kRunScoreOffset) += points;
    Kept().scored.push_back(points);
    // Keeps the pointer, not the coordinates, so it can be compared with an entity's position but
    // should not be read once that entity is gone.
    Kept().scoredAt.push_back(position);
}

// Copies the record byte for byte, so pointers inside it are shared with the original. The caller
// must give the right size and gets null if memory runs out.
__attribute__((cdecl, force_align_arg_pointer)) void* CopyPlacement(const void* record,
                                                                    uint32_t size) {
    void* copy = Allocator::Allocate(size, "Room", 90);
    if (copy != nullptr) std::memcpy(copy, record, size);
    return copy;
}

// Stores the placement pointer as given, without copying the record, so the record must live as
// long as the room uses it. If the allocation fails, the body is left as it was.
__attribute__((cdecl, force_align_arg_pointer)) void AddPlacement(RoomBody* body,
                                                                 void* placement) {
    const auto count = static_cast<uint32_t>(body->placementCount);
    // Entries are 4-byte pointers: with a count of 2, 12 bytes are allocated, 8 copied, and the
    // new placement goes to index 2.
    auto* grown = static_cast<void**>(Allocator::Allocate((count + 1) * 4, "Room", 95));
    if (grown == nullptr) return;
    auto* old = reinterpret_cast<void**>(static_cast<uintptr_t>(body->placements));
    if (old != nullptr) {
        std::memcpy(grown, old, count * 4);
        Allocator::Release(old);
    }
    grown[count] = placement;
    body->placements = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(grown));
    body->placementCount = static_cast<int32_t>(count + 1);
}

// Unlike Spawn, this links an entity that is still all zeros, so the caller has to fill it in.
// Until then its think and touch are 0, which ThinkEntity and TouchEntity pass over.
__attribute__((cdecl, force_align_arg_pointer)) GameEntity* NewEntity() {
    const GameImage* image = Bound();
    if (image == nullptr || Level::Object(*image)->currentRoom == nullptr) return nullptr;
    auto* entity = static_cast<GameEntity*>(Allocator::Allocate(sizeof(GameEntity), "Entity", 70));
    if (entity == nullptr) return nullptr;
    std::memset(entity, 0, sizeof *entity);
    Append(*Level::Object(*image), entity);
    return entity;
}

__attribute__((thiscall, force_align_arg_pointer)) const void* ChainSoundFor(void*,
                                                                          int32_t count) {
    constexpr int32_t kSounds = sizeof chainSounds / sizeof chainSounds[0];
    // Counts start at 1: a chain of 1 gets the first entry at volume 0.5, a chain of 3 the last at
    // 1.0, and 0 or 4 gets null.
    return count >= 1 && count <= kSounds ? &chainSounds[count - 1] : nullptr;
}


}  // namespace Bodies

// ---- The data ------------------------------------------------------------------------------

void SetUp(const GameImage& image) {
    // Binds the image for the bodies, which mostly give up with null or 0 before this has run.
    // Only its address is kept, and a later SetUp replaces it.
    Bound() = &image;
    ResetLedger();
    *image.At<uint32_t>(kBonusTypeTableAddress) = 0;
    *image.At<int32_t>(kBonusTypeCountAddress) = 0;
    *image.At<uint32_t>(kBonusesFreeHookAddress) = 0;
    *image.At<uint32_t>(kModelByNameAddress) = Word(&ModelByName);
    *image.At<uint32_t>(kSoundPlayPointerAddress) = Word(&PlaySound);
    // The three entries share one sound and differ only in volume.
    const Sound::GameSound* chain = Sound::Find("chain");
    chainSounds[0] = {chain, 0.5f};
    chainSounds[1] = {chain, 0.75f};
    chainSounds[2] = {chain, 1.0f};
    *image.At<float>(kChainWindowAddress) = kChainWindow;
    std::memcpy(image.At<int32_t>(kBonusEntityValuesAddress), kEntityValues, sizeof kEntityValues);
}

// Fills an empty table only, and returns false if it already holds types. It also returns false
// when a Grow fails, with the types added so far still in the table.
bool LoadTable(const GameImage& image) {
    if (Count(image) != 0) return false;
    auto** table = image.At<BonusTypeRecord*>(kBonusTypeTableAddress);
    int32_t* count = image.At<int32_t>(kBonusTypeCountAddress);
    // Each type has a model of its own but the last, which has none.
    const char* models[kTypeCount] = {"barrel", "crate", "lamp", nullptr};
    for (int32_t i = 0; i < kTypeCount; ++i) {
        const TypeRow& row = kTypes[i];
        // Each Grow moves the table, so this pointer is good only until the next turn of the loop.
        BonusTypeRecord* type = Bodies::Grow(table, count);
        if (type == nullptr) return false;
        // Copying one character less than the field holds leaves its last byte at the zero Grow
        // put there, so a long name still ends properly.
        std::strncpy(type->name, row.name, sizeof type->name - 1);
        std::strncpy(type->resId, row.resId, sizeof type->resId - 1);
        type->ptsTake = row.points;
        type->boxWord = 1;
        const float box[6] = {-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f};
        std::memcpy(type->box, box, sizeof box);
        type->glow[3] = 1.0f;
        type->soundTake = SoundByName("take");
        type->model = ModelByName(models[i]);
    }
    return true;
}

BonusTypeRecord* Table(const GameImage& image) {
    return *image.At<BonusTypeRecord*>(kBonusTypeTableAddress);
}

int32_t Count(const GameImage& image) { return *image.At<int32_t>(kBonusTypeCountAddress); }

// Returns a copy, which stays valid for comparison after the table grows or is freed; with no
// table it is empty.
std::vector<uint8_t> TableBytes(const GameImage& image) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(Table(image));
    if (bytes == nullptr) return {};
    return std::vector<uint8_t>(bytes, bytes + Count(image) * sizeof(BonusTypeRecord));
}

// Enters through the routine's address in the image, so its machine code runs as it would for the
// game, before the body of the same name.
BonusTypeRecord* FindByResId(const GameImage& image, const char* id) {
    using Find = BonusTypeRecord*(__attribute__((cdecl)) *)(const char*);
    return reinterpret_cast<Find>(image.Address(kBonusFindByResIdAddress))(id);
}

// A null placement is allowed on this path: the routine's own test answers it with null.
GameEntity* Spawn(const GameImage& image, void* placement) {
    using SpawnRoutine = GameEntity*(__attribute__((cdecl)) *)(void*);
    return reinterpret_cast<SpawnRoutine>(image.Address(kBonusSpawnAddress))(placement);
}

// For callers that have no image at hand; null if SetUp has not run.
GameEntity* SpawnInBoundImage(void* placement) {
    return Bound() != nullptr ? Spawn(*Bound(), placement) : nullptr;
}

// The third argument can be 0 because the bonus routine takes the placement from the entity. An
// entity without a touch routine answers 0.
int32_t TouchEntity(GameEntity* entity, GameEntity* toucher) {
    using TouchRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity*, GameEntity*, int32_t);
    return entity->touch != 0 ? reinterpret_cast<TouchRoutine>(entity->touch)(entity, toucher, 0)
                              : 0;
}

void ThinkEntity(GameEntity* entity) {
    using ThinkRoutine = void(__attribute__((cdecl)) *)(GameEntity*);
    if (entity->think != 0) reinterpret_cast<ThinkRoutine>(entity->think)(entity);
}

void FreeResources(const GameImage& image) {
    using Free = void(__attribute__((cdecl)) *)();
    reinterpret_cast<Free>(image.Address(kBonusesFreeResourcesAddress))();
}

void DressPlacement(const GameImage& image, void* record, const char* id, int32_t room) {
    auto* placement = static_cast<BonusPlacementRecord*>(record);
    // Halfway along the walk's first leg in the room.
    for (int32_t i = 0; i + 1 < PlayerWalk::kPointCount; ++i) {
        const PlayerWalk::Point& from = PlayerWalk::kPoints[i];
        const PlayerWalk::Point& to = PlayerWalk::kPoints[i + 1];
        // Only a leg with both ends in the room counts, and the first one wins. Ends at x = 2 and
        // x = 6 would put the placement at x = 4. With no such leg the position stays as it was.
        if (from.room != room || to.room != room) continue;
        placement->position[0] = (from.x + to.x) / 2;
        placement->position[1] = (from.y + to.y) / 2;
        break;
    }
    BonusTypeRecord* type = FindByResId(image, id);
    // An unknown id becomes the name itself. The last byte of the field is not written, so the
    // record must come with it already zero.
    std::strncpy(placement->name, type != nullptr ? type->name : id, sizeof placement->name - 1);
    placement->type = type;
    // Uses the name just written, the same one OnTouch reads when it lowers the counter.
    ++*Counter(image, placement->name);
}

void ClearItemsLeft(const GameImage& image) {
    for (uint32_t counter : {kBonusesLeftAddress, kMegaBonusesLeftAddress, kOtherItemsLeftAddress}) {
        *image.At<int32_t>(counter) = 0;
    }
}

ItemsLeft Left(const GameImage& image) {
    return {*image.At<int32_t>(kBonusesLeftAddress), *image.At<int32_t>(kMegaBonusesLeftAddress),
            *image.At<int32_t>(kOtherItemsLeftAddress)};
}

// Reads the word that AddScore raises, at the same offset in the run.
int32_t Score(const GameImage& image) {
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(Level::Run(image)) +
                                             kRunScoreOffset);
}

const Ledger& Seen() { return Kept(); }
void ResetLedger() { Kept() = Ledger{}; }

// Sorting brings equal pointers together, so what unique drops is the number of surplus frees: A,
// B, A, A gives 2. It works on a copy, which keeps the record in its order of freeing.
size_t FreedTwice() {
    std::vector<const void*> freed = Kept().freed;
    std::sort(freed.begin(), freed.end());
    return static_cast<size_t>(freed.end() - std::unique(freed.begin(), freed.end())) ;
}

}  // namespace Standin::Bonuses
