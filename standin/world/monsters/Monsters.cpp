// The game's monster data and what its monster routines do, in C++. The routines' machine code
// (MonsterRoutines.cpp) opens with the game's bytes and calls in here; the table, placements
// and entities come from the game's tracked allocator, as the game's own do.
#include "Monsters.h"

#include "MonsterMoves.h"

#include "MonsterBodies.h"

#include <algorithm>
#include <cstring>

#include "standin/world/bonuses/BonusBodies.h"
#include "standin/models/GameModels.h"
#include "standin/world/level/Level.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"
#include "standin/models/GameAnims.h"

namespace Standin::Monsters {

namespace {

constexpr char kMonsterSource[] = "Monster";

// This binding is separate from the one in MonsterSpawns.cpp; each namespace's SetUp fills its
// own.
const GameImage*& Bound() {
    static const GameImage* image = nullptr;
    return image;
}

Ledger& Kept() {
    static Ledger ledger;
    return ledger;
}

// The limit of 64 is the width of the type's name field, so a field filled to its last byte is not
// read past. A null name matches nothing.
bool Named(const char* field, const char* name) {
    return name != nullptr && std::strncmp(field, name, 64) == 0;
}

// The game's tables hold 32-bit words, so this keeps the whole address only where pointers are 32
// bits wide.
template <typename Routine>
uint32_t Word(Routine routine) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}

// The game's monster_res.txt: per species its speeds and the model it looks like.
struct TypeRow {
    // The order here is not that of MonsterTypeRecord, which has speedUp first, so LoadTable
    // copies field by field.
    float speed, speedUp, vertSpeed;
    const char* model;
};
// Rows are matched to kSpecies by index alone: row 3, with speed 0.6, belongs to "bat". Reordering
// either list means reordering the other.
constexpr TypeRow kTypeRows[kSpeciesCount] = {
    {0.4f, 0.1f, 0.2f, "lamp"},  {0.5f, 0.1f, 0.3f, "lamp"}, {0.2f, 0.0f, 0.0f, nullptr},
    {0.6f, 0.2f, 0.4f, "crate"}, {0.3f, 0.0f, 0.0f, nullptr}, {0.25f, 0.0f, 0.0f, "barrel"},
    {0.35f, 0.1f, 0.0f, "crate"}, {0.3f, 0.0f, 0.0f, "barrel"}, {0.45f, 0.1f, 0.0f, nullptr}};

// SetUp stores this function's address in the image for callers there, hence the fixed calling
// convention. The attribute realigns the stack on entry, so a caller that keeps less alignment can
// still call it.
__attribute__((cdecl, force_align_arg_pointer)) void* AnimByName(const char* name) {
    if (Bound() == nullptr || name == nullptr) return nullptr;
    for (GameAnimRecord* anim : GameAnims::List(*Bound())) {
        if (std::strcmp(anim->name, name) == 0) return anim;
    }
    return nullptr;
}

// Answers -1 for null and for "ghost", which is a movement kind but not a species; callers must
// test before indexing.
int32_t SpeciesIndex(const char* name) {
    for (int32_t i = 0; i < kSpeciesCount; ++i) {
        if (Named(kSpecies[i], name)) return i;
    }
    return -1;
}

// The type's box into an entity box: word 0 set, its six floats.
void TakeBox(GameEntity* entity, uint32_t offset, const RoomBox& box) {
    // The change is made on a copy so the shared type keeps its own word0, which LoadTable sets to
    // the box's index.
    RoomBox taken = box;
    taken.word0 = 1;
    std::memcpy(reinterpret_cast<uint8_t*>(entity) + offset, &taken, sizeof taken);
}

}  // namespace

// ---- What the routines call (MonsterRoutines.cpp) -------------------------------------------

namespace Bodies {

__attribute__((cdecl, force_align_arg_pointer)) MonsterTypeRecord* FindByName(const char* name) {
    const GameImage* image = Bound();
    // Counted before any test, so misses and calls without an image are included.
    ++Kept().found;
    if (image == nullptr) return nullptr;
    MonsterTypeRecord* table = Table(*image);
    for (int32_t i = 0; table != nullptr && i < Count(*image); ++i) {
        // The answer points into the table itself and holds only until Grow moves the table.
        if (Named(table[i].name, name)) return &table[i];
    }
    return nullptr;
}

// Adds one zeroed record by building a larger table, copying the old one across and releasing it.
// Both the table pointer and the count are updated through the arguments, and pointers to earlier
// records stop being valid.
__attribute__((cdecl, force_align_arg_pointer)) MonsterTypeRecord* Grow(MonsterTypeRecord** table,
                                                                       int32_t* count) {
    // With two records in the table this asks for 3 * 220 = 660 bytes.
    const auto size = static_cast<uint32_t>((*count + 1) * sizeof(MonsterTypeRecord));
    auto* grown = static_cast<MonsterTypeRecord*>(Allocator::Allocate(size, kMonsterSource, 80));
    // Leaving here keeps the old table and count as they were, since neither has been touched yet.
    if (grown == nullptr) return nullptr;
    std::memset(grown, 0, size);
    if (*table != nullptr) {
        std::memcpy(grown, *table, *count * sizeof(MonsterTypeRecord));
        // The old records are scribbled over before they go, as a freed block may be: a
        // pointer kept into them reads garbage, not the type.
        std::memset(*table, 0xDD, *count * sizeof(MonsterTypeRecord));
        Allocator::Release(*table);
    }
    *table = grown;
    // The count before the increment is the new record's index: from a count of 2 this answers
    // grown[2] and leaves 3.
    return &grown[(*count)++];
}

// Notes the resource words in the ledger without releasing them. It reads the table, so it has to
// run before FreeTable, which clears the table word.
__attribute__((cdecl, force_align_arg_pointer)) void FreeWords() {
    const GameImage* image = Bound();
    if (image == nullptr) return;
    MonsterTypeRecord* table = Table(*image);
    for (int32_t i = 0; table != nullptr && i < Count(*image); ++i) {
        MonsterTypeRecord& type = table[i];
        for (void* word : {type.texEasy, type.texHard, type.model, type.animation}) {
            // Types that share a model add the same pointer once each, so the list can hold
            // duplicates.
            if (word != nullptr) Kept().freed.push_back(word);
        }
    }
}

__attribute__((cdecl, force_align_arg_pointer)) void FreeTable() {
    const GameImage* image = Bound();
    if (image == nullptr) return;
    // The table word is cleared only after the release, because it is the word that says what to
    // release. With the count back at 0, LoadTable can build the table again.
    if (Table(*image) != nullptr) Allocator::Release(Table(*image));
    *image->At<uint32_t>(kMonsterTypeTableAddress) = 0;
    *image->At<int32_t>(kMonsterTypeCountAddress) = 0;
}

// One instance per species, so the template argument gives both the ledger slot and the name
// handed to MonsterMoves::Step, which does the moving.
template <int Species>
__attribute__((cdecl, force_align_arg_pointer)) int32_t Think(GameEntity* monster) {
    ++Kept().thinks[Species];
    // The species reads where its placement put it and how fast it goes.
    auto* placement = static_cast<MonsterPlacementRecord*>(monster->placement);
    // Nothing uses the sum; volatile forces it to be stored, so the two placement reads are not
    // optimised away.
    volatile float seen = placement != nullptr ? placement->spawnSpeed + placement->radius : 0.0f;
    (void)seen;
    MonsterMoves::Step(*monster, kSpecies[Species]);
    return 0;
}

// Kind decides only which think the entity gets; the rest comes from the placement and its type.
template <int Kind>
__attribute__((cdecl, force_align_arg_pointer)) GameEntity* SpawnKind(
    MonsterPlacementRecord* placement) {
    const GameImage* image = Bound();
    // A placement whose live byte is zero, as Kill leaves it, makes no entity.
    if (image == nullptr || placement == nullptr || placement->live == 0) return nullptr;
    GameEntity* entity = Bonuses::Bodies::NewEntity();
    if (entity == nullptr) return nullptr;
    entity->type = kEntityMonster;
    std::memcpy(entity->name, placement->name, sizeof entity->name);
    std::memcpy(entity->tag, placement->tag, sizeof entity->tag);
    std::copy_n(placement->position, 3, entity->position);
    std::copy_n(placement->position, 3, entity->oldPosition);
    entity->placement = placement;
    // The address in the image is stored rather than Think itself, so a detour placed there runs.
    // Kind 9, "ghost", is past the species and gets 0.
    entity->think = Kind < kSpeciesCount ? image->Address(kSpeciesThinkAddresses[Kind]) : 0;
    // This is the shared touch; MonsterSpawns' SpawnPlacement replaces it for the six species that
    // have their own.
    entity->touch = image->Address(kMonsterTouchAddress);
    if (const MonsterTypeRecord* type = placement->type) {
        // Of the type's three boxes the first and last are used here. A placement without a type
        // skips both boxes and the speed.
        TakeBox(entity, offsetof(GameEntity, mainBox), type->boxes[0]);
        TakeBox(entity, kEntityObjectBoxOffset, type->boxes[2]);
        std::memcpy(reinterpret_cast<uint8_t*>(entity) + kEntitySpeedOffset, &type->speed, 4);
    }
    // Any value is reduced to -1 or 1, and a dir of 0 counts as 1.
    const int32_t facing = placement->dir < 0 ? -1 : 1;
    std::memcpy(reinterpret_cast<uint8_t*>(entity) + kEntityFacingOffset, &facing, 4);
    ++Kept().spawned;
    return entity;
}

SpawnRoutine SpawnRoutineOf(int32_t kind) {
    // The order must follow the movement kind table that SetUp fills: the nine species, then
    // "ghost". Taking the addresses also instantiates the templates.
    constexpr SpawnRoutine kRoutines[kMovementKinds] = {
        &SpawnKind<0>, &SpawnKind<1>, &SpawnKind<2>, &SpawnKind<3>, &SpawnKind<4>,
        &SpawnKind<5>, &SpawnKind<6>, &SpawnKind<7>, &SpawnKind<8>, &SpawnKind<9>};
    return kind >= 0 && kind < kMovementKinds ? kRoutines[kind] : nullptr;
}

// There are nine entries, not ten, since "ghost" has no think; an index outside them answers null.
ThinkRoutine ThinkRoutineOf(int32_t species) {
    constexpr ThinkRoutine kRoutines[kSpeciesCount] = {&Think<0>, &Think<1>, &Think<2>,
                                                       &Think<3>, &Think<4>, &Think<5>,
                                                       &Think<6>, &Think<7>, &Think<8>};
    return species >= 0 && species < kSpeciesCount ? kRoutines[species] : nullptr;
}

}  // namespace Bodies

// ---- The data ------------------------------------------------------------------------------

void SetUp(const GameImage& image) {
    Bound() = &image;
    ResetLedger();
    *image.At<uint32_t>(kMonsterTypeTableAddress) = 0;
    *image.At<int32_t>(kMonsterTypeCountAddress) = 0;
    *image.At<int32_t>(kKillCountAddress) = 0;
    *image.At<uint32_t>(kAnimByNamePointerAddress) = Word(&AnimByName);
    // The movement kind table: names in the data section, spawn routines in the code.
    auto* kinds = image.At<uint32_t>(kMovementKindTableAddress);
    // Each kind takes two words, name then spawn routine. Name slots lie 16 bytes apart and
    // routines 32, so kind 2 has its name at +32 and its routine at +64.
    for (int32_t i = 0; i < kMovementKinds; ++i) {
        const char* name = i < kSpeciesCount ? kSpecies[i] : kGhost;
        const uint32_t nameAddress = kMovementKindNamesAddress + 16 * static_cast<uint32_t>(i);
        // strncpy pads with zeroes up to 15 bytes, and the longest name, "scorpion", has 8
        // letters, so each name ends properly.
        std::strncpy(image.At<char>(nameAddress), name, 15);
        // Full addresses are stored, since SpawnAs and SpawnPlacement cast these words straight to
        // pointers.
        kinds[2 * i] = static_cast<uint32_t>(image.Address(nameAddress));
        kinds[2 * i + 1] =
            static_cast<uint32_t>(image.Address(kMovementKindSpawnAddress + 32 * static_cast<uint32_t>(i)));
    }
}

bool LoadTable(const GameImage& image) {
    // A table already in place is left alone; SetUp and FreeTable are what bring the count back to
    // 0.
    if (Count(image) != 0) return false;
    auto** table = image.At<MonsterTypeRecord*>(kMonsterTypeTableAddress);
    int32_t* count = image.At<int32_t>(kMonsterTypeCountAddress);
    for (int32_t i = 0; i < kSpeciesCount; ++i) {
        // The record is good only for this pass, because the next Grow moves the table.
        MonsterTypeRecord* type = Bodies::Grow(table, count);
        if (type == nullptr) return false;
        const TypeRow& row = kTypeRows[i];
        // Grow zeroed the record, so the byte left over stays as the terminator.
        std::strncpy(type->name, kSpecies[i], sizeof type->name - 1);
        type->speed = row.speed;
        type->speedUp = row.speedUp;
        type->vertSpeed = row.vertSpeed;
        if (row.model != nullptr) type->model = GameModels::Find(image, row.model);
        for (int32_t k = 0; k < 4; ++k) {
            // The normal colour rises 0.25, 0.5, 0.75, 1.0 while the hard one falls 1.0, 0.8, 0.6,
            // 0.4.
            type->partColor[k] = 0.25f * static_cast<float>(k + 1);
            type->partColorHard[k] = 1.0f - 0.2f * static_cast<float>(k);
        }
        for (int32_t b = 0; b < 3; ++b) {
            // Half widths are 0.05, 0.10 and 0.15; box 1 thus spans -0.1 to 0.1 in x and y and 0
            // to 0.2 in z.
            const float half = 0.05f * static_cast<float>(b + 1);
            type->boxes[b] = {b, {-half, -half, 0.0f, half, half, 2 * half}};
        }
        type->jump = 0.3f;
        type->jumpFactor = 1.5f;
        type->fall = 0.8f;
    }
    return true;
}

// Read afresh on each call, as Grow changes the word; null while there is no table.
MonsterTypeRecord* Table(const GameImage& image) {
    return *image.At<MonsterTypeRecord*>(kMonsterTypeTableAddress);
}

int32_t Count(const GameImage& image) { return *image.At<int32_t>(kMonsterTypeCountAddress); }

// The bytes are copied, so a snapshot stays usable after Grow has replaced the table. Without a
// table it is empty.
std::vector<uint8_t> TableBytes(const GameImage& image) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(Table(image));
    if (bytes == nullptr) return {};
    return std::vector<uint8_t>(bytes, bytes + Count(image) * sizeof(MonsterTypeRecord));
}

std::array<uint8_t, 2> JumpKeys(const GameImage& image) {
    const auto* bytes = image.At<uint8_t>(kJumpKeysAddress);
    return {bytes[0], bytes[1]};
}

MonsterTypeRecord* FindByName(const GameImage& image, const char* name) {
    using Find = MonsterTypeRecord*(__attribute__((cdecl)) *)(const char*);
    return reinterpret_cast<Find>(image.Address(kMonsterFindByNameAddress))(name);
}

MonsterTypeRecord* Grow(const GameImage& image) {
    using GrowRoutine = MonsterTypeRecord*(__attribute__((cdecl)) *)(MonsterTypeRecord**, int32_t*);
    // The game's own table and count words are passed, so the routine updates them in place.
    return reinterpret_cast<GrowRoutine>(image.Address(kMonsterTableGrowAddress))(
        image.At<MonsterTypeRecord*>(kMonsterTypeTableAddress),
        image.At<int32_t>(kMonsterTypeCountAddress));
}

void FreeResources(const GameImage& image) {
    using Free = void(__attribute__((cdecl)) *)();
    reinterpret_cast<Free>(image.Address(kMonstersFreeResourcesAddress))();
}

GameEntity* SpawnAs(const GameImage& image, const char* kind, void* placement) {
    const auto* kinds = image.At<uint32_t>(kMovementKindTableAddress);
    for (int32_t i = 0; i < kMovementKinds; ++i) {
        const auto* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(kinds[2 * i]));
        // The null test guards strcmp, so a null kind runs through the table and answers null.
        if (kind == nullptr || std::strcmp(name, kind) != 0) continue;
        using Spawn = GameEntity*(__attribute__((cdecl)) *)(void*);
        return reinterpret_cast<Spawn>(static_cast<uintptr_t>(kinds[2 * i + 1]))(placement);
    }
    return nullptr;
}

uintptr_t ThinkOf(const GameImage& image, const char* species) {
    const int32_t index = SpeciesIndex(species);
    return index >= 0 ? image.Address(kSpeciesThinkAddresses[index]) : 0;
}

MonsterPlacementRecord* Place(const GameImage& image, RoomBody& body, const char* type,
                              int32_t cx, int32_t cy) {
    auto* placement = static_cast<MonsterPlacementRecord*>(
        Allocator::Allocate(sizeof(MonsterPlacementRecord), "Room", 300));
    if (placement == nullptr) return nullptr;
    std::memset(placement, 0, sizeof *placement);
    // Built much as ParseSpawn does, but madeByLoader stays zero and the walk times are filled in.
    placement->placementClass = 10;
    std::strncpy(placement->name, type, sizeof placement->name - 1);
    // The same conversion as in ParseSpawn: cell (20, 10) becomes (0.05, 0.40).
    placement->position[0] = static_cast<float>(cx) * 0.1f - 2.0f + 0.05f;
    placement->position[1] = 1.45f - static_cast<float>(cy) * 0.1f - 0.05f;
    placement->position[2] = 0.2f;
    placement->live = 1;
    placement->dir = 1;
    placement->walkTime[0] = 10.0f;
    placement->walkTime[1] = 20.0f;
    // An unknown name is not refused here: the placement is still added, with a null type and a
    // spawn speed of 0.
    placement->type = FindByName(image, type);
    if (placement->type != nullptr) placement->spawnSpeed = placement->type->speed;
    Bonuses::Bodies::AddPlacement(&body, placement);
    return placement;
}

GameEntity* PlaceLiving(const GameImage& image, const char* type, int32_t cx, int32_t cy) {
    GameLevel* level = Level::Object(image);
    if (level == nullptr || level->currentRoom == nullptr) return nullptr;
    MonsterPlacementRecord* placement = Place(image, level->currentRoom->body, type, cx, cy);
    if (placement == nullptr) return nullptr;
    // A name that is no species has no entry of its own in the kind table, so it borrows "ghost"
    // and gets an entity without a think. The entity still carries the name from the placement.
    return SpawnAs(image, SpeciesIndex(type) >= 0 ? type : kGhost, placement);
}

// This is the live ledger, not a copy, so counts to compare must be saved before the next call.
const Ledger& Seen() { return Kept(); }

void ResetLedger() { Kept() = Ledger{}; }


}  // namespace Standin::Monsters
