// The session's monsters, frame by frame (MonsterPlayer.h).
#include "MonsterPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "LevelPlayer.h"
#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/level/Level.h"
#include "standin/world/monsters/MonsterSpawns.h"
#include "standin/world/monsters/Monsters.h"

namespace Standin::MonsterPlayer {

namespace {

// Follows the game's monsters from the reading of their table, through a level of their own, to
// the loader's shutdown. BeforeFrame reads the table and keeps its bytes, loads the level and
// types the switch-off; AfterFrame reports movement while the mod is on and checks types and
// routines once it is off. TypesAsRead and Starts carry the early state to the later checks, so
// the table and load frames must come first. AfterShutdown does the last comparisons and only then
// frees the monster resources.
constexpr char kMod[] = "sample_monsters";

// Where an entity stood when the level came up. The pointer is only compared with those of the
// present list and never followed, so it may outlast its entity.
struct Start {
    const GameEntity* entity;
    float position[2];
};

// The game's types as it read them, before any mod changed one.
std::vector<uint8_t>& TypesAsRead() {
    static std::vector<uint8_t> bytes;
    return bytes;
}

// Whether the game's own types hold what it read (types defined since stay, after them), and
// what the jump keys hold. While the mod is on they need not: then the line only tells.
void CheckTypes(const GameImage& image, const char* when, bool modOn) {
    const std::vector<uint8_t> now = Monsters::TableBytes(image);
    const std::vector<uint8_t>& read = TypesAsRead();
    // The size is tested before std::equal, which reads as many bytes from the present table as
    // were kept. Types added at the end do not matter: with 3 types read and 4 now, the first 3
    // are compared. If nothing was kept, the answer is no.
    const bool same = !read.empty() && now.size() >= read.size() &&
                      std::equal(read.begin(), read.end(), now.begin());
    const std::array<uint8_t, 2> keys = Monsters::JumpKeys(image);
    SessionVerdict::Check(
        modOn || same,
        "standin-game: %s the game's %zu monster type(s) are %s, %zu type(s) in the "
        "table; the jump keys hold %02X %02X\n",
        when, read.size() / sizeof(MonsterTypeRecord),
        same ? "as the game read them" : "not as the game read them",
        now.size() / sizeof(MonsterTypeRecord), keys[0], keys[1]);
}

std::vector<Start>& Starts() {
    static std::vector<Start> starts;
    return starts;
}

// Zero means that no routine is set and is accepted. Otherwise the address must lie in the image,
// its end excluded: with a base of 0x10000 and a size of 0x1000, 0x10FFF is inside and 0x11000 is
// not.
bool InGame(const GameImage& image, uintptr_t routine) {
    return routine == 0 || (routine >= image.Base() && routine < image.Base() + kImageSize);
}

// One routine outside the image is enough to fail the entity, whichever of the three it is.
bool RunsGameRoutines(const GameImage& image, const GameEntity& entity) {
    return InGame(image, entity.think) && InGame(image, entity.touch) && InGame(image, entity.kill);
}

// Monsters whose taken field is not zero are left out, so the counts and checks built on this list
// do not cover them.
std::vector<GameEntity*> GameMonsters(const GameImage& image) {
    std::vector<GameEntity*> monsters;
    for (GameEntity* entity : Level::Entities(image)) {
        if (entity->type == kEntityMonster && entity->taken == 0) monsters.push_back(entity);
    }
    return monsters;
}

// Replaces whatever level is up with the monster level, reports what its room files gave, and
// notes where the entities stand for ReportMoves.
void Load(const GameImage& image, int frame) {
    if (Level::Loaded(image)) Level::Free(image);
    // A copy, because the report needs the counts as they stood before the load: with parsed at 2
    // before and 7 after, it says 5 monsters.
    const MonsterSpawns::Ledger before = MonsterSpawns::Seen();
    const bool loaded = Level::Load(image, MonsterSpawns::kMonsterLevelPath);
    if (loaded) LevelPlayer::LevelChangedElsewhere(image);
    const MonsterSpawns::Ledger& after = MonsterSpawns::Seen();
    // The current room is looked up only if the load succeeded; after a failed load the line shows
    // room -1.
    SessionVerdict::Check(
        loaded,
        "standin-game: frame %d, the game loaded '%s': %s; its room files gave %u "
        "monster(s), %u name(s) it did not know; %zu monster(s) stand in room %d\n",
        frame, MonsterSpawns::kMonsterLevelPath, loaded ? "yes" : "no",
        after.parsed - before.parsed, after.refused - before.refused, GameMonsters(image).size(),
        loaded ? Level::Object(image)->currentRoom->number : -1);
    // Cleared first, so positions from an earlier level cannot mix with these. The player is left
    // out because ReportMoves counts whatever is listed here as a monster.
    Starts().clear();
    for (const GameEntity* entity : Level::Entities(image)) {
        if (entity->type == kEntityPlayer) continue;
        Starts().push_back(Start{entity, {entity->position[0], entity->position[1]}});
    }
}

// Matches entities by pointer against the noted starts, so an entity that appeared after the load
// is not counted. It only tells what happened and gives no verdict.
void ReportMoves(const GameImage& image, int frame) {
    int moved = 0, still = 0;
    const std::vector<GameEntity*> now = Level::Entities(image);
    for (const Start& start : Starts()) {
        bool found = false;
        for (const GameEntity* entity : now) {
            if (entity != start.entity) continue;
            found = true;
            // Moving on one axis is enough, and the small tolerance keeps rounding from counting:
            // from (2, 3) to (2, 3.5) is away, a drift of 0.00001 is not.
            const bool away = std::fabs(entity->position[0] - start.position[0]) > 1e-4f ||
                              std::fabs(entity->position[1] - start.position[1]) > 1e-4f;
            (away ? moved : still) += 1;
        }
        // An entity that has left the list counts as still, so that the two numbers together
        // account for the noted starts.
        if (!found) ++still;
    }
    const MonsterSpawns::Ledger& seen = MonsterSpawns::Seen();
    uint32_t touches = 0;
    for (uint32_t count : seen.touches) touches += count;
    std::fprintf(stderr,
                 "standin-game: frame %d, %d monster(s) moved and %d stood still since the level "
                 "came up; the species' touches ran %u time(s), Monster_Kill %u time(s)\n",
                 frame, moved, still, touches, seen.kills);
}

// Counts the monsters with a routine outside the game. With one such among three, the line says 2
// of the 3 and the verdict fails; with no monsters at all it passes.
void CheckMonsters(const GameImage& image, const char* when) {
    size_t foreign = 0;
    const std::vector<GameEntity*> monsters = GameMonsters(image);
    for (const GameEntity* entity : monsters) {
        if (!RunsGameRoutines(image, *entity)) ++foreign;
    }
    SessionVerdict::Check(foreign == 0,
                          "standin-game: %s %zu of the %zu monster(s) the game spawned run%s "
                          "routines of the game's only\n",
                          when, monsters.size() - foreign, monsters.size(),
                          foreign == 0 ? "" : " not all");
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kTableFrame) {
        const bool read = Monsters::LoadTable(image);
        // Kept straight after the read, as this is the baseline for each later CheckTypes;
        // anything that changed the table before this line would be taken for the game's own.
        TypesAsRead() = Monsters::TableBytes(image);
        SessionVerdict::Check(
            read, "standin-game: frame %d, the game read its monster table: %s, %d types\n", frame,
            read ? "yes" : "no", Monsters::Count(image));
    }
    if (frame == kLoadFrame) Load(image, frame);
    if (frame == kOffFrame) Console::TypeInSession(image, std::string("mods off ") + kMod);
}

void AfterFrame(const GameImage& image, int frame) {
    // The last frame before the switch-off is typed, so the mod has had its longest run. Passing
    // true keeps changed types from failing the session here.
    if (frame == kOffFrame - 1) {
        ReportMoves(image, frame);
        CheckTypes(image, ("frame " + std::to_string(frame) + ", with " + kMod + " on,").c_str(),
                   true);
    }
    if (frame == kOffCheckFrame) {
        CheckTypes(image,
                   ("frame " + std::to_string(frame) + ", with " + kMod + " switched off,").c_str(),
                   false);
        CheckMonsters(
            image,
            ("frame " + std::to_string(frame) + ", with " + kMod + " switched off,").c_str());
    }
}

void AfterShutdown(const GameImage& image) {
    CheckTypes(image, "after the loader's shutdown", false);
    size_t entities = 0, foreign = 0;
    // Covers each entity of the level, the player too, unlike CheckMonsters, which looks at
    // monsters alone.
    for (const GameEntity* entity : Level::Entities(image)) {
        ++entities;
        if (!RunsGameRoutines(image, *entity)) ++foreign;
    }
    // The monster routines open with the game's own bytes again: no detour is left in them.
    const uint32_t routines[] = {kMonsterParseSpawnAddress, kMonsterSpawnPlacementAddress,
                                 kMonsterKillAddress};
    // Row i belongs to routine i in the list above, so the two must be kept in the same order.
    // Five bytes are compared, the length of a near jump with a 32-bit offset, which is a common
    // form of detour.
    static constexpr uint8_t kOpenings[3][5] = {{0x81, 0xEC, 0x5C, 0x01, 0x00},
                                                {0x57, 0x8B, 0x7C, 0x24, 0x08},
                                                {0x83, 0xEC, 0x0C, 0x56, 0x8B}};
    size_t opened = 0;
    for (size_t i = 0; i < std::size(routines); ++i) {
        if (std::memcmp(image.At<uint8_t>(routines[i]), kOpenings[i], 5) == 0) ++opened;
    }
    // For the touch routines only the first byte is compared, and it must be the same for each of
    // them.
    for (uint32_t touch : kMonsterTouchAddresses) {
        if (*image.At<uint8_t>(touch) == 0x53) ++opened;
    }
    // The matches from both loops go into one count, so the total adds both lists: with 4 touch
    // routines it would be 3 + 4 = 7, and a single miss fails the verdict.
    const size_t all = std::size(routines) + std::size(kMonsterTouchAddresses);
    SessionVerdict::Check(foreign == 0 && opened == all,
                          "standin-game: after the loader's shutdown %zu of the %zu entities run "
                          "routines of the game's only, and %zu of the %zu monster spawn, kill and "
                          "touch routines open with the game's bytes\n",
                          entities - foreign, entities, opened, all);
    // As it exits the game frees its monster resources and table.
    Monsters::FreeResources(image);
}

}  // namespace Standin::MonsterPlayer
