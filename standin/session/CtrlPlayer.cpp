// The session's room objects, frame by frame (CtrlPlayer.h).
#include "CtrlPlayer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LevelPlayer.h"
#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/ctrls/Ctrls.h"
#include "standin/world/level/Level.h"

namespace Standin::CtrlPlayer {

namespace {

constexpr char kMod[] = "sample_ctrls";
// The game's ctrl routines, whose first bytes are compared.
constexpr uint32_t kRoutines[] = {kEntitiesParseFileAddress, kCtrlBringToLifeAddress,
                                  kBlockFreeAddress, kCtrlThinkAddress, kCtrlTouchAddress};
constexpr size_t kRoutineCount = sizeof kRoutines / sizeof kRoutines[0];
constexpr size_t kOpening = 8;

struct RecordSeen {
    const void* record;
    int32_t room;
    std::vector<uint8_t> bytes;
};

struct EntitySeen {
    const GameEntity* entity;
    const void* record;
    uintptr_t think;
    uintptr_t touch;
};

struct Seen {
    std::vector<RecordSeen> records;
    std::vector<EntitySeen> entities;
    std::vector<uint8_t> routines;
    Ctrls::Ledger atLoad;
    bool left = false;  // the game left the level; its records were checked as it did
};

Seen& AtLoad() {
    static Seen seen;
    return seen;
}

// The record's bytes but for what the game's own play moves.
std::vector<uint8_t> BytesOf(const void* record) {
    const uint32_t blockId = *static_cast<const uint32_t*>(record);
    const auto* from = static_cast<const uint8_t*>(record);
    std::vector<uint8_t> bytes(from, from + Level::PlacementSize(blockId));
    Ctrls::ClearPlay(blockId, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

std::vector<RecordSeen> ParsedRecords(const GameImage& image) {
    std::vector<RecordSeen> records;
    for (int32_t i = 0; i < Level::kRoomCount; ++i) {
        const RoomEntry* entry = Level::RoomAt(image, i);
        if (entry == nullptr) continue;
        auto* const* placements = reinterpret_cast<void* const*>(entry->body.placements);
        for (int32_t k = 0; placements != nullptr && k < entry->body.placementCount; ++k) {
            if (Ctrls::MadeByParser(placements[k])) {
                records.push_back({placements[k], entry->number, BytesOf(placements[k])});
            }
        }
    }
    return records;
}

std::vector<GameEntity*> CtrlEntities(const GameImage& image) {
    std::vector<GameEntity*> ctrls;
    for (GameEntity* entity : Level::Entities(image)) {
        if (entity->type == kEntityCtrl) ctrls.push_back(entity);
    }
    return ctrls;
}

std::vector<uint8_t> RoutineBytes(const GameImage& image) {
    std::vector<uint8_t> bytes;
    for (uint32_t routine : kRoutines) {
        const uint8_t* at = image.At<uint8_t>(routine);
        bytes.insert(bytes.end(), at, at + kOpening);
    }
    return bytes;
}

bool InGame(const GameImage& image, uintptr_t routine) {
    return routine == 0 || (routine >= image.Base() && routine < image.Base() + kImageSize);
}

void Load(const GameImage& image, int frame) {
    if (Level::Loaded(image)) Level::Free(image);
    const Ctrls::Ledger before = Ctrls::Seen();
    const bool loaded = Level::Load(image, Ctrls::kCtrlLevelPath);
    if (loaded) LevelPlayer::LevelChangedElsewhere(image);
    const Ctrls::Ledger& after = Ctrls::Seen();
    Seen& seen = AtLoad();
    seen = Seen{};
    seen.records = ParsedRecords(image);
    for (const GameEntity* entity : CtrlEntities(image)) {
        seen.entities.push_back({entity, entity->placement, entity->think, entity->touch});
    }
    seen.routines = RoutineBytes(image);
    seen.atLoad = after;
    SessionVerdict::Check(
        loaded,
        "standin-game: frame %d, the game loaded '%s': %s; its room files gave %u block "
        "record(s), %u name(s) it did not know; %zu ctrl(s) stand in room %d\n",
        frame, Ctrls::kCtrlLevelPath, loaded ? "yes" : "no", after.parsed - before.parsed,
        after.skipped - before.skipped, seen.entities.size(),
        loaded ? Level::Object(image)->currentRoom->number : -1);
}

void ReportPlay(const GameImage& image, int frame) {
    const Ctrls::Ledger& now = Ctrls::Seen();
    const Ctrls::Ledger& then = AtLoad().atLoad;
    int32_t doors = 0, open = 0, notes = 0, read = 0;
    for (const RecordSeen& seen : ParsedRecords(image)) {
        const auto* record = static_cast<const int32_t*>(seen.record);
        if (record[0] == 2) {
            ++doors;
            if (record[1] != 0) ++open;
        }
        if (record[0] == 11) {
            ++notes;
            if (record[1] != 0) ++read;
        }
    }
    std::fprintf(stderr,
                 "standin-game: frame %d, the ctrls thought %u time(s) and were touched %u "
                 "time(s) since the level came up; %d of the %d door(s) opened, %d of the %d "
                 "note(s) read\n",
                 frame, now.thinks - then.thinks, now.touches - then.touches, open, doors, read,
                 notes);
}

// What the sample's ctrl steps came to in the game's play: the first room's belt, its speed
// and how far it ran, and whether the flickering platform is still placed in its room.
void ReportSample(const GameImage& image, int frame) {
    float speed = 0.0f, travel = 0.0f;
    bool placed = false;
    for (const RecordSeen& seen : ParsedRecords(image)) {
        const auto* record = static_cast<const uint32_t*>(seen.record);
        if (seen.room == Level::kStartRoomNumber && record[0] == 1) {
            std::memcpy(&speed, record + 4, sizeof speed);
            std::memcpy(&travel, record + 6, sizeof travel);
        }
        if (record[0] == 3 && std::strcmp(reinterpret_cast<const char*>(record) + 72, "flicker") == 0) {
            placed = true;
        }
    }
    std::fprintf(stderr,
                 "standin-game: frame %d, the belt runs at %.2f and has run %.2f; the flickering "
                 "platform is %s, %u record(s) freed since the level came up\n",
                 frame, speed, travel, placed ? "placed" : "gone from its room",
                 Ctrls::Seen().freed - AtLoad().atLoad.freed);
}

// Whether the parsed records still live are as the game made them, every ctrl runs the
// game's routines (as it did at the load, when it is one of those), and the game's ctrl
// routines open as they did at the load, the free routine's pointer the game's.
void Check(const GameImage& image, const std::string& when, bool gameBytes) {
    const Seen& seen = AtLoad();
    const std::vector<RecordSeen> now = ParsedRecords(image);
    size_t same = 0, changed = 0, gone = 0;
    for (const RecordSeen& was : seen.records) {
        const RecordSeen* found = nullptr;
        for (const RecordSeen& is : now) {
            if (is.record == was.record && is.room == was.room) found = &is;
        }
        if (found == nullptr) ++gone;
        else if (found->bytes == was.bytes) ++same;
        else ++changed;
    }
    const std::vector<GameEntity*> ctrls = CtrlEntities(image);
    size_t own = 0, moved = 0;
    for (const GameEntity* entity : ctrls) {
        if (InGame(image, entity->think) && InGame(image, entity->touch)) ++own;
        for (const EntitySeen& was : seen.entities) {
            if (was.entity == entity && was.record == entity->placement &&
                (was.think != entity->think || was.touch != entity->touch)) {
                ++moved;
            }
        }
    }
    std::vector<uint8_t> expected = seen.routines;
    if (gameBytes) {
        // Entities_ParseFile as the game wrote it, whatever stood in it at the load.
        const uint32_t word = static_cast<uint32_t>(image.Address(kParseFileWordAddress));
        const uint8_t opening[kOpening] = {0x83, 0xEC, 0x44, 0xA1,
                                           static_cast<uint8_t>(word),
                                           static_cast<uint8_t>(word >> 8),
                                           static_cast<uint8_t>(word >> 16),
                                           static_cast<uint8_t>(word >> 24)};
        std::memcpy(expected.data(), opening, kOpening);
    }
    const std::vector<uint8_t> routines = RoutineBytes(image);
    int32_t routinesSame = 0;
    for (size_t i = 0; i < kRoutineCount && routines.size() == expected.size(); ++i) {
        if (std::memcmp(&routines[i * kOpening], &expected[i * kOpening], kOpening) == 0) {
            ++routinesSame;
        }
    }
    const bool freeOwn = *image.At<uint32_t>(kBlockFreePointerAddress) ==
                         static_cast<uint32_t>(image.Address(kBlockFreeAddress));
    SessionVerdict::Check(
        changed == 0 && own == ctrls.size() && moved == 0 &&
            routinesSame == static_cast<int32_t>(kRoutineCount) && freeOwn,
        "standin-game: %s %zu of the %zu ctrl record(s) the game parsed are as it made "
        "them, %zu changed, %zu gone; %zu of the %zu ctrl(s) in the room run routines of "
        "the game's only, %zu with other routines than at the load; %d of the %zu ctrl "
        "routines open %s; the free routine pointer is %s\n",
        when.c_str(), same, seen.records.size(), changed, gone, own, ctrls.size(), moved,
        routinesSame, kRoutineCount, gameBytes ? "with the game's bytes" : "as at the load",
        freeOwn ? "the game's" : "not the game's");
}

// What the game built in the first room for a mod's kinds and from a mod's block text: the
// records of a mod's kind (100 and up), lifts and ladders in the room's array, and while the
// room is current the ctrls standing on the kind's records and how many of those think through
// a routine outside the game.
void ReportMade(const GameImage& image, const std::string& when) {
    const GameLevel* level = Level::Object(image);
    const RoomEntry* room = Level::RoomNumbered(image, Level::kStartRoomNumber);
    if (level == nullptr || room == nullptr) return;
    auto* const* placements = reinterpret_cast<void* const*>(room->body.placements);
    int32_t records = 0, lifts = 0, ladders = 0;
    for (int32_t i = 0; placements != nullptr && i < room->body.placementCount; ++i) {
        const uint32_t blockId = *static_cast<const uint32_t*>(placements[i]);
        if (blockId >= 100) ++records;
        if (blockId == 8) ++lifts;
        if (blockId == 13) ++ladders;
    }
    int32_t standing = 0, outside = 0;
    for (const GameEntity* entity : CtrlEntities(image)) {
        if (level->currentRoom != room || entity->placement == nullptr || entity->taken != 0 ||
            *static_cast<const uint32_t*>(entity->placement) < 100) {
            continue;
        }
        ++standing;
        if (!InGame(image, entity->think)) ++outside;
    }
    std::fprintf(stderr,
                 "standin-game: %s room %d holds %d record(s) of a mod's kind, %d lift(s) and %d "
                 "ladder(s); %d ctrl(s) stand on the kind's records, %d thinking through routines "
                 "outside the game\n",
                 when.c_str(), room->number, records, lifts, ladders, standing, outside);
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kLoadFrame) Load(image, frame);
    if (frame == kOffFrame) Console::TypeInSession(image, std::string("mods off ") + kMod);
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame == kMadeFrame) ReportMade(image, "frame " + std::to_string(frame) + ",");
    if (frame == kOffFrame - 1) ReportPlay(image, frame);
    if (frame == kOffFrame - 1 || frame == kOffCheckFrame) ReportSample(image, frame);
    if (frame == kOffCheckFrame) {
        Check(image, "frame " + std::to_string(frame) + ", with " + kMod + " switched off,",
              false);
        ReportMade(image, "frame " + std::to_string(frame) + ", with " + kMod + " switched off,");
        // A ctrl the mod removed stays removed, as the game's own removal would: the records
        // are checked one by one above, and the level's whole check goes on from here.
        LevelPlayer::LevelChangedElsewhere(image);
    }
}

void LevelLeaving(const GameImage& image, int frame) {
    Seen& seen = AtLoad();
    if (seen.records.empty()) return;
    Check(image, "frame " + std::to_string(frame) + ", as the game leaves its level,", false);
    seen.records.clear();
    seen.entities.clear();
    seen.left = true;
}

void AfterShutdown(const GameImage& image) {
    if (AtLoad().records.empty() && !AtLoad().left) return;
    Check(image, "after the loader's shutdown", true);
}

}  // namespace Standin::CtrlPlayer
