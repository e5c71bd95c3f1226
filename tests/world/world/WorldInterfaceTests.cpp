// The world table called the way a mod calls it, with the loader inside this program over the
// stand-in's level: the level is loaded, freed and its rooms entered through the game's own
// routines at their addresses, so the level detours run as they do for the game.
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/mods/Availability.h"
#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"
#include "graphics/render/RenderLists.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "world/access/World.h"
#include "world/world/WorldCapability.h"

namespace {

namespace Level = Standin::Level;
namespace LevelControl = Standin::LevelControl;

// What a subscriber heard: the event, the stamp and whether the level still had rooms.
struct Heard {
    // Held by value, so a test can read the fields after the callback has returned.
    LevelEvent event;
    uint32_t stamp;
    bool hadLevel;
};
// Shared by every case because Listen is a plain function that ignores its user pointer; SetUp
// empties it.
std::vector<Heard> heard;

// Reads the stamp and the level during the callback itself. That is what lets a test tell whether
// an event fired before or after the stamp moved, which could not be seen once the load or free
// had returned.
void OXEL_CALL Listen(const LevelEvent* event, void*) {
    heard.push_back(Heard{*event, World::LevelStamp(), World::HasLevel()});
}

// Keeps the order of arrival, so one comparison checks which events fired, how often and in what
// sequence.
std::vector<int32_t> Kinds() {
    std::vector<int32_t> kinds;
    for (const Heard& h : heard) kinds.push_back(h.event.kind);
    return kinds;
}

class WorldTest : public InProcessLoader {
protected:
    // The handle exists before the boot, and each test starts with the world table installed and
    // no level loaded. The size of 272 is a 4-byte size field followed by 67 slots of 4 bytes.
    void SetUp() override {
        InProcessLoader::SetUp();
        // The image stays mapped for the suite: the level routines' record starts empty.
        Standin::LevelControl::SetUp(Image());
        heard.clear();
        mod = ModHandle::New();
        mod->id = "world";
        ASSERT_TRUE(Boot::Run());
        ASSERT_TRUE(Availability::IsAvailable("world"));
        ASSERT_EQ(World().size, 272u);
    }
    // The level goes first, while the handle and the loader are still there, because freeing it
    // may call a subscriber. Leaving it loaded would carry it into the next case, as the image
    // stays mapped.
    void TearDown() override {
        if (Level::Loaded(Image())) Level::Free(Image());
        ModHandle::Delete(mod);
        Shutdown::Run();
    }

    // Within the fixture World() means this table, while World::LevelStamp() still reaches the
    // class: a name in front of :: is looked up among types and namespaces only, so the function
    // does not hide it.
    static const ::WorldInterface& World() { return WorldCapability::Table(); }
    // Answers the number that Release takes, or 0 when the subscription is refused.
    uint32_t Subscribe(int kind) { return World().SubscribeLevel(mod, kind, &Listen, nullptr); }
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void LoadLevel() { ASSERT_TRUE(Level::Load(Image(), LevelControl::kKnownLevels[0])); }
    // Turns a room's number, such as 12, into its index in the level. The two are easily confused:
    // most calls take the index, while group reads answer the number.
    int32_t IndexOfNumber(int32_t number) const { return World().FindRoom(mod, number); }
    std::string Error() const { return mod->lastErrorText; }

    ModHandle* mod = nullptr;
};

TEST_F(WorldTest, TheInstallFillsEveryOperationOfItsOwnAndOneRelease) {
    const ::WorldInterface& w = World();
    EXPECT_EQ(w.Release, w.Release2);
    EXPECT_NE(w.Release, nullptr);
    // The slots are function pointers of different types, so each is cast to a plain pointer to
    // fit one list.
    for (const void* slot : {reinterpret_cast<const void*>(w.HasLevel),
                             reinterpret_cast<const void*>(w.GetLevelPair),
                             reinterpret_cast<const void*>(w.SubscribeLevel),
                             reinterpret_cast<const void*>(w.GetPlayerEntityIndex),
                             reinterpret_cast<const void*>(w.CarryOver),
                             reinterpret_cast<const void*>(w.GetLevelStats),
                             reinterpret_cast<const void*>(w.LeaveLevel)}) {
        EXPECT_NE(slot, nullptr);
    }
    EXPECT_EQ(World::Level(), reinterpret_cast<GameLevel*>(Image().At<Standin::GameLevel>(Standin::kLevelAddress)));
    bool installed = false;
    // Searches everything logged, since the install ran during the boot in SetUp.
    for (const std::string& line : LinesFrom()) installed |= line == "[INFO ] World interface installed";
    EXPECT_TRUE(installed);
}

TEST_F(WorldTest, LoadFreeAndRoomChangeFireTheirEventsAroundTheStamp) {
    ASSERT_NE(Subscribe(OXEL_LEVEL_LOADED), 0u);
    ASSERT_NE(Subscribe(OXEL_LEVEL_FREED), 0u);
    ASSERT_NE(Subscribe(OXEL_ROOM_ACTIVATED), 0u);
    // Only differences from this value are checked, because earlier cases have already moved the
    // stamp.
    const uint32_t before = World::LevelStamp();
    LoadLevel();
    ASSERT_EQ(Kinds(), std::vector<int32_t>{OXEL_LEVEL_LOADED});
    EXPECT_EQ(heard[0].stamp, before + 1) << "kind 0 after the stamp changed";
    // A level event concerns no room, so the fields that hold room indices for a room change are
    // -1.
    EXPECT_EQ(heard[0].event.a, -1);
    EXPECT_EQ(heard[0].event.c, -1);
    EXPECT_EQ(World().GetPreviousRoom(mod), -1);

    // From room 11 one column right: room 12.
    const int32_t from = World().GetCurrentRoom(mod);
    // The arguments are steps in column and row, not a position.
    ASSERT_EQ(Level::ActivateRoom(Image(), 1, 0), 1);
    ASSERT_EQ(Kinds(), (std::vector<int32_t>{OXEL_LEVEL_LOADED, OXEL_ROOM_ACTIVATED}));
    const LevelEvent& moved = heard[1].event;
    // Fields a and c hold indices, the room entered and the room left, while b holds the room's
    // number.
    EXPECT_EQ(moved.a, IndexOfNumber(12));
    EXPECT_EQ(moved.c, from);
    EXPECT_EQ(moved.c, IndexOfNumber(11));
    const Standin::GameLevel* level = Level::Object(Image());
    EXPECT_EQ(moved.b, 12) << "the room's number";
    EXPECT_EQ(moved.b, level->roomNumber);
    EXPECT_EQ(moved.d, level->column);
    EXPECT_EQ(moved.e, level->row);
    EXPECT_EQ(World().GetPreviousRoom(mod), from);

    // No room past the grid's edge: the game's failure fires nothing.
    EXPECT_EQ(Level::ActivateRoom(Image(), 1, 0), 0);
    // Room 12 is in the last column, so a second step right is refused and the count stays at two.
    EXPECT_EQ(heard.size(), 2u);

    const uint32_t loaded = World::LevelStamp();
    Level::Free(Image());
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].event.kind, OXEL_LEVEL_FREED);
    // The same stamp as before the call: a subscriber can still match what it stored for this
    // level.
    EXPECT_EQ(heard[2].stamp, loaded) << "kind 1 before the stamp changes";
    EXPECT_TRUE(heard[2].hadLevel) << "and before the game frees anything";
    EXPECT_EQ(World::LevelStamp(), loaded + 1);

    // Freeing and failing to load a level without rooms fire nothing, yet move the stamp.
    Level::Free(Image());
    EXPECT_FALSE(Level::Load(Image(), nullptr));
    EXPECT_EQ(heard.size(), 3u);
    // The first free made it loaded + 1; the free without a level and the failed load add one
    // each.
    EXPECT_EQ(World::LevelStamp(), loaded + 3);
}

TEST_F(WorldTest, AReleasedOrUnloadedSubscriptionHearsNothing) {
    const uint32_t release = Subscribe(OXEL_LEVEL_LOADED);
    ASSERT_NE(release, 0u);
    // The subscription is also listed on the handle, which ties it to the mod's lifetime.
    EXPECT_EQ(mod->releases.size(), 1u);
    // The kinds run from 0 to 3, so 4 is the first value past them; a null callback is refused as
    // well.
    EXPECT_EQ(World().SubscribeLevel(mod, 4, &Listen, nullptr), 0u);
    EXPECT_EQ(World().SubscribeLevel(mod, OXEL_LEVEL_LOADED, nullptr, nullptr), 0u);
    World().Release(mod, release);
    Subscribe(OXEL_LEVEL_LOADED);
    // The first subscription ended through Release, the second ends here. Dropping twice checks
    // that a repeated unload finds nothing left to do.
    WorldCapability::DropMod(*mod);
    WorldCapability::DropMod(*mod);
    LoadLevel();
    EXPECT_TRUE(heard.empty());
}

TEST_F(WorldTest, LevelRoomAndGroupReads) {
    EXPECT_EQ(World().HasLevel(mod), 0);
    // The caller states the record's size in its first field, and the call fills no further than
    // that.
    LevelRecord none{sizeof(LevelRecord)};
    EXPECT_EQ(World().GetLevel(mod, &none), 0);
    EXPECT_EQ(World().GetCurrentRoom(mod), -1);
    LoadLevel();
    EXPECT_EQ(World().HasLevel(mod), 1);
    EXPECT_EQ(World().GetRoomCount(mod), Level::kRoomCount);
    LevelRecord level{sizeof(LevelRecord)};
    ASSERT_EQ(World().GetLevel(mod, &level), 1);
    EXPECT_EQ(level.size, 96u);
    EXPECT_EQ(level.level, Level::Object(Image()));
    EXPECT_EQ(level.roomCount, Level::kRoomCount);
    // The texts are pointers into the level object itself, not copies, so they are of use only
    // while that level is loaded.
    EXPECT_EQ(level.texts[0], reinterpret_cast<const char*>(Level::Object(Image())) + 0x200);
    EXPECT_EQ(level.texts[7], reinterpret_cast<const char*>(Level::Object(Image())) + 0x300);

    for (int32_t index = 0; index < Level::kRoomCount; ++index) {
        RoomRecord room{sizeof(RoomRecord)};
        ASSERT_EQ(World().GetRoom(mod, index, &room), 1) << index;
        EXPECT_EQ(room.number, Level::kRoomNumbers[index]);
        EXPECT_EQ(World().FindRoom(mod, room.number), index);
        // Groups are the grid's rows: 11, 12 and 21, 22.
        EXPECT_EQ(room.group, room.number / 10 - 1);
        // Room 21 gives group 21 / 10 - 1 = 1 and place 21 % 10 - 1 = 0.
        EXPECT_EQ(room.placeInGroup, room.number % 10 - 1);
        // The place comes before the group here, and the answer is a room number, not an index.
        EXPECT_EQ(World().GetGroupRoom(mod, room.placeInGroup, room.group), room.number);
    }
    RoomRecord room{sizeof(RoomRecord)};
    EXPECT_EQ(World().GetRoom(mod, Level::kRoomCount, &room), 0);
    EXPECT_EQ(World().GetRoom(mod, -1, &room), 0);
    EXPECT_EQ(World().FindRoom(mod, 99), -1);
    EXPECT_EQ(World().GetGroupSize(mod, 1), 2);
    // Only groups 0 and 1 exist. A missing group has size 0, and a missing place, as in the next
    // check, answers room number 0.
    EXPECT_EQ(World().GetGroupSize(mod, 2), 0);
    EXPECT_EQ(World().GetGroupRoom(mod, 2, 0), 0);
    EXPECT_EQ(World().GetCurrentRoom(mod), IndexOfNumber(Level::kStartRoomNumber));
    // A value the call would not produce here, so an output left unwritten shows up. The second
    // output is null, which means it is not wanted.
    int first = -7;
    World().GetLevelPair(mod, &first, nullptr);
    EXPECT_EQ(first, Level::Object(Image())->column);

    // A short record is filled as far as it reaches.
    RoomRecord shortRoom{};
    // Eight bytes cover the size and the index only, so the number behind them must keep its -5.
    shortRoom.size = 8;
    shortRoom.number = -5;
    ASSERT_EQ(World().GetRoom(mod, 0, &shortRoom), 1);
    EXPECT_EQ(shortRoom.size, 8u);
    EXPECT_EQ(shortRoom.index, 0);
    EXPECT_EQ(shortRoom.number, -5);
}

TEST_F(WorldTest, EntitiesAreTheCurrentRoomsOnly) {
    LoadLevel();
    const int current = World().GetCurrentRoom(mod);
    const int count = World().GetEntityCount(mod, current);
    ASSERT_GT(count, 1);
    EXPECT_EQ(World().GetEntityCount(mod, -1), 0) << "the count wants the room's own index";
    // The modulo wraps from the last room to the first, so this names an existing room other than
    // the current one.
    EXPECT_EQ(World().GetEntityCount(mod, (current + 1) % Level::kRoomCount), 0);
    const int player = World().GetPlayerEntityIndex(mod);
    ASSERT_GE(player, 0);
    EntityRecord entity{sizeof(EntityRecord)};
    ASSERT_EQ(World().GetEntity(mod, current, player, &entity), 1);
    // Points at the live entity, so the flag checks below see what HideEntity changed in the
    // game's memory.
    const Standin::GameEntity* game = Level::Entities(Image())[static_cast<size_t>(player)];
    EXPECT_EQ(entity.position[0], game->position[0]);
    EXPECT_EQ(entity.flags, game->flags);
    // Valid indices end at count - 1, so count is the first one refused.
    EXPECT_EQ(World().GetEntity(mod, current, count, &entity), 0);
    EXPECT_EQ(World().GetEntity(mod, -1, 0, &entity), 0);

    EXPECT_EQ(World().HideEntity(mod, current, player, 1), 1);
    EXPECT_EQ(World().IsEntityHidden(mod, current, player), 1);
    EXPECT_NE(game->flags & kEntityHidden, 0u);
    EXPECT_EQ(World().HideEntity(mod, current, player, 0), 1);
    EXPECT_EQ(game->flags & kEntityHidden, 0u);
    EXPECT_EQ(World().HideEntity(mod, current, count, 1), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    EXPECT_EQ(Error(), "there is no entity " + std::to_string(count) + " to hide");
}

TEST_F(WorldTest, CarryOverMovesThePlayerIntoTheNeighbourRoom) {
    EXPECT_EQ(World().CarryOver(mod, 1), 0);
    EXPECT_EQ(Error(), "there is no player in a room to carry over");
    LoadLevel();
    Subscribe(OXEL_ROOM_ACTIVATED);
    // Sides run from 1 to 4; these are the values just outside both ends and a negative one.
    for (int side : {0, 5, -1}) {
        EXPECT_EQ(World().CarryOver(mod, side), 0);
        EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT);
        EXPECT_EQ(Error(), std::to_string(side) + " is not a side Step answers with");
    }
    // Side 1 is the room to the right: from 11 to 12, entering at the left edge.
    ASSERT_EQ(World().CarryOver(mod, 1), 1);
    // The refusals above left a bad-argument code, so this shows that a success resets it.
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NONE);
    EXPECT_EQ(World().GetCurrentRoom(mod), IndexOfNumber(12));
    ASSERT_EQ(Kinds(), std::vector<int32_t>{OXEL_ROOM_ACTIVATED});
    // The entry point's first coordinate is far to the left: leaving through the right side means
    // arriving at the opposite edge.
    EXPECT_LT(LevelControl::LastEntryPoint().at(0), -1.9f);
    // Side 4 goes down the grid: from 12 to 22.
    ASSERT_EQ(World().CarryOver(mod, 4), 1);
    EXPECT_EQ(World().GetCurrentRoom(mod), IndexOfNumber(22));
}

TEST_F(WorldTest, ClocksStatisticsAndPause) {
    uint8_t* bonusLevel = Image().At<uint8_t>(Standin::kBonusLevelAddress);
    float* clock = Image().At<float>(Standin::kBonusClockAddress);
    *bonusLevel = 0;
    EXPECT_EQ(World().SetBonusClock(mod, 4.0f), 0);
    EXPECT_EQ(Error(), "only a bonus level runs a clock");
    EXPECT_EQ(World().GetBonusClock(mod), 0.0f);
    *bonusLevel = 1;
    EXPECT_EQ(World().SetBonusClock(mod, 4.0f), 1);
    EXPECT_EQ(World().GetBonusClock(mod), 4.0f);
    // A negative time is stored as 0, as the next line reads from the game's own variable.
    EXPECT_EQ(World().SetLevelTime(mod, -3.0f), 1);
    EXPECT_EQ(*Image().At<float>(Standin::kLevelTimeAddress), 0.0f);
    EXPECT_EQ(World().SetLevelTime(mod, 12.5f), 1);
    EXPECT_EQ(World().GetLevelTime(mod), 12.5f);

    // The poll fires kind 3 once when a running clock stops on a bonus level.
    Subscribe(OXEL_BONUS_CLOCK_ENDED);
    // A frame passes with the clock at 4.0 first, so that the stop below is a change between two
    // frames; a running clock alone fires nothing.
    RunFrame();
    EXPECT_TRUE(heard.empty());
    // Setting -5 stores 0, which stops the clock, so a mod can end it this way and the event still
    // follows.
    EXPECT_EQ(World().SetBonusClock(mod, -5.0f), 1);
    EXPECT_EQ(*clock, 0.0f);
    RunFrame();
    ASSERT_EQ(Kinds(), std::vector<int32_t>{OXEL_BONUS_CLOCK_ENDED});
    EXPECT_EQ(heard[0].event.a, -1);
    // The clock is still at 0, but it was not running in the frame before, so nothing new is
    // reported.
    RunFrame();
    EXPECT_EQ(heard.size(), 1u) << "once per run-out";
    *clock = 2.0f;
    // Lets the poll see the clock running again before the bonus level is switched off.
    RunFrame();
    *bonusLevel = 0;  // the bonus level ended with its clock running: no run-out
    RunFrame();
    EXPECT_EQ(heard.size(), 1u);
    *clock = 0.0f;

    // Statistics: the record's order is not the game's.
    uint8_t* stats = Image().At<uint8_t>(Standin::kLevelStatsAddress);
    // Clears the whole block so that only the words written below can be non-zero.
    std::memset(stats, 0, 88);
    const int32_t kills = 6;
    std::memcpy(stats + 0x14, &kills, 4);
    EXPECT_EQ(World().GetLevelStats(mod, nullptr), 0);
    EXPECT_EQ(Error(), "GetLevelStats wants somewhere to answer");
    LevelStatsRecord record{sizeof(LevelStatsRecord)};
    ASSERT_EQ(World().GetLevelStats(mod, &record), 1);
    // 4 bytes of size and 16 words of 4 bytes make 68.
    EXPECT_EQ(record.size, 68u);
    EXPECT_EQ(record.words[7], kills);
    record.words[0] = 11;  // +0x24
    record.words[7] = 3;   // +0x14
    ASSERT_EQ(World().SetLevelStats(mod, &record), 1);
    int32_t word = 0;
    std::memcpy(&word, stats + 0x24, 4);
    EXPECT_EQ(word, 11);
    std::memcpy(&word, stats + 0x14, 4);
    EXPECT_EQ(word, 3);
    // Every word at its own offset, both ways: word i and offset i of the record's order.
    constexpr uint32_t kOrder[16] = {0x24, 0x28, 0x2C, 0x30, 0x1C, 0x20, 0x10, 0x14,
                                     0x34, 0x38, 0x3C, 0x40, 0x44, 0x48, 0x4C, 0x50};
    // Each word gets a value of its own, so two swapped offsets would be noticed; equal values
    // would hide it.
    for (uint32_t i = 0; i < 16; ++i) {
        const int32_t value = 1000 + static_cast<int32_t>(i);
        std::memcpy(stats + kOrder[i], &value, 4);
    }
    LevelStatsRecord every{sizeof(LevelStatsRecord)};
    ASSERT_EQ(World().GetLevelStats(mod, &every), 1);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(every.words[i], 1000 + static_cast<int32_t>(i)) << i;
    // A new range, so a write that changed nothing would still read 1000 + i and fail.
    for (uint32_t i = 0; i < 16; ++i) every.words[i] = 2000 + static_cast<int32_t>(i);
    ASSERT_EQ(World().SetLevelStats(mod, &every), 1);
    for (uint32_t i = 0; i < 16; ++i) {
        std::memcpy(&word, stats + kOrder[i], 4);
        EXPECT_EQ(word, 2000 + static_cast<int32_t>(i)) << "offset " << kOrder[i];
    }
    // Back to zero, so the third word's offset shows whether the short record below reached it.
    std::memset(stats, 0, 88);
    // A record of two words writes those two and nothing past its end.
    LevelStatsRecord shortRecord{};
    // 12 bytes are the size field and two words. The 23 in the third word lies past the stated end
    // and must not arrive at +0x2C.
    shortRecord.size = 12;
    shortRecord.words[0] = 21;
    shortRecord.words[1] = 22;
    shortRecord.words[2] = 23;
    ASSERT_EQ(World().SetLevelStats(mod, &shortRecord), 1);
    std::memcpy(&word, stats + 0x28, 4);
    EXPECT_EQ(word, 22);
    std::memcpy(&word, stats + 0x2C, 4);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(World().SetLevelStats(mod, nullptr), 0);
    EXPECT_EQ(Error(), "the level statistic is not up yet");

    EXPECT_EQ(World().IsPaused(mod), 0);
    // Anything but 0 pauses, and IsPaused then answers 1, not the 7 given.
    EXPECT_EQ(World().SetPaused(mod, 7), 1);
    EXPECT_TRUE(LevelControl::Paused());
    EXPECT_EQ(World().IsPaused(mod), 1);
    World().SetPaused(mod, 0);
    EXPECT_EQ(World().IsPaused(mod), 0);
}

TEST_F(WorldTest, LevelStartsAndExitsWaitForThePresentAndTheLaterRequestWins) {
    ASSERT_EQ(World().StartLevel(mod, nullptr), 0);
    EXPECT_EQ(Error(), "StartLevel wants a level path");
    ASSERT_EQ(World().StartLevel(mod, ""), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT);
    // The path is checked when the request is made, so the mod learns of a missing level at once
    // and not after the present.
    ASSERT_EQ(World().StartLevel(mod, "levels/none.lvl"), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    EXPECT_EQ(Error(), "there is no level 'levels/none.lvl'");

    // A start then a leave: only the leave runs, after the present.
    LoadLevel();
    // Subscribed after the load above, so only what the requests cause is heard.
    Subscribe(OXEL_LEVEL_FREED);
    Subscribe(OXEL_LEVEL_LOADED);
    ASSERT_EQ(World().StartLevel(mod, LevelControl::kKnownLevels[1]), 1);
    // A success does not clear the error text, so a mod must go by the return value and not by the
    // text.
    EXPECT_EQ(Error(), "there is no level 'levels/none.lvl'") << "success leaves the error";
    ASSERT_EQ(World().LeaveLevel(mod), 1);
    EXPECT_TRUE(LevelControl::ExitCalls().empty()) << "nothing before the present";
    AfterPresentList::Run();
    // The later leave replaced the start, so no level file was played.
    EXPECT_TRUE(LevelControl::PlayedFiles().empty());
    EXPECT_EQ(LevelControl::ExitCalls(),
              (std::vector<std::string>{"end run", "close dialog", "return to menu 7"}));
    EXPECT_EQ(*Image().At<int32_t>(Standin::kLivesAddress), 0);
    EXPECT_EQ(Kinds(), std::vector<int32_t>{OXEL_LEVEL_FREED});
    // Running the list again finds no request, and the three exit calls stay three.
    AfterPresentList::Run();
    EXPECT_EQ(LevelControl::ExitCalls().size(), 3u) << "a request runs once";

    // A leave then a start: only the start, which loads the level through Level_Load.
    ASSERT_EQ(World().LeaveLevel(mod), 1);
    ASSERT_EQ(World().StartLevel(mod, LevelControl::kKnownLevels[1]), 1);
    AfterPresentList::Run();
    EXPECT_EQ(LevelControl::PlayedFiles(),
              std::vector<std::string>{LevelControl::kKnownLevels[1]});
    // Still the three calls of the first leave: the second was replaced before it ran.
    EXPECT_EQ(LevelControl::ExitCalls().size(), 3u);
    // There is one freed event only, from the earlier leave; no level was loaded when this start
    // ran.
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{OXEL_LEVEL_FREED, OXEL_LEVEL_LOADED}));
    EXPECT_TRUE(Level::Loaded(Image()));
}

TEST_F(WorldTest, WithoutTheExitPathALeaveIsLoggedAndDropped) {
    uint32_t* manager = Image().At<uint32_t>(Standin::kMenuManagerAddress);
    // The image outlives this case, so the manager's value is kept and put back once the request
    // has run.
    const uint32_t saved = *manager;
    *manager = 0;
    // The request is accepted even now, because the exit path is looked for only when the request
    // runs.
    ASSERT_EQ(World().LeaveLevel(mod), 1);
    // Counts the lines so far, so that only those written by the run are compared, and as the
    // complete list.
    const size_t before = LinesFrom().size();
    AfterPresentList::Run();
    *manager = saved;
    EXPECT_EQ(LinesFrom(before),
              std::vector<std::string>{"[WARN ] LeaveLevel: the game's exit path was not found"});
    EXPECT_TRUE(LevelControl::ExitCalls().empty());
}

TEST_F(WorldTest, WithoutSceneAddLightOnlyTheOneFrameLightSlotIsEmpty) {
    constexpr size_t kAddLightRow = SignatureTable::RowOf("Scene_AddLight");
    auto* code = Image().At<uint8_t>(Standin::kSceneAddLightAddress);
    // mprotect wants an address on a page boundary, so the low 12 bits are cleared: 0x12345 would
    // become 0x12000.
    auto* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(code) & ~uintptr_t{0xFFF});
    // The boot installed the table with the routine found, so it has to be taken down before an
    // install without it can be seen.
    WorldCapability::Uninstall();
    // Another build's routine: its first byte differs, so it is located nowhere.
    ASSERT_EQ(mprotect(page, 0x2000, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
    const uint8_t first = code[0];
    code[0] = 0xCC;
    // Looks this one routine up again; until then its earlier address would still be in use.
    Signatures::Resolve(kAddLightRow);
    const size_t before = LinesFrom().size();
    // One missing routine does not fail the install: it is logged and leaves its own slot empty.
    ASSERT_TRUE(WorldCapability::Install());
    const std::vector<std::string> lines = LinesFrom(before);
    // The byte goes back and the routine is looked up again before anything is compared, since
    // later cases use the same image.
    code[0] = first;
    Signatures::Resolve(kAddLightRow);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[WARN ] A light for one frame is not offered: the scene could not be "
                         "reached",
                         "[INFO ] World interface installed"}));
    // Views the table as an array of pointers that begins right after its 4-byte size field.
    const auto* slots = reinterpret_cast<void* const*>(
        reinterpret_cast<const uint8_t*>(&World()) + sizeof(uint32_t));
    // Turns a byte offset into a position in that array: offset 4 is slot 0, offset 8 is slot 1.
    const size_t addLight = (offsetof(::WorldInterface, AddLight) - sizeof(uint32_t)) / 4;
    // The 67 slots are what remains of the table's 272 bytes after the size: 268 / 4.
    for (size_t slot = 0; slot < 67; ++slot) {
        if (slot == addLight) {
            EXPECT_EQ(slots[slot], nullptr);
        } else {
            // The message counts from 1, one more than the array index.
            EXPECT_NE(slots[slot], nullptr) << "slot " << slot + 1;
        }
    }
}

TEST_F(WorldTest, TheUninstallRemovesTheLevelHooksAndZeroesTheTable) {
    // Never released, so the silence at the end comes from the removed hooks and not from a
    // missing subscriber.
    Subscribe(OXEL_LEVEL_LOADED);
    WorldCapability::Uninstall();
    // A size of 0 and null slots mark the table as not installed.
    EXPECT_EQ(World().size, 0u);
    EXPECT_EQ(World().HasLevel, nullptr);
    EXPECT_EQ(World::Level(), nullptr);
    // The game's routines open as they did before the install, and run without the loader.
    const uint8_t load[] = {0x6A, 0xFF, 0x68, 0xBB, 0x55, 0x4C, 0x00};
    // Compares the routine's first bytes in memory, which shows that the hook at its start has
    // been taken out again.
    EXPECT_EQ(std::memcmp(Image().At<uint8_t>(Standin::kLevelLoadAddress), load, sizeof load), 0);
    LoadLevel();
    EXPECT_TRUE(heard.empty());
}

}  // namespace
