// The level's records byte by byte, and what differs between two snapshots.
#include <cstdio>
#include <cstring>
#include <utility>

#include "standin/world/ctrls/Ctrls.h"
#include "Level.h"
#include "standin/world/monsters/Monsters.h"
#include "standin/image/GameImage.h"

namespace Standin::Level {

namespace {

std::vector<uint8_t> Bytes(const void* from, size_t size) {
    if (from == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(from);
    return std::vector<uint8_t>(bytes, bytes + size);
}

void Clear(std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    if (offset + size <= bytes.size()) std::memset(bytes.data() + offset, 0, size);
}

std::string Name(const char* format, int32_t number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

void TakeRoom(const RoomEntry& entry, Snapshot& snapshot) {
    const RoomBody& body = entry.body;
    const int32_t number = entry.number;
    // The body without the words that point at its growable arrays and its statics, nor the
    // placement count, which grows with the bonuses placed during play.
    std::vector<uint8_t> own = Bytes(&entry, sizeof entry);
    for (size_t offset : {offsetof(RoomBody, boxes), offsetof(RoomBody, lightTriangles),
                          offsetof(RoomBody, lights), offsetof(RoomBody, statics),
                          offsetof(RoomBody, placements), offsetof(RoomBody, placementCount)}) {
        Clear(own, 4 + offset, 4);
    }
    snapshot.pieces.emplace_back(Name("room %d body", number), own);
    snapshot.pieces.emplace_back(Name("room %d boxes", number),
                                 Bytes(body.boxes, sizeof(RoomBox) * body.boxCount));
    snapshot.pieces.emplace_back(
        Name("room %d light triangles", number),
        Bytes(body.lightTriangles, sizeof(LightTriangle) * body.lightTriangleCount));
    snapshot.pieces.emplace_back(Name("room %d sounds", number),
                                 Bytes(body.sounds, sizeof(RoomSound) * body.soundCount));
    snapshot.pieces.emplace_back(Name("room %d lights", number),
                                 Bytes(body.lights, sizeof(RoomLight) * body.lightCount));
    std::vector<uint8_t> statics;
    int32_t walked = 0;
    for (const RoomStatic* node = body.statics; node != nullptr && walked < 4096;
         node = node->next, ++walked) {
        std::vector<uint8_t> bytes = Bytes(node, offsetof(RoomStatic, next));
        statics.insert(statics.end(), bytes.begin(), bytes.end());
    }
    snapshot.pieces.emplace_back(Name("room %d statics", number), statics);
    auto* const* placements = reinterpret_cast<void* const*>(body.placements);
    for (int32_t i = 0; placements != nullptr && i < body.placementCount; ++i) {
        const void* placement = placements[i];
        const uint32_t placementClass =
            placement != nullptr ? *static_cast<const uint32_t*>(placement) : 0;
        // Bonuses are the game's play: the player takes them as he walks, and one a mod
        // placed stays the game's (taken) after the mod has gone.
        if (placementClass == 9) continue;
        const uint32_t size = PlacementSize(placementClass);
        std::vector<uint8_t> bytes = Bytes(placement, size);
        // A monster's (class 10) phase is where its walk or circle has got to: the game's play.
        if (placementClass == 10) {
            Clear(bytes, offsetof(MonsterPlacementRecord, phase), sizeof(float));
        }
        // A ctrl's doors, lifts and timers move as the level plays.
        if (Ctrls::MadeByParser(placement)) {
            Ctrls::ClearPlay(placementClass, bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
        snapshot.pieces.emplace_back(Name("room %d placement ", number) + std::to_string(i),
                                     std::move(bytes));
    }
    snapshot.pieces.emplace_back(Name("room %d memory", number),
                                 Bytes(body.memory, sizeof(RoomMemory)));
}

}  // namespace

Snapshot Take(const GameImage& image) {
    Snapshot snapshot;
    const GameLevel* level = Object(image);
    // The level's own fields: its texts and values, the room array and grid, and the entity
    // list's head.
    const auto* bytes = reinterpret_cast<const uint8_t*>(level);
    std::vector<uint8_t> own = Bytes(bytes + 0x100, offsetof(GameLevel, game3) - 0x100);
    // Which room is current the game changes as the player walks from room to room.
    Clear(own, offsetof(GameLevel, column) - 0x100,
          offsetof(GameLevel, game3) - offsetof(GameLevel, column));
    snapshot.pieces.emplace_back("level", own);
    // The list's count changes with the room the player walks into and the bonuses he took,
    // which the game does not make again.
    std::vector<uint8_t> list = Bytes(&level->entityCount, offsetof(GameLevel, list1) -
                                                               offsetof(GameLevel, entityCount));
    Clear(list, 0, sizeof level->entityCount);
    snapshot.pieces.emplace_back("level entity list", list);
    for (int32_t i = 0; level->rooms != nullptr && i < level->roomCount; ++i) {
        TakeRoom(level->rooms[i], snapshot);
    }
    for (int32_t row = 0; level->groups != nullptr && row < level->groupCount; ++row) {
        const RoomGroup& group = level->groups[row];
        snapshot.pieces.emplace_back(Name("room group %d", row),
                                     Bytes(group.rooms, sizeof(int32_t) * group.count));
    }
    return snapshot;
}

std::vector<std::string> Differences(const Snapshot& before, const Snapshot& now) {
    std::vector<std::string> differences;
    if (before.pieces.size() != now.pieces.size()) {
        differences.push_back("the level holds " + std::to_string(now.pieces.size()) +
                              " pieces, " + std::to_string(before.pieces.size()) + " before");
        return differences;
    }
    for (size_t i = 0; i < before.pieces.size(); ++i) {
        const auto& [name, was] = before.pieces[i];
        const std::vector<uint8_t>& is = now.pieces[i].second;
        if (name != now.pieces[i].first) {
            differences.push_back(now.pieces[i].first + " stands where " + name + " stood");
            continue;
        }
        if (was.size() != is.size()) {
            differences.push_back(name + ": " + std::to_string(is.size()) + " bytes, " +
                                  std::to_string(was.size()) + " before");
            continue;
        }
        for (size_t k = 0; k < was.size(); ++k) {
            if (was[k] == is[k]) continue;
            char text[160];
            std::snprintf(text, sizeof text, "%s +0x%zX: %02X before, %02X now", name.c_str(), k,
                          was[k], is[k]);
            differences.push_back(text);
            break;  // one line a piece is enough to find it
        }
    }
    return differences;
}

}  // namespace Standin::Level
