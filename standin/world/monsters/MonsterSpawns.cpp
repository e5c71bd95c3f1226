// What the game's monster spawn, kill and touch routines do, in C++. The routines' machine
// code (MonsterSpawnRoutines.cpp) opens with the game's bytes and calls in here; placements
// and entities come from the game's tracked allocator, as the game's own do.
#include "MonsterSpawns.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "standin/world/level/Level.h"
#include "Monsters.h"
#include "MonsterSpawnBodies.h"
#include "standin/world/player/PlayerRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"

namespace Standin::MonsterSpawns {

namespace {

using Spawned = MonsterPlacementRecord;

// The game's movement kinds: {name, spawn routine (placement)}.
struct MovementKind {
    // Both fields are 32-bit words read straight out of the image, so SpawnPlacement widens them
    // through uintptr_t before it uses them as pointers.
    uint32_t name;
    uint32_t spawn;
};

using FindByName = MonsterTypeRecord* (__attribute__((cdecl))*)(const char* name);
using ParseRoutine = void(__attribute__((cdecl)) *)(RoomBody* body, uint32_t word,
                                                    const SpawnBlock* block);
using SpawnRoutine = GameEntity*(__attribute__((cdecl)) *)(void* placement);
using KillRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);
using FindKeyRoutine = int32_t(__attribute__((cdecl)) *)(SpawnBlock* block, const char* key);
using ReadFloatsRoutine = int32_t(__attribute__((cdecl)) *)(const SpawnBlock* block, float* out);
using AddRoutine = void(__attribute__((cdecl)) *)(RoomBody* body, void* placement);

// The pointer lives in a function-local static and comes back by reference, so SetUp can assign
// through the call. It is null until then, which is why ParseSpawn and SpawnPlacement test it
// first.
const GameImage*& Bound() {
    static const GameImage* image = nullptr;
    return image;
}

Ledger& Kept() {
    static Ledger ledger;
    return ledger;
}

bool SkullLike(const char* name) {
    for (const char* kind : {"skull", "j_skull", "mummy", "mummy2"}) {
        if (std::strcmp(name, kind) == 0) return true;
    }
    return false;
}

// The game fills the movement of its own kinds: the skull-like ones' reach, a bat's circle
// around the cell (a, b) at half the distance from its centre.
void FillMovement(Spawned& placement, float a, float b) {
    // Here a and b are the third and fourth numbers of the block's "pos" key, in cells. A cell is
    // 0.1 wide, so "pos 20 10 3 2" gives extents 0.3 and 0.2; the sign is dropped.
    if (SkullLike(placement.name)) {
        placement.extents[0] = std::fabs(a) * 0.1f;
        placement.extents[1] = std::fabs(b) * 0.1f;
        return;
    }
    // Other names keep the zero extents, radius and axis that ParseSpawn's memset left.
    if (std::strcmp(placement.name, "bat") != 0) return;
    // The cell goes through the same conversion as the position in ParseSpawn, so the two points
    // can be subtracted.
    const float centre[3] = {a * 0.1f - 2.0f + 0.05f, 1.45f - b * 0.1f - 0.05f, 0.2f};
    float d[3], length = 0.0f;
    for (int k = 0; k < 3; ++k) {
        d[k] = placement.position[k] - centre[k];
        length += d[k] * d[k];
    }
    length = std::sqrt(length);
    // A bat placed exactly on its centre has no direction, and dividing by the zero length would
    // put NaN into the axis.
    if (length <= 0.0f) return;
    // For "pos 25 8 20 5" the start is (0.55, 0.60) and the centre (0.05, 0.90). The distance is
    // about 0.583, the radius about 0.292, and the position moves to the midpoint (0.30, 0.75).
    placement.radius = length * 0.5f;
    for (int k = 0; k < 3; ++k) {
        placement.axis[k] = d[k] / length;
        placement.position[k] = centre[k] + placement.axis[k] * placement.radius;
    }
}

void Append(GameLevel& level, GameEntity* entity) {
    // Holding the address of the link rather than the entity lets an empty list and a tail be
    // filled by the same assignment. The entity's own next must already be null, since it becomes
    // the end of the list.
    GameEntity** link = &level.firstEntity;
    for (int32_t walked = 0; *link != nullptr && walked < 400; ++walked) link = &(*link)->next;
    *link = entity;
    ++level.entityCount;
}

// A name the movement kind table has no entry for still stands in the room, still and
// deadly to touch, as the game's plain monsters are.
void SpawnStill(const GameImage& image, Spawned& placement) {
    GameLevel* level = Level::Object(image);
    if (level->currentRoom == nullptr) return;
    auto* entity = static_cast<GameEntity*>(Allocator::Allocate(sizeof(GameEntity), "Entity", 90));
    if (entity == nullptr) return;
    // The zeroes matter: next ends the level's list, and think stays empty, so nothing moves this
    // monster.
    std::memset(entity, 0, sizeof *entity);
    entity->type = kEntityMonster;
    std::memcpy(entity->name, placement.name, sizeof entity->name);
    std::memcpy(entity->position, placement.position, sizeof entity->position);
    std::memcpy(entity->oldPosition, placement.position, sizeof entity->oldPosition);
    // The entity keeps a plain pointer to the placement, so the placement has to outlive it.
    entity->placement = &placement;
    entity->touch = PlayerGame::MonsterTouch(image);
    Append(*level, entity);
    ++Kept().spawned;
}

// False means a blank line or a fifth key. ReadRoomFile ignores the answer, so such lines are
// simply dropped.
bool ReadBlockLine(const std::string& line, SpawnBlock& block) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || block.keyCount >= 4) return false;
    SpawnBlock::Key& entry = block.keys[block.keyCount];
    std::snprintf(entry.name, sizeof entry.name, "%s", key.c_str());
    for (float& value : entry.values) {
        // Once one extraction fails the stream stays failed, so the rest become zero too: "dir -1"
        // reads as -1, 0, 0, 0.
        if (!(words >> value)) value = 0.0f;
    }
    ++block.keyCount;
    return true;
}

}  // namespace

// ---- What the routines call (MonsterSpawnRoutines.cpp) ---------------------------------------

namespace Bodies {

// A hit leaves its index in current for ReadFloats to use; a miss leaves current as it was, so the
// caller must test the answer before reading. With duplicate keys the first one wins.
int32_t FindKey(SpawnBlock* block, const char* key) {
    for (int32_t i = 0; i < block->keyCount; ++i) {
        if (std::strcmp(block->keys[i].name, key) == 0) {
            block->current = i;
            return 1;
        }
    }
    return 0;
}

int32_t ReadFloats(const SpawnBlock* block, float* out) {
    // A fresh block has current at -1, so reading before any key was found answers 0 and leaves
    // out untouched.
    if (block->current < 0 || block->current >= block->keyCount) return 0;
    // Four floats are copied however many the line held, so out needs room for four.
    std::memcpy(out, block->keys[block->current].values, 4 * sizeof(float));
    return 1;
}

void ParseSpawn(RoomBody* body, const SpawnBlock* block) {
    const GameImage* image = Bound();
    if (image == nullptr || body == nullptr || block == nullptr) return;
    // The game asks its type lookup first: a name it does not know is no monster.
    MonsterTypeRecord* type =
        reinterpret_cast<FindByName>(image->Address(kMonsterFindByNameAddress))(block->name);
    // The key finder writes the block's current index, so it needs a pointer that is not const.
    auto* blockCopy = const_cast<SpawnBlock*>(block);
    const auto findKey = reinterpret_cast<FindKeyRoutine>(image->Address(kScriptFindKeyAddress));
    const auto readFloats =
        reinterpret_cast<ReadFloatsRoutine>(image->Address(kScriptReadFloatsAddress));
    float pos[4] = {};
    // The order counts: the key must be found before its floats are read. A block without "pos" is
    // counted as refused too, not only one with an unknown name.
    if (type == nullptr || findKey(blockCopy, "pos") == 0 || readFloats(block, pos) == 0) {
        ++Kept().refused;
        return;
    }
    auto* placement = static_cast<Spawned*>(Allocator::Allocate(sizeof(Spawned), "Room", 120));
    if (placement == nullptr) return;
    std::memset(placement, 0, sizeof *placement);
    placement->placementClass = 10;
    std::snprintf(placement->name, sizeof placement->name, "%s", block->name);
    // Cells become world units at the cell's centre, with y falling as the row grows: cell (15, 7)
    // lands at (-0.45, 0.70).
    placement->position[0] = pos[0] * 0.1f - 2.0f + 0.05f;
    placement->position[1] = 1.45f - pos[1] * 0.1f - 0.05f;
    placement->position[2] = 0.2f;
    placement->live = 1;
    // Together with class 10 this byte is what SpawnsThroughGame looks for.
    placement->madeByLoader = 1;
    placement->dir = 1;
    float dir[4] = {};
    // "pos" is still the current key, so "dir" has to be found before it is read. A missing, zero
    // or positive value keeps the 1 set above.
    if (findKey(blockCopy, "dir") != 0 && readFloats(block, dir) != 0 && dir[0] < 0.0f) {
        placement->dir = -1;
    }
    placement->spawnSpeed = type->speed;
    placement->type = type;
    // This must follow the name and position, because it reads both and may move the position.
    FillMovement(*placement, pos[2], pos[3]);
    reinterpret_cast<AddRoutine>(image->Address(kPlacementAddAddress))(body, placement);
    ++Kept().parsed;
}

void SpawnPlacement(uint8_t* record) {
    const GameImage* image = Bound();
    if (image == nullptr) return;
    auto* placement = reinterpret_cast<Spawned*>(record);
    const auto* kinds = image->At<MovementKind>(kMovementKindTableAddress);
    for (int32_t i = 0; i < Monsters::kMovementKinds; ++i) {
        const auto* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(kinds[i].name));
        // The null test has to come before strcmp. The first entry with the placement's name is
        // used and ends the search.
        if (name == nullptr || kinds[i].spawn == 0 || std::strcmp(name, placement->name) != 0) {
            continue;
        }
        GameEntity* entity =
            reinterpret_cast<SpawnRoutine>(static_cast<uintptr_t>(kinds[i].spawn))(placement);
        // A species with a touch of its own bites with it.
        for (int32_t species = 0; entity != nullptr && species < kTouchSpecies; ++species) {
            if (std::strcmp(kTouchSpeciesNames[species], placement->name) == 0) {
                entity->touch = image->Address(kMonsterTouchAddresses[species]);
            }
        }
        ++Kept().spawned;
        return;
    }
    SpawnStill(*image, *placement);
}

// The entity is marked taken and hidden but not unlinked here. Clearing live on the placement is
// what makes SpawnKind in Monsters.cpp refuse to build the monster again.
int32_t Kill(GameEntity* entity, uint8_t* record) {
    auto* placement = reinterpret_cast<Spawned*>(record);
    ++Kept().kills;
    entity->taken = 1;
    entity->flags |= kEntityHidden;
    placement->live = 0;
    return 1;
}

// Species only picks the ledger counter; the behaviour is the same for all six. The counter goes
// up before the tests, so refused touches are counted as well.
template <int Species>
int32_t Touch(GameEntity* monster, GameEntity* toucher, int32_t) {
    ++Kept().touches[Species];
    // The game reads the monster it was handed.
    if (monster->taken != 0 || toucher == nullptr || toucher->type != kEntityPlayer ||
        toucher->kill == 0 || (toucher->stateFlags & kEntityDead) != 0) {
        return 0;
    }
    // The monster that bit him is gone until its room is built again, as the game's are.
    monster->flags |= kEntityHidden;
    // Unlike Kill, this leaves the placement's live byte alone, so the placement can still spawn.
    // The answer is whatever the player's kill routine returns.
    return reinterpret_cast<EntityKill>(toucher->kill)(toucher, 1);
}

// The template's body is visible only in this file, so each species needs its instance named here
// for other files to link to. A larger kTouchSpecies needs a further line.
template int32_t Touch<0>(GameEntity*, GameEntity*, int32_t);
template int32_t Touch<1>(GameEntity*, GameEntity*, int32_t);
template int32_t Touch<2>(GameEntity*, GameEntity*, int32_t);
template int32_t Touch<3>(GameEntity*, GameEntity*, int32_t);
template int32_t Touch<4>(GameEntity*, GameEntity*, int32_t);
template int32_t Touch<5>(GameEntity*, GameEntity*, int32_t);

}  // namespace Bodies

const Ledger& Seen() { return Kept(); }

void SetUp(const GameImage& image) {
    // Only the address is kept, so the image must outlive every later call that goes through
    // Bound.
    Bound() = &image;
    Kept() = Ledger{};
}

// A small state machine over lines: "monster " opens a block, "end" hands it over, and lines
// outside a block are skipped. The answer counts blocks handed over, including those ParseSpawn
// refuses.
int32_t ReadRoomFile(const GameImage& image, RoomBody* body, const char* text) {
    if (body == nullptr || text == nullptr) return 0;
    const auto parse = reinterpret_cast<ParseRoutine>(image.Address(kMonsterParseSpawnAddress));
    std::istringstream lines(text);
    std::string line;
    SpawnBlock block{};
    bool open = false;
    int32_t handed = 0;
    while (std::getline(lines, line)) {
        // Finding the prefix at position 0 is a starts-with test. A new "monster " line before
        // "end" starts afresh and drops the unfinished block.
        if (line.rfind("monster ", 0) == 0) {
            block = SpawnBlock{};
            block.current = -1;
            // Eight is the length of "monster "; the rest of the line is the name, cut to 63
            // characters.
            std::snprintf(block.name, sizeof block.name, "%s", line.substr(8).c_str());
            open = true;
        } else if (open && line == "end") {
            parse(body, 0, &block);
            ++handed;
            open = false;
        } else if (open) {
            ReadBlockLine(line, block);
        }
    }
    // A block still open when the text ends has not been handed over.
    return handed;
}

// The strings are static, so a caller may keep the pointer. The empty text of other rooms makes
// ReadRoomFile answer 0.
const char* RoomFileOf(int32_t roomNumber) {
    // The first room: one of each movement the player meets on his way in, a snake facing
    // left, and a name only a mod's kind gives the game.
    static constexpr char kFirst[] =
        "monster spider\npos 15 7 0 0\nend\n"
        "monster skull\npos 20 10 3 2\nend\n"
        "monster bat\npos 25 8 20 5\nend\n"
        "monster snake\npos 30 26 0 0\ndir -1\nend\n"
        "monster sample_wisp\npos 7 26 0 0\nend\n";
    static constexpr char kSecond[] = "monster mummy\npos 12 26 4 0\nend\n";
    switch (roomNumber) {
        case 11:
            return kFirst;
        case 12:
            return kSecond;
        default:
            return "";
    }
}

void SpawnPlacement(const GameImage& image, void* placement) {
    reinterpret_cast<SpawnRoutine>(image.Address(kMonsterSpawnPlacementAddress))(placement);
}

int32_t Kill(const GameImage& image, GameEntity* entity) {
    return reinterpret_cast<KillRoutine>(image.Address(kMonsterKillAddress))(entity);
}

int32_t Touch(const GameImage& image, int32_t species, GameEntity* monster, GameEntity* toucher,
              int32_t word) {
    // The species indexes the address table below, so it is checked first.
    if (species < 0 || species >= kTouchSpecies) return 0;
    using TouchRoutine = int32_t(__attribute__((cdecl))*)(GameEntity*, GameEntity*, int32_t);
    return reinterpret_cast<TouchRoutine>(image.Address(kMonsterTouchAddresses[species]))(
        monster, toucher, word);
}

bool SpawnsThroughGame(const void* placement) {
    const auto* record = static_cast<const Spawned*>(placement);
    // The class is tested first because the byte is read through the monster layout.
    // Monsters::Place leaves that byte zero, so its placements answer false.
    return record->placementClass == 10 && record->madeByLoader != 0;
}

}  // namespace Standin::MonsterSpawns
