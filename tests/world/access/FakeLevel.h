// A level laid out in the test's memory the way the game lays it out: a few rooms, a chain of
// entities in the current room, placements of chosen classes. The access layer is pointed at
// it for the test's lifetime.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "world/access/World.h"

struct FakeLevel {
    explicit FakeLevel(int32_t rooms = 3) {
        level = std::make_unique<GameLevel>();
        std::memset(level.get(), 0, sizeof(GameLevel));
        entries.assign(static_cast<size_t>(rooms), RoomEntry{});
        for (int32_t i = 0; i < rooms; ++i) {
            entries[static_cast<size_t>(i)].number = 100 + i;
            entries[static_cast<size_t>(i)].body.tag = kRoomBodyTag;
        }
        level->rooms = entries.data();
        level->roomCount = rooms;
        World::SetLevel(level.get());
        World::SetRoomBeingBuilt(nullptr);
    }
    ~FakeLevel() {
        World::SetLevel(nullptr);
        World::SetRoomBeingBuilt(nullptr);
    }

    void MakeCurrent(int32_t index) { level->currentRoom = &entries[static_cast<size_t>(index)]; }

    // count entities chained in the current room, the player (type 1) at playerAt.
    void Chain(size_t count, int32_t playerAt = -1) {
        entities.assign(count, GameEntity{});
        for (size_t i = 0; i < count; ++i) {
            entities[i].type = static_cast<int32_t>(i) == playerAt ? kEntityPlayer : 2;
            entities[i].next = i + 1 < count ? &entities[i + 1] : nullptr;
        }
        level->firstEntity = count > 0 ? entities.data() : nullptr;
    }

    // Placements of these classes in room index, each a zeroed 300-byte record.
    void Place(int32_t index, std::initializer_list<uint32_t> classes) {
        placements.clear();
        pointers.clear();
        for (uint32_t placementClass : classes) {
            placements.emplace_back(300, 0);
            std::memcpy(placements.back().data(), &placementClass, 4);
        }
        for (auto& bytes : placements) {
            pointers.push_back(reinterpret_cast<Placement*>(bytes.data()));
        }
        RoomBody& body = entries[static_cast<size_t>(index)].body;
        body.placements = pointers.data();
        body.placementCount = static_cast<int32_t>(pointers.size());
    }

    std::unique_ptr<GameLevel> level;
    std::vector<RoomEntry> entries;
    std::vector<GameEntity> entities;
    std::vector<std::vector<uint8_t>> placements;
    std::vector<Placement*> pointers;
};
