// The session's level, frame by frame (LevelPlayer.h).
#include "LevelPlayer.h"

#include <cstdio>
#include <string>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelFrame.h"
#include "standin/world/player/PlayerRoutines.h"

namespace Standin::LevelPlayer {

namespace {

constexpr char kFirstLevel[] = "levels/castle.lvl";
constexpr char kNextLevel[] = "levels/keep.lvl";
constexpr char kMod[] = "sample_world";

// Holds one snapshot at a time. The flag tells a real snapshot from the empty one present at the
// start, which Check must not compare with.
struct Kept {
    Level::Snapshot beforeTheMod;  // the level as it was before the mod changed it
    bool taken = false;
};

Kept& State() {
    static Kept kept;
    return kept;
}

// Replaces the earlier snapshot, so a check compares with the latest one only. Call it while the
// level is free of the mod's changes, or those changes become part of what is expected.
void KeepSnapshot(const GameImage& image) {
    State().beforeTheMod = Level::Take(image);
    State().taken = true;
}


void Check(const GameImage& image, const char* when) {
    // A missing snapshot or level counts as a failed check and is not passed over, so a session
    // that never got its level up cannot pass.
    if (!State().taken || !Level::Loaded(image)) {
        SessionVerdict::Check(false, "standin-game: %s there is no level to check\n", when);
        return;
    }
    // Takes a second snapshot and compares the two. No difference gives one passing verdict; three
    // differences give three failed ones, each with its own text.
    const std::vector<std::string> differences =
        Level::Differences(State().beforeTheMod, Level::Take(image));
    if (differences.empty()) {
        SessionVerdict::Check(true,
                              "standin-game: %s the level is byte for byte as before the "
                              "mod changed it\n",
                              when);
    }
    for (const std::string& difference : differences) {
        SessionVerdict::Check(false, "standin-game: %s the level is not as before: %s\n", when,
                              difference.c_str());
    }
}

// Loads the level and reports what the level object holds afterwards, whether or not the load
// succeeded. The room prints as -1 when none is current, and an empty entity list reads as
// "nobody".
void Load(const GameImage& image, int frame, const char* path) {
    const bool loaded = Level::Load(image, path);
    const GameLevel* level = Level::Object(image);
    const std::vector<GameEntity*> entities = Level::Entities(image);
    SessionVerdict::Check(
        loaded,
        "standin-game: frame %d, the game loaded '%s': %s, %d rooms, room %d current, "
        "%zu entities with the %s first\n",
        frame, path, loaded ? "yes" : "no", level->roomCount,
        level->currentRoom != nullptr ? level->currentRoom->number : -1, entities.size(),
        !entities.empty() && entities[0]->type == kEntityPlayer ? "player" : "nobody");
}

void Free(const GameImage& image, const char* when) {
    // Counted before the level goes, so the figure is the net drop in live blocks: 40 before and
    // 25 after would print 15.
    const size_t before = Allocator::LiveBlocks().size();
    Level::Free(image);
    std::fprintf(stderr,
                 "standin-game: %s the game freed its level: %d rooms left, %zu block(s) of its "
                 "allocator given back\n",
                 when, Level::Object(image)->roomCount, before - Allocator::LiveBlocks().size());
}

// What the game's frames found in the current room and its scene.
void Report(const GameImage& image, int frame) {
    const GameLevel* level = Level::Object(image);
    // With no current room there is nothing to describe, so the frame gets no line at all.
    if (level->currentRoom == nullptr) return;
    const RoomBody& body = level->currentRoom->body;
    int32_t statics = 0, hiddenStatics = 0;
    // The cap ends the walk even if the list loops back on itself; a printed count of 4096 can
    // therefore mean that the list was cut short.
    for (const RoomStatic* node = body.statics; node != nullptr && statics < 4096;
         node = node->next) {
        ++statics;
        if ((node->flags & 4) != 0) ++hiddenStatics;
    }
    const LevelFrame::Ledger& seen = LevelFrame::Seen();
    // Light 0 is read only when the room has a light; otherwise its radius prints as 0.000. The
    // counts after "the scene shows" come from the frame's ledger and the player's routines, not
    // from the room.
    std::fprintf(stderr,
                 "standin-game: frame %d, room %d: %d box(es), %d light triangle(s), %d "
                 "light(s), light 0 of radius %.3f, %d static(s) (%d hidden); the scene shows "
                 "%d of the room's lights and %d more; %d entities drawn, %d hidden; the player "
                 "at x %.2f, stopped %u time(s) by a box and %u by a wall\n",
                 frame, level->currentRoom->number, body.boxCount, body.lightTriangleCount,
                 body.lightCount, body.lightCount > 0 ? body.lights[0].radius : 0.0f, statics,
                 hiddenStatics, seen.sceneLights, seen.addedLights, seen.drawn, seen.hidden,
                 seen.playerX, PlayerGame::Seen().stoppedByBox, PlayerGame::Seen().stoppedByCell);
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    switch (frame) {
        case kLoadFrame:
            Load(image, frame, kFirstLevel);
            break;
        case kSecondRoomFrame: {
            // The mod changes the room it is told of a few frames later: the level as it is
            // when the player has walked in is the one to come back to.
            const int32_t moved = Level::ActivateRoom(image, 1, 0);
            // Taken after the move because ActivateRoom itself changes the level, and Check would
            // otherwise report the move as a difference.
            KeepSnapshot(image);
            std::fprintf(stderr,
                         "standin-game: frame %d, the player walked into room %d (the game "
                         "answered %d), from room %d\n",
                         frame, Level::Object(image)->currentRoom->number, moved,
                         Level::Object(image)->previousRoom != nullptr
                             ? Level::Object(image)->previousRoom->number
                             : -1);
            break;
        }
        case kOffFrame:
            // No snapshot here: the mod's changes are in the level at this point, and the check at
            // frame 112 has to compare with the one from frame 103.
            Console::TypeInSession(image, std::string("mods off ") + kMod);
            break;
        case kOnFrame:
            // Taken before the command is typed, while the mod is still off, so it holds the level
            // without the mod's changes.
            KeepSnapshot(image);
            Console::TypeInSession(image, std::string("mods on ") + kMod);
            break;
        case kFreeFrame:
            Free(image, ("frame " + std::to_string(frame) + ",").c_str());
            break;
        case kNextLoadFrame:
            Load(image, frame, kNextLevel);
            // Replaces the first level's snapshot; without this, the check after the shutdown
            // would compare the new level with the one freed at frame 150.
            KeepSnapshot(image);
            break;
        default:
            break;
    }
}

void AfterFrame(const GameImage& image, int frame) {
    // The mod changes the room on the second frame after the move (its one-frame light shows
    // in that frame only), and the player meets its box on the next.
    if (frame == kSecondRoomFrame + 1 || frame == kSecondRoomFrame + 2 || frame == kOffFrame ||
        frame == kOnFrame + 3) {
        Report(image, frame);
    }
    if (frame == kOffCheckFrame) {
        // Reports before checking, so the room's figures stand in the output ahead of any
        // differences found in it.
        Report(image, frame);
        Check(image, ("frame " + std::to_string(frame) + ", with " + kMod + " switched off,")
                         .c_str());
    }
}

void LevelChangedElsewhere(const GameImage& image) { KeepSnapshot(image); }

void AfterShutdown(const GameImage& image) {
    // The check has to come first, since freeing takes away the level it compares.
    Check(image, "after the loader's shutdown");
    Free(image, "as it exits");
}

}  // namespace Standin::LevelPlayer
