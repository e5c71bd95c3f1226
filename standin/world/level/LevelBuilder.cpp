// The stand-in's one level, built record by record. Rooms differ by their number, so a test
// can tell them apart from their contents alone.
#include "LevelBuilder.h"

#include <cstdio>
#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/world/bonuses/Bonuses.h"
#include "standin/world/ctrls/Ctrls.h"
#include "standin/world/monsters/MonsterSpawns.h"
#include "standin/world/player/PlayerRoutines.h"

namespace Standin::LevelBuilder {

namespace {

// Builds the level's records in tracked memory, moves between its rooms and frees it again. Build
// makes the rooms, then the grid of room numbers, then the player, and calls Enter for the first
// room; Enter replaces the current room's entities and keeps the player. FreeRoom empties one room
// and must run before FinishFree, which frees the room array itself. The path's variant and the
// static parts are kept between calls and shared by the build steps.
constexpr char kLevelSource[] = "Level";
constexpr char kRoomSource[] = "Room";
constexpr char kEntitySource[] = "Entity";
constexpr int32_t kBoxes = 3;
constexpr int32_t kLightTriangles = 2;
constexpr int32_t kSounds = 2;
constexpr int32_t kStatics = 2;
// Each room gets one placement of each class, in this order. BuildPlacement fills 2 as a door, 9
// as a bonus and 10 as a monster; 11 and 1 take its plain branch.
constexpr uint32_t kPlacementClasses[] = {2, 9, 10, 11, 1};
constexpr float kEnteringX = 1.8f;
// Classes from here on are mods' kinds, which the game knows only through its placement slot.
constexpr uint32_t kFirstKindClass = 100;

// What tells one level file's level from another's: the sum of its path's characters, which
// shades the rooms' lights and numbers their boxes, so nothing kept from one level matches
// the next.
int32_t& Variant() {
    // Stays within 0 to 96, because Build reduces it modulo 97 after each character.
    static int32_t variant = 0;
    return variant;
}

Level::StaticParts& Parts() {
    static Level::StaticParts parts;
    return parts;
}

// A zeroed tracked block of count records, or null.
template <typename T>
T* NewRecords(int32_t count, const char* source, uint32_t line) {
    const uint32_t size = static_cast<uint32_t>(sizeof(T) * count);
    void* block = Allocator::Allocate(size, source, line);
    // Zeroing matters to the callers: they set only some fields and count on null links, null
    // pointers and zero counts in the rest.
    if (block != nullptr) std::memset(block, 0, size);
    return static_cast<T*>(block);
}

void Free(void* block) {
    // Taking null lets the cleanup paths pass on pointers whose allocation failed or that were
    // never set.
    if (block != nullptr) Allocator::Release(block);
}

// Text too long for the field is cut, and the result still ends in a zero.
void Copy(char* to, size_t size, const char* text) { std::snprintf(to, size, "%s", text); }

// The model a room shows first (Level::kRoomModel), loaded and let go through the game's own
// routines.
constexpr const char* kRoomModel = Level::kRoomModel;

void* LoadRoomModel(const GameImage& image) {
    using Load = void*(__attribute__((cdecl))*)(const char*);
    // The model goes through the routine's address in the image, so the call takes the same path
    // as one made by the game.
    return reinterpret_cast<Load>(image.Address(kLoadOrFindModelAddress))(kRoomModel);
}

void ReleaseRoomModels(const GameImage& image, RoomBody& body) {
    using Release = int32_t(__attribute__((cdecl))*)(void*);
    for (void*& model : body.models) {
        if (model != nullptr) reinterpret_cast<Release>(image.Address(kModelReleaseAddress))(model);
        // The loop variable is a reference, so this clears the slot in the body, and a second call
        // finds nothing to release.
        model = nullptr;
    }
}

void BuildCells(RoomBody& body, int32_t number) {
    for (int32_t y = 0; y < kRoomRows; ++y) {
        for (int32_t x = 0; x < kRoomColumns; ++x) {
            RoomCell& cell = body.cells[y][x];
            // The outermost cells form a closed border. The ledge is row 20, columns 10 to 19, and
            // the wall test wins where both could apply.
            const bool wall = x == 0 || x == kRoomColumns - 1 || y == 0 || y == kRoomRows - 1;
            const bool ledge = y == 20 && x >= 10 && x < 20;
            cell.character = wall ? '#' : ledge ? '=' : ' ';
            // Each cell carries its own column, row and room number, so a cell read from the wrong
            // place or the wrong room shows it.
            cell.game[0] = static_cast<uint8_t>(x);
            cell.game[1] = static_cast<uint8_t>(y);
            cell.game[2] = static_cast<uint8_t>(number);
        }
    }
}

void BuildArrays(RoomBody& body, int32_t number) {
    body.boxes = NewRecords<RoomBox>(kBoxes, kRoomSource, 120);
    // The count follows the allocation: a failed one leaves null and 0, so the loop below does
    // nothing. The other arrays here keep the same rule.
    body.boxCount = body.boxes != nullptr ? kBoxes : 0;
    for (int32_t i = 0; i < body.boxCount; ++i) {
        RoomBox& box = body.boxes[i];
        // Box 2 of room 21 with variant 5 gets 210 + 2 + 5000 = 5212. The room part stays below
        // 1000, so it never runs into the variant.
        box.word0 = number * 10 + i + Variant() * 1000;
        const float x = -1.5f + static_cast<float>(i);
        // Boxes are half a unit wide and start one unit apart: box 1 runs from x -0.5 to 0.0.
        const float values[6] = {x, -1.0f, -0.5f, x + 0.5f, -0.5f, 0.5f};
        std::memcpy(box.values, values, sizeof values);
    }
    body.lightTriangles = NewRecords<LightTriangle>(kLightTriangles, kRoomSource, 131);
    body.lightTriangleCount = body.lightTriangles != nullptr ? kLightTriangles : 0;
    for (int32_t i = 0; i < body.lightTriangleCount; ++i) {
        for (int32_t k = 0; k < 9; ++k) {
            // Word 3 of triangle 1 in room 12 is 1200 + 9 + 3 = 1212. The last part reaches 17 at
            // most, so rooms never share a value.
            body.lightTriangles[i].words[k] = static_cast<uint32_t>(number * 100 + i * 9 + k);
        }
    }
    body.sounds = NewRecords<RoomSound>(kSounds, kRoomSource, 142);
    body.soundCount = body.sounds != nullptr ? kSounds : 0;
    for (int32_t i = 0; i < body.soundCount; ++i) {
        body.sounds[i] = RoomSound{static_cast<uint32_t>(number + i), {0.5f * i, 0.0f, 0.0f}};
    }
    const int32_t lights = Level::LightCountOf(number);
    body.lights = NewRecords<RoomLight>(lights, kRoomSource, 153);
    body.lightCount = body.lights != nullptr ? lights : 0;
    for (int32_t i = 0; i < body.lightCount; ++i) {
        RoomLight& light = body.lights[i];
        // Light 5 with variant 10 has shade 0.2 + 0.2 + 0.01 = 0.41, and so 0.59 as its second
        // colour value.
        const float shade = 0.2f + 0.04f * static_cast<float>(i) + 0.001f * Variant();
        light = RoomLight{{shade, 1.0f - shade, 0.5f}, 1.0f, 0.6f + 0.05f * i,
                          {-1.9f + 0.19f * i, 1.2f - 0.12f * i, 0.0f}};
    }
}

void BuildStatics(const GameImage& image, RoomBody& body, int32_t number) {
    for (int32_t i = 0; i < kStatics; ++i) {
        auto* node = NewRecords<RoomStatic>(1, kRoomSource, 170);
        // Statics made before a failure stay linked in the body, so FreeRoom still finds them.
        if (node == nullptr) return;
        node->flags = static_cast<uint32_t>(i + 1);
        // Indexes 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix, which makes it an
        // identity. Elements 12 and 13 then hold the place: x is -1 for the first static and 0 for
        // the second.
        for (int32_t k = 0; k < 4; ++k) node->matrix[k * 5] = 1.0f;
        node->matrix[12] = -1.0f + static_cast<float>(i);
        node->matrix[13] = -0.8f;
        node->byte58 = static_cast<uint8_t>(number + i);
        // The hook sees the node with its flags and matrix filled in but not yet linked into the
        // room's list.
        if (Parts().dress != nullptr) Parts().dress(image, node, number);
        // The list therefore runs backwards: the static with flags 2 comes before the one with
        // flags 1.
        node->next = body.statics;  // the game puts a new static at the head
        body.statics = node;
    }
}

void* BuildPlacement(const GameImage& image, uint32_t placementClass, int32_t number) {
    const auto size = static_cast<int32_t>(Level::PlacementSize(placementClass));
    void* placement = NewRecords<uint8_t>(size, kRoomSource, 190);
    if (placement == nullptr) return nullptr;
    *static_cast<uint32_t*>(placement) = placementClass;
    // Room 21 gives x = -1 + 0.21 = -0.79, which puts its bonus at -0.29 and its monster at 0.21.
    // Room 11 gives -0.89, so the places differ by room too.
    const float x = -1.0f + 0.1f * number / 10, y = -1.0f;
    if (placementClass == 2) {
        auto* door = static_cast<DoorPlacement*>(placement);
        std::snprintf(door->name, sizeof door->name, "door %d", number);
        // Bytes 1 to 12 differ from the zeroed block, so a change to any of them can be noticed.
        for (int32_t k = 0; k < 12; ++k) door->saved[k] = static_cast<uint8_t>(k + 1);
        door->position[0] = 1.85f;
        door->position[1] = y;
    } else if (placementClass == 9) {
        auto* bonus = static_cast<BonusPlacement*>(placement);
        bonus->live = 1;
        bonus->position[0] = x + 0.5f;
        bonus->position[1] = y;
        Bonuses::DressPlacement(image, bonus, "b_bonus", number);
    } else if (placementClass == 10) {
        auto* monster = static_cast<MonsterPlacement*>(placement);
        std::snprintf(monster->name, sizeof monster->name, "bat %d", number);
        monster->position[0] = x + 1.0f;
        monster->position[1] = 0.5f;
        monster->live = 1;
    } else {
        // This one byte, 1 for class 11 and 0 for class 1, is all that sets the plain placements
        // apart besides their class.
        static_cast<PlainPlacement*>(placement)->byte4 = placementClass == 11 ? 1 : 0;
    }
    return placement;
}

void BuildPlacements(const GameImage& image, RoomBody& body, int32_t number) {
    constexpr int32_t count = sizeof kPlacementClasses / sizeof kPlacementClasses[0];
    auto* pointers = NewRecords<void*>(count, kRoomSource, 200);
    // Returning here leaves the zeroed body with no placement array and a count of 0, which the
    // readers below accept.
    if (pointers == nullptr) return;
    // A placement that could not be allocated leaves a null in its slot while the count stays
    // full, so code walking the array has to test each pointer.
    for (int32_t i = 0; i < count; ++i) pointers[i] = BuildPlacement(image, kPlacementClasses[i], number);
    // The record holds the array's address as a 32-bit word, so the cast relies on addresses that
    // fit in 32 bits.
    body.placements = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointers));
    body.placementCount = count;
}

void BuildRoom(const GameImage& image, RoomEntry& entry, int32_t number) {
    entry.number = number;
    // The body arrives zeroed from Build's allocation of the room array; what the steps below
    // don't set stays zero.
    RoomBody& body = entry.body;
    body.tag = RoomObjects::kBuiltRoomTag;
    std::snprintf(body.name, sizeof body.name, "room %d", number);
    std::snprintf(body.text, sizeof body.text, "the stand-in's room %d", number);
    BuildCells(body, number);
    body.flag2564 = 1;
    // Odd rooms, 11 and 21, get 1; rooms 12 and 22 get 0.
    body.flag2674 = static_cast<uint8_t>(number % 2);
    BuildArrays(body, number);
    BuildStatics(image, body, number);
    BuildPlacements(image, body, number);
    // Every room asks for the model itself, and ReleaseRoomModels gives it back once per filled
    // slot, so loads and releases match room by room.
    body.models[0] = LoadRoomModel(image);
    body.memory = NewRecords<RoomMemory>(1, kRoomSource, 220);
    if (body.memory != nullptr) {
        body.memory->tag = kRoomMemoryTag;
        body.memory->value = number;
        body.memory->byte44 = 1;
    }
    // Each room looks its three textures up again rather than sharing pointers, which pairs with
    // the three releases in FreeRoom.
    body.lightmap = Textures::LoadOrFind(image, "textures/lightmap.tex");
    body.floorTexture = Textures::LoadOrFind(image, "textures/floor.tex");
    body.wallTexture = Textures::LoadOrFind(image, "textures/wall.tex");
}

GameEntity* NewEntity(int32_t type, const char* name, const float position[3], void* placement) {
    auto* entity = NewRecords<GameEntity>(1, kEntitySource, 40);
    if (entity == nullptr) return nullptr;
    entity->type = type;
    Copy(entity->name, sizeof entity->name, name);
    std::memcpy(entity->position, position, sizeof entity->position);
    // Old and current position start equal, so the entity shows no movement before it is first
    // moved.
    std::memcpy(entity->oldPosition, position, sizeof entity->oldPosition);
    // The placement is borrowed: it belongs to the room, and freeing the entity leaves it in place
    // for the next visit.
    entity->placement = placement;
    return entity;
}

// The current room's entities after the player: one per bonus (Bonus_Spawn at its address,
// reached through the placement slot, appends its own) and monster placement.
void BuildRoomEntities(const GameImage& image, GameLevel& level, GameEntity* player) {
    // The list restarts with the player alone. His own link must already be null, which
    // FreeRoomEntities sees to, and the current room must be set.
    level.firstEntity = player;
    level.entityCount = player != nullptr ? 1 : 0;
    RoomBody& body = level.currentRoom->body;
    auto* const* placements = reinterpret_cast<void* const*>(body.placements);
    for (int32_t i = 0; placements != nullptr && i < body.placementCount; ++i) {
        void* placement = placements[i];
        if (placement == nullptr) continue;
        const uint32_t placementClass = *static_cast<uint32_t*>(placement);
        // What the room file's blocks made comes to life through the game's routine.
        if (Ctrls::MadeByParser(placement)) {
            // This test comes before those on the class, so a block from a room file is never also
            // handed to the placement slot or given a monster entity below.
            Ctrls::BringToLife(image, &body, placement);
            continue;
        }
        // A bonus, and a class of no block of the game's, go to the routine the placement
        // slot holds: the game's own hands a bonus to Bonus_Spawn.
        if (placementClass == 9 || placementClass >= kFirstKindClass) {
            RoomObjects::Place(image, &body, placement);
            continue;
        }
        // The door and plain placements that BuildPlacement makes end here and get no entity.
        if (placementClass != 10) continue;
        if (MonsterSpawns::SpawnsThroughGame(placement)) {
            // The game's routine makes the entity in this case, so the code below must not add a
            // second one for the same placement.
            MonsterSpawns::SpawnPlacement(image, placement);
            continue;
        }
        const auto* monster = static_cast<MonsterPlacement*>(placement);
        GameEntity* entity = NewEntity(kEntityMonster, monster->name, monster->position, placement);
        if (entity == nullptr) continue;
        entity->touch = PlayerGame::MonsterTouch(image);
        // Following the address of each link handles an empty list, as when there is no player,
        // the same way as a filled one. The tail is searched afresh because the routines above may
        // have added entities since the last round.
        GameEntity** link = &level.firstEntity;
        while (*link != nullptr) link = &(*link)->next;
        *link = entity;
        ++level.entityCount;
    }
}

// Frees every entity of the list but the player, who stays at its head.
void FreeRoomEntities(GameLevel& level, GameEntity* player) {
    GameEntity* entity = level.firstEntity;
    for (int32_t walked = 0; entity != nullptr && walked < 400; ++walked) {
        // The next link is read before the entity is freed, as it lies in the block being let go.
        GameEntity* next = entity->next;
        if (entity != player) Free(entity);
        entity = next;
    }
    // The player's link may still point at an entity just freed, so it is cut before he becomes
    // the whole list. With a null player every entity goes, his included.
    if (player != nullptr) player->next = nullptr;
    level.firstEntity = player;
    level.entityCount = player != nullptr ? 1 : 0;
}

RoomEntry* Numbered(GameLevel& level, int32_t number) {
    for (int32_t i = 0; level.rooms != nullptr && i < level.roomCount; ++i) {
        if (level.rooms[i].number == number) return &level.rooms[i];
    }
    return nullptr;
}

SceneLights* Scene(const GameImage& image) {
    return image.At<SceneLights>(kSceneAddress + kSceneLightsOffset);
}

}  // namespace

bool Build(const GameImage& image, GameLevel* level, const char* path) {
    // A level that has rooms is refused, since building over it would lose the pointers to its
    // records.
    if (level == nullptr || path == nullptr || level->roomCount > 0) return false;
    level->rooms = NewRecords<RoomEntry>(Level::kRoomCount, kLevelSource, 300);
    level->groups = NewRecords<RoomGroup>(2, kLevelSource, 301);
    if (level->rooms == nullptr || level->groups == nullptr) {
        // Whichever of the two was allocated is given back. The room count is still 0, so a later
        // Build can try again.
        Free(level->rooms);
        Free(level->groups);
        level->rooms = nullptr;
        level->groups = nullptr;
        return false;
    }
    Variant() = 0;
    for (const char* c = path; *c != 0; ++c) {
        // The path "ab" gives 97 % 97 = 0, then (0 + 98) % 97 = 1. This has to be finished before
        // the rooms are built, as their boxes and lights read it.
        Variant() = (Variant() + static_cast<uint8_t>(*c)) % 97;
    }
    Copy(level->texts[0], sizeof level->texts[0], path);
    Bonuses::ClearItemsLeft(image);
    Copy(level->text81C, sizeof level->text81C, "the stand-in's level");
    for (int32_t i = 0; i < Level::kRoomCount; ++i) {
        BuildRoom(image, level->rooms[i], Level::kRoomNumbers[i]);
    }
    // Set once the rooms are filled, so Loaded stays false during their construction. Enter needs
    // it below to find a room by number.
    level->roomCount = Level::kRoomCount;
    for (int32_t row = 0; row < 2; ++row) {
        RoomGroup& group = level->groups[row];
        group.rooms = NewRecords<int32_t>(2, kLevelSource, 310);
        // A row whose list could not be allocated counts as empty, and Enter then returns 0 for
        // it.
        group.count = group.rooms != nullptr ? 2 : 0;
        for (int32_t column = 0; column < group.count; ++column) {
            group.rooms[column] = Level::kGrid[row][column];
        }
    }
    level->groupCount = 2;
    // The monster level's room files name monsters, which the game reads as it builds rooms.
    for (int32_t i = 0; std::strcmp(path, MonsterSpawns::kMonsterLevelPath) == 0 &&
                        i < Level::kRoomCount; ++i) {
        MonsterSpawns::ReadRoomFile(image, &level->rooms[i].body,
                                    MonsterSpawns::RoomFileOf(level->rooms[i].number));
    }
    // The ctrl level's room files hold blocks, which the game parses once the cells are laid.
    for (int32_t i = 0; std::strcmp(path, Ctrls::kCtrlLevelPath) == 0 && i < Level::kRoomCount;
         ++i) {
        RoomEntry& entry = level->rooms[i];
        Ctrls::PaintCells(entry.body, entry.number);
        Ctrls::ParseFile(image, &entry.body, Ctrls::RoomFileOf(entry.number));
    }
    const float start[3] = {-1.5f, -1.2f, 0.0f};
    GameEntity* player = NewEntity(kEntityPlayer, "player", start, nullptr);
    if (player != nullptr) PlayerGame::Dress(image, *player);
    // The run must know the player before Enter is called, because Enter takes him from there.
    image.At<GameRun>(kGameRunAddress)->player = player;
    level->firstEntity = player;
    level->previousRoom = nullptr;
    // With no current room Enter leaves the player's position alone, so he keeps the start set
    // above.
    level->currentRoom = nullptr;
    // Column 0 of row 0 is room 11.
    Enter(image, level, 0, 0);
    level->previousRoom = nullptr;  // the first room has none before it
    SceneLights* scene = Scene(image);
    scene->readyA = 1;
    scene->readyB = 1;
    return true;
}

// Works through what the body owns, then clears the pointers and counts, so a second call on the
// same entry finds nothing left to free. The entry itself belongs to the room array and stays.
void FreeRoom(const GameImage& image, RoomEntry* entry) {
    if (entry == nullptr) return;
    RoomBody& body = entry->body;
    Free(body.boxes);
    Free(body.lightTriangles);
    Free(body.sounds);
    Free(body.lights);
    RoomStatic* node = body.statics;
    for (int32_t walked = 0; node != nullptr && walked < 4096; ++walked) {
        RoomStatic* next = node->next;
        // The hook runs while the node is still whole, so it can take back what the dress hook put
        // there.
        if (Parts().undress != nullptr) Parts().undress(image, node);
        Free(node);
        node = next;
    }
    auto* const* placements = reinterpret_cast<void* const*>(body.placements);
    for (int32_t i = 0; placements != nullptr && i < body.placementCount; ++i) {
        // The placement is forgotten while its address is still its own; once freed, the allocator
        // may give that address to another block.
        Ctrls::Forget(placements[i]);
        Free(placements[i]);
    }
    // The pointer array goes after the placements, which are reached through it.
    Free(reinterpret_cast<void*>(body.placements));
    Free(body.memory);
    ReleaseRoomModels(image, body);
    for (GameTexture* texture : {body.lightmap, body.floorTexture, body.wallTexture}) {
        if (texture != nullptr) Textures::Release(image, texture);
    }
    body.boxes = nullptr;
    body.boxCount = 0;
    body.lightTriangles = nullptr;
    body.lightTriangleCount = 0;
    body.sounds = nullptr;
    body.soundCount = 0;
    body.lights = nullptr;
    body.lightCount = 0;
    body.statics = nullptr;
    body.placements = 0;
    body.placementCount = 0;
    body.memory = nullptr;
    body.lightmap = body.floorTexture = body.wallTexture = nullptr;
}

void FinishFree(const GameImage& image, GameLevel* level) {
    if (level == nullptr) return;
    auto* run = image.At<GameRun>(kGameRunAddress);
    // Passing no player frees him with the others, which is why the run's pointer to him is
    // cleared next.
    FreeRoomEntities(*level, nullptr);
    run->player = nullptr;
    for (int32_t row = 0; level->groups != nullptr && row < level->groupCount; ++row) {
        // The rows' number lists are reached through the group array, so they go first.
        Free(level->groups[row].rooms);
    }
    Free(level->groups);
    Free(level->rooms);
    level->groups = nullptr;
    level->groupCount = 0;
    level->rooms = nullptr;
    // With the count at 0 the level reads as not loaded, and Build accepts it again.
    level->roomCount = 0;
    level->currentRoom = nullptr;
    level->previousRoom = nullptr;
    level->column = level->row = level->roomNumber = 0;
    SceneLights* scene = Scene(image);
    scene->readyA = 0;
    scene->readyB = 0;
    scene->count = 0;
    scene->added = 0;
}

// Every check comes before the first change, so a step off the grid returns 0 and leaves the room,
// its entities and the player as they were.
int32_t Enter(const GameImage& image, GameLevel* level, int32_t column, int32_t row) {
    if (level == nullptr || level->groups == nullptr || row < 0 || row >= level->groupCount) {
        return 0;
    }
    const RoomGroup& group = level->groups[row];
    if (group.rooms == nullptr || column < 0 || column >= group.count) return 0;
    // The grid holds room numbers, not indexes: column 1 of row 0 is 12, which sits at index 3 of
    // the array.
    RoomEntry* entry = Numbered(*level, group.rooms[column]);
    if (entry == nullptr) return 0;
    GameEntity* player = image.At<GameRun>(kGameRunAddress)->player;
    // The player comes in on the side he left the other room by.
    if (player != nullptr && level->currentRoom != nullptr && column != level->column) {
        player->position[0] = column > level->column ? -kEnteringX : kEnteringX;
    }
    FreeRoomEntities(*level, player);
    level->previousRoom = level->currentRoom;
    level->currentRoom = entry;
    level->column = column;
    level->row = row;
    level->roomNumber = entry->number;
    // Comes last because it reads the current room set above and adds to the list that was just
    // cut back to the player.
    BuildRoomEntities(image, *level, player);
    return 1;
}

// The parts are looked up at each call, so statics already built are undressed by whichever parts
// are set when their room is freed.
void UseStaticParts(Level::StaticParts parts) { Parts() = parts; }

}  // namespace Standin::LevelBuilder
