// The level, its rooms and the current room's entities, found in place. Every game record is
// checked readable before it is read; room and entry arithmetic stays within the level's
// counts.
#include "world/access/World.h"

#include <cstring>

#include "core/frame/CheckedThisFrame.h"
#include "core/frame/GameStatic.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/access/PlacementRules.h"

namespace {

GameLevel* level = nullptr;
uint32_t stamp = 1;
bool levelLoading = false;
// Level loads and room activations of the game's under way (one may run inside the other).
uint32_t activations = 0;
RoomBody* roomBeingBuilt = nullptr;

// The placement records the loader knows a name and position of, searched in this order.
constexpr World::PlacementClassRow kClassRows[] = {
    {10, 0x4, 0x44, 0},   // monster
    {9, 0x5, 0x48, 0x4},  // bonus: its is_live byte
    {2, 0x18, 0x58, 0},   // door
};

// Placement counts a room can hold; a larger one is a corrupt body.
constexpr int32_t kMaxPlacements = 4096;
constexpr size_t kEntityListSize = 28;
constexpr size_t kRunPlayerEnd = 8;

// The level object is a static of the game's image, checked readable once when it is set:
// the lookups that run many times a frame pay no memory query for it.
GameLevel* Readable() { return level; }

bool Readable(const void* record, size_t size) { return Memory::IsCommitted(record, size); }

// Records that many calls a frame start from: the game's statics, and the current room's list
// and player, which a level free within the frame takes away after raising the stamp.
GameStatic<GameRun> gameRun(WorldAddresses::kGameRun, kRunPlayerEnd);
GameStatic<uint8_t> gameScene(GraphicsGame::kScene, GameScene::kMappedSize);
CheckedThisFrame listChecked, playerChecked;

// Calls visit(node, i) along the current room's entity list from first until it answers
// true; one region query a node, never past kMaxEntityWalk nodes.
template <typename Visit>
GameEntity* Walk(GameEntity* first, Visit&& visit) {
    GameEntity* node = first;
    for (int32_t i = 0; node != nullptr && i < kMaxEntityWalk; ++i) {
        if (!Readable(node, kGameEntitySize)) return nullptr;
        if (visit(node, i)) return node;
        node = node->next;
    }
    return nullptr;
}

}  // namespace

namespace World {

GameLevel* Level() { return level; }

void SetLevel(GameLevel* value) {
    level = value != nullptr && Memory::IsCommitted(value, sizeof(GameLevel)) ? value : nullptr;
}

bool HasLevel() {
    const GameLevel* loaded = Readable();
    return loaded != nullptr && loaded->roomCount > 0;
}

uint32_t LevelStamp() { return stamp; }

bool LevelLoading() { return levelLoading; }

void SetLevelLoading(bool loading) { levelLoading = loading; }

void RaiseLevelStamp() {
    // 0 is the stamp no cache ever matches, so the counter steps over it.
    if (++stamp == 0) stamp = 1;
}

RoomBody* RoomBeingBuilt() { return roomBeingBuilt; }

void SetRoomBeingBuilt(RoomBody* body) { roomBeingBuilt = body; }

void EnterRoomActivation() { ++activations; }

void LeaveRoomActivation() {
    if (activations > 0) --activations;
}

bool GameWalksPlacementsOf(int32_t room) {
    if (activations == 0 || roomBeingBuilt != nullptr) return false;
    const int32_t current = CurrentRoomIndex();
    return current >= 0 && (room < 0 || room == current);
}

RoomEntry* RoomEntryAt(int32_t index) {
    GameLevel* loaded = Readable();
    if (loaded == nullptr || loaded->rooms == nullptr || index < 0 ||
        index >= loaded->roomCount) {
        return nullptr;
    }
    return loaded->rooms + index;
}

RoomBody* RoomBodyAt(int32_t index) {
    if (index < 0) return roomBeingBuilt;
    RoomEntry* entry = RoomEntryAt(index);
    return entry != nullptr ? &entry->body : nullptr;
}

bool IsReadableBody(const RoomBody* body) { return Readable(body, sizeof(RoomBody)); }

RoomBody* ReadableRoomBodyAt(int32_t index) {
    RoomBody* body = RoomBodyAt(index);
    return IsReadableBody(body) ? body : nullptr;
}

RoomBody* ResolveRoom(int32_t index, int32_t* resolvedIndex) {
    if (index < 0) index = roomBeingBuilt != nullptr ? -1 : CurrentRoomIndex();
    if (resolvedIndex != nullptr) *resolvedIndex = index;
    if (index < 0 && roomBeingBuilt == nullptr) return nullptr;
    return RoomBodyAt(index);
}

int32_t EntryIndex(const RoomEntry* entry) {
    const GameLevel* loaded = Readable();
    if (loaded == nullptr || entry == nullptr || loaded->rooms == nullptr) return -1;
    const intptr_t bytes = reinterpret_cast<intptr_t>(entry) -
                           reinterpret_cast<intptr_t>(loaded->rooms);
    if (bytes < 0 || bytes % static_cast<intptr_t>(sizeof(RoomEntry)) != 0) return -1;
    const intptr_t index = bytes / static_cast<intptr_t>(sizeof(RoomEntry));
    return index <= INT32_MAX ? static_cast<int32_t>(index) : -1;
}

int32_t CurrentRoomIndex() {
    const GameLevel* loaded = Readable();
    if (loaded == nullptr || loaded->roomCount <= 0) return -1;
    const int32_t index = EntryIndex(loaded->currentRoom);
    return index < loaded->roomCount ? index : -1;
}

GameEntity* FirstEntity(int32_t index) {
    GameLevel* loaded = Readable();
    const RoomEntry* entry = RoomEntryAt(index);
    if (entry == nullptr || entry != loaded->currentRoom ||
        !listChecked.Check(loaded->entityList, kEntityListSize, stamp)) {
        return nullptr;
    }
    return loaded->firstEntity;
}

GameEntity* EntityAt(int32_t index, int32_t n) {
    if (n < 0) return nullptr;
    return Walk(FirstEntity(index), [n](const GameEntity*, int32_t i) { return i == n; });
}

int32_t EntityCount(int32_t index) {
    int32_t count = 0;
    Walk(FirstEntity(index), [&count](const GameEntity*, int32_t) {
        ++count;
        return false;
    });
    return count;
}

int32_t EntityIndexOf(int32_t index, const GameEntity* entity) {
    int32_t found = -1;
    Walk(FirstEntity(index), [&](const GameEntity* node, int32_t i) {
        if (node != entity) return false;
        found = i;
        return true;
    });
    return found;
}

GameRun* Run() {
    return gameRun.Get();
}

GameEntity* FindPlayer() {
    if (const GameRun* run = Run()) {
        GameEntity* player = run->player;
        if (player != nullptr && playerChecked.Check(player, kGameEntitySize, stamp) &&
            player->type == kEntityPlayer) {
            return player;
        }
    }
    return Walk(FirstEntity(CurrentRoomIndex()), [](const GameEntity* entity, int32_t) {
        return entity->type == kEntityPlayer;
    });
}

Placement* PlacementAt(int32_t room, int32_t n) {
    RoomBody* body = ResolveRoom(room);
    if (body == nullptr || n < 0 || !Readable(body, kBodyPlacementsEnd)) return nullptr;
    const int32_t count = body->placementCount;
    if (n >= count || count < 1 || count > kMaxPlacements ||
        !Readable(body->placements, static_cast<size_t>(count) * sizeof(Placement*))) {
        return nullptr;
    }
    Placement* placement = body->placements[n];
    return Readable(placement, kPlacementMinimum) ? placement : nullptr;
}

RoomMemory* RoomMemoryOf(int32_t room) {
    RoomBody* body = ResolveRoom(room);
    if (body == nullptr || !Readable(body, kBodyMemoryEnd)) return nullptr;
    RoomMemory* memory = body->memory;
    if (memory == nullptr || !Readable(memory, kRoomMemorySize) ||
        memory->tag != kRoomMemoryTag) {
        return nullptr;
    }
    return memory;
}

const PlacementClassRow* ClassRowOf(uint32_t placementClass) {
    for (const PlacementClassRow& row : kClassRows) {
        if (row.placementClass == placementClass) return &row;
    }
    return nullptr;
}

const char* PlacementName(const Placement* placement, const PlacementClassRow* row) {
    if (placement == nullptr) return "";
    const char* bytes = reinterpret_cast<const char*>(placement);
    const auto nameAt = [bytes](uint32_t offset) -> const char* {
        const char* text = bytes + offset;
        return Readable(text, PlacementRules::kNameSpan) && PlacementRules::IsName(text)
                   ? text
                   : nullptr;
    };
    if (row != nullptr) {
        const char* name = nameAt(row->nameOffset);
        return name != nullptr ? name : "";
    }
    // A class outside the table: its name may sit anywhere in the first bytes.
    constexpr uint32_t kFirstOffset = 4;
    constexpr uint32_t kLastOffset = 128;
    for (uint32_t offset = kFirstOffset; offset <= kLastOffset; ++offset) {
        if (const char* name = nameAt(offset)) return name;
    }
    return "";
}

int32_t SavedSizeOf(uint32_t placementClass) {
    return PlacementRules::SavedSizeOf(placementClass);
}

uint8_t* SavedPartOf(Placement* placement) {
    if (placement == nullptr || SavedSizeOf(placement->placementClass) == 0) return nullptr;
    return reinterpret_cast<uint8_t*>(placement) +
           PlacementRules::SavedOffsetOf(placement->placementClass);
}

bool PlacementSaveSpan(int32_t room, int32_t n, int32_t* offset, int32_t* size,
                       uint32_t* placementClass) {
    if (offset != nullptr) *offset = 0;
    if (size != nullptr) *size = 0;
    if (placementClass != nullptr) *placementClass = 0;
    // A negative index means the room being built and nothing else.
    RoomBody* body = room < 0 ? roomBeingBuilt : RoomBodyAt(room);
    if (body == nullptr || n < 0 || !Readable(body, kBodyPlacementsEnd)) return false;
    const int32_t count = body->placementCount;
    if (count < 1 || count >= kMaxPlacements) return false;
    const PlacementRules::SaveSpan span = PlacementRules::Locate(count, n, [room](int32_t i) {
        const Placement* placement = PlacementAt(room, i);
        return placement != nullptr ? placement->placementClass : 0u;
    });
    if (!span.found) return false;
    if (offset != nullptr) *offset = span.offset;
    if (size != nullptr) *size = span.size;
    if (placementClass != nullptr) *placementClass = span.placementClass;
    return span.size != 0;
}

uint8_t* Scene() {
    return gameScene.Get();
}

}  // namespace World
