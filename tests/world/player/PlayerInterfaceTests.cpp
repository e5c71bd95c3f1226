// The player table's reads, moves, counters and events over the stand-in's level, and every
// operation's errors without a player.
#include <sys/mman.h>

#include <cmath>
#include <functional>
#include <vector>

#include "PlayerFixture.h"
#include "standin/world/level/LevelFrame.h"

namespace {

using Standin::GameEntity;

// These three serve only as non-null handlers in calls that must be refused for another reason, so
// none of them is expected to run.
void OXEL_CALL Drive(const PlayerSnapshot*, void*) {}
int OXEL_CALL Stand(const PlayerSnapshot*, void*) { return 1; }
int OXEL_CALL Spare(const PlayerDeathEvent*, void*) { return 1; }

// Events are copied here so a test can look at them after the frame. The list outlives each test,
// so those that use it clear it first.
std::vector<PlayerEvent> g_events;
void OXEL_CALL Hear(const PlayerEvent* event, void*) { g_events.push_back(*event); }

TEST_F(PlayerTest, TheInstallFillsEveryOperationAndHooksNothingYet) {
    // Reads the table as an array of pointers starting at IsUp. The fixture has checked its size
    // of 124 bytes: 4 for the size field and 30 slots of 4 each, so the loop ends exactly at the
    // table's end.
    const auto* slots = reinterpret_cast<void* const*>(&P().IsUp);
    for (int i = 0; i < 30; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i + 1;
    // Two slots share one function, so a mod may call either.
    EXPECT_EQ(P().Release, P().Release2);
    EXPECT_TRUE(LinesFrom().size() > 0);
    bool logged = false;
    for (const std::string& line : LinesFrom()) logged |= line == "[INFO ] Player interface installed";
    EXPECT_TRUE(logged);
    // The state routines and Player_AdjustMove keep the game's bytes until a mod asks.
    for (uint32_t address : {Standin::kPlayerOnFootAddress, Standin::kPlayerAdjustMoveAddress}) {
        EXPECT_EQ(OpeningNow(address), GameOpening(address));
    }
}

// Without a level there is no player: every operation that needs him says so.
TEST_F(PlayerTest, EveryOperationThatNeedsHimFailsWithoutAPlayer) {
    PlayerRecord record{sizeof record};
    PlayerPlace place{sizeof place};
    const float position[3] = {0.0f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        std::function<int()> call;
        int answer;
        int code;
        const char* text;
    };
    // Code 2 is a bad argument and code 3 a missing player. Arguments are checked first: Get with
    // a null record answers 2 even though there is no player either. Step and Ask fail with -1,
    // because 0 is a real answer for them. Driver 0 is accepted without a handler and gets as far
    // as the player check, while driver 1 needs one. A refused Subscribe answers 0 and leaves no
    // error.
    const Case cases[] = {
        {"IsUp", [&] { return P().IsUp(mod); }, 0, 0, ""},
        {"Get", [&] { return P().Get(mod, &record); }, 0, 3, "there is no player right now"},
        {"Get nowhere", [&] { return P().Get(mod, nullptr); }, 0, 2, "Get was given nowhere to put it"},
        {"SetPosition", [&] { return P().SetPosition(mod, position); }, 0, 3, "there is no player to move"},
        {"SetPosition nowhere", [&] { return P().SetPosition(mod, nullptr); }, 0, 2,
         "SetPosition was given nowhere to move him to"},
        {"SetPositionOnly nowhere", [&] { return P().SetPositionOnly(mod, nullptr); }, 0, 2,
         "SetPositionOnly was given nowhere to move him to"},
        {"Turn", [&] { return P().Turn(mod, 1.0f); }, 0, 3, "there is no player to turn"},
        {"Kill", [&] { return P().Kill(mod, 1); }, 0, 3, "there is no player to kill"},
        {"Revive", [&] { return P().Revive(mod); }, 0, 3, "there is no player to revive"},
        {"Burn", [&] { return P().Burn(mod); }, 0, 3, "there is no player to burn"},
        {"Step", [&] { return P().Step(mod, 1, 0, 0, 0.1f); }, -1, 3, "there is no player to step"},
        {"GetPlace", [&] { return P().GetPlace(mod, &place); }, 0, 3,
         "there is no player to stand anywhere"},
        {"GetPlace nowhere", [&] { return P().GetPlace(mod, nullptr); }, 0, 2,
         "GetPlace was given nowhere to put it"},
        {"Ask", [&] { return P().Ask(mod, 0); }, -1, 3, "there is no player to ask about"},
        {"Ask 5", [&] { return P().Ask(mod, 5); }, -1, 2, "5 is not one of the five"},
        {"SetCollision", [&] { return P().SetCollision(mod, 1); }, 0, 3,
         "there is no player to collide or not"},
        {"Drive", [&] { return P().Drive(mod, 0, nullptr, nullptr); }, 0, 3,
         "there is no player to drive"},
        {"Drive 4", [&] { return P().Drive(mod, 4, &Drive, nullptr); }, 0, 2,
         "4 is not one of the four drivers"},
        {"Drive without a handler", [&] { return P().Drive(mod, 1, nullptr, nullptr); }, 0, 2,
         "driving him needs a handler to drive with"},
        {"StandInFrontOfDeath", [&] { return P().StandInFrontOfDeath(mod, &Spare, nullptr); }, 0,
         3, "there is no player to keep alive"},
        {"StandInFrontOfDeath without a handler",
         [&] { return P().StandInFrontOfDeath(mod, nullptr, nullptr); }, 0, 2,
         "standing in front of a death needs a handler"},
        {"StandInForState 4", [&] { return P().StandInForState(mod, 4, &Stand, nullptr); }, 0, 2,
         "4 is not one of the four states"},
        {"StandInForState without a handler",
         [&] { return P().StandInForState(mod, 0, nullptr, nullptr); }, 0, 2,
         "a state needs a handler to stand in for it"},
        {"GiveBackState -1", [&] { return P().GiveBackState(mod, -1); }, 0, 2,
         "-1 is not one of the four states"},
        {"SetMoveHandler without a handler", [&] { return P().SetMoveHandler(mod, nullptr, nullptr); },
         0, 2, "SetMoveHandler was given no handler"},
        // Nobody holds them: giving back is no failure.
        {"HandBack", [&] { return P().HandBack(mod); }, 1, 0, ""},
        {"GiveBackDeath", [&] { return P().GiveBackDeath(mod); }, 1, 0, ""},
        {"GiveBackState", [&] { return P().GiveBackState(mod, 2); }, 1, 0, ""},
        {"ClearMoveHandler", [&] { return P().ClearMoveHandler(mod); }, 1, 0, ""},
        {"Subscribe 4", [&] { return static_cast<int>(P().Subscribe(mod, 4, &Hear, nullptr)); }, 0,
         0, ""},
        {"Subscribe without a handler",
         [&] { return static_cast<int>(P().Subscribe(mod, 0, nullptr, nullptr)); }, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // No operation here is expected to leave 99, so a code of 0 shows that the call itself
        // cleared the error.
        mod->lastErrorCode = 99;
        // The call has to come first, since the code and text checked below are what it leaves
        // behind.
        EXPECT_EQ(c.call(), c.answer) << c.name;
        EXPECT_EQ(Code(mod), c.code) << c.name;
        EXPECT_EQ(Error(mod), c.text) << c.name;
    }
    EXPECT_EQ(P().GetDriver(mod), 0);
}

TEST_F(PlayerTest, ReadsMovesAndStateBitsReachHisEntity) {
    LoadLevel();
    // A reference to the entity itself, so the test can set fields behind the table's back and see
    // at once what the table writes.
    GameEntity& player = Player();
    player.yawTo = 0.5f;
    player.height = 0.2f;
    player.value178 = 7;
    player.moveState = 2;
    PlayerRecord record{sizeof record};
    ASSERT_EQ(P().Get(mod, &record), 1);
    EXPECT_EQ(record.size, 64u);
    EXPECT_EQ(record.index, 0);
    EXPECT_EQ(record.position[0], player.position[0]);
    EXPECT_EQ(record.yawTo, 0.5f);
    EXPECT_EQ(record.value178, 7);
    EXPECT_EQ(record.moveState, 2);
    EXPECT_EQ(record.dead, 0);

    const float to[3] = {0.5f, -1.0f, 0.25f};
    // SetPosition moves the old position along with the new one, whereas SetPositionOnly leaves
    // it: after the second call x is 0.75 but the old x is still 0.5.
    ASSERT_EQ(P().SetPosition(mod, to), 1);
    EXPECT_EQ(player.position[1], -1.0f);
    EXPECT_EQ(player.oldPosition[2], 0.25f);
    const float only[3] = {0.75f, -1.1f, 0.0f};
    ASSERT_EQ(P().SetPositionOnly(mod, only), 1);
    EXPECT_EQ(player.position[0], 0.75f);
    EXPECT_EQ(player.oldPosition[0], 0.5f);
    ASSERT_EQ(P().Turn(mod, 2.5f), 1);
    EXPECT_EQ(player.yawTo, 2.5f);

    // Kill only sets his bits; hard sets the second one too. Revive clears four and unhides.
    ASSERT_EQ(P().Kill(mod, 0), 1);
    EXPECT_EQ(player.stateFlags, 1u);
    ASSERT_EQ(P().Kill(mod, 1), 1);
    EXPECT_EQ(player.stateFlags, 3u);
    // The flags go from 3 to 0x1F, so the four bits the record names each read 1 and add up to 4.
    // Revive clears the low four, and 0x10 must survive it.
    player.stateFlags |= 0x1C;
    player.flags |= 0x100;
    ASSERT_EQ(P().Get(mod, &record), 1);
    EXPECT_EQ(record.dead + record.killed + record.burning + record.bit8, 4);
    ASSERT_EQ(P().Revive(mod), 1);
    EXPECT_EQ(player.stateFlags, 0x10u);
    EXPECT_EQ(player.flags & 0x100, 0u);

    // Any non-zero value is stored as 1, so 5 reads back as 1.
    ASSERT_EQ(P().SetCollision(mod, 5), 1);
    EXPECT_EQ(player.collision, 1);
    EXPECT_EQ(P().GetCollision(mod), 1);
    ASSERT_EQ(P().SetCollision(mod, 0), 1);
    EXPECT_EQ(P().GetCollision(mod), 0);
    EXPECT_EQ(P().IsUp(mod), 1);

    // A short record gets what fits.
    struct { uint32_t size; int32_t index; } shortRecord{8, -5};
    // The record claims 8 bytes, and Get must stop there: writing the full 64 would run over the
    // stack. The index starts at -5 so that the 0 it gets is seen to be written.
    EXPECT_EQ(P().Get(mod, reinterpret_cast<PlayerRecord*>(&shortRecord)), 1);
    EXPECT_EQ(shortRecord.index, 0);
}

TEST_F(PlayerTest, BurnGoesThroughHisKillRoutineOnce) {
    LoadLevel();
    GameEntity& player = Player();
    // An unusual scale, so that the 1.0 found afterwards can only come from Burn.
    player.scale[0] = 3.0f;
    const int32_t lives = Lives();
    const uint32_t kills = Game().kills;
    ASSERT_EQ(P().Burn(mod), 1);
    EXPECT_EQ(player.scale[0], 1.0f);
    EXPECT_EQ(Game().kills, kills + 1);
    EXPECT_EQ(Game().lastKill, 0);
    EXPECT_EQ(player.stateFlags & 7u, 7u) << "burning, then dead by the game's kill";
    EXPECT_EQ(Lives(), lives - 1);
    // Already dead or burning: nothing, and no error.
    mod->lastErrorCode = 99;
    EXPECT_EQ(P().Burn(mod), 0);
    EXPECT_EQ(Code(mod), 0);
    EXPECT_EQ(Game().kills, kills + 1);

    // He must be revived first. A player still dead or burning makes Burn answer 0 without an
    // error, and the missing kill slot would not be reached.
    ASSERT_EQ(P().Revive(mod), 1);
    player.kill = 0;
    EXPECT_EQ(P().Burn(mod), 0);
    EXPECT_EQ(Code(mod), 3);
    EXPECT_EQ(Error(mod), "the player has no kill slot to go through");
}

TEST_F(PlayerTest, StepPlaceAndAskGoThroughTheGame) {
    LoadLevel();
    GameEntity& player = Player();
    // Starting at 0.5 makes the expected end exact: the direction -3 becomes -1, and one step of
    // 0.5 brings y to 0.
    player.position[1] = 0.5f;
    const float x = player.position[0];
    // Each direction is cut to its sign before the game sees it, so 5, -3, 7 arrive as 1, -1, 1
    // and the distance comes from the amount alone.
    EXPECT_EQ(P().Step(mod, 5, -3, 7, 0.5f), 0);
    EXPECT_EQ(Game().lastStep[0], 1);
    EXPECT_EQ(Game().lastStep[1], -1);
    EXPECT_EQ(Game().lastStep[2], 1);
    EXPECT_EQ(Game().lastAmount, 0.5f);
    EXPECT_EQ(player.position[0], x + 0.5f);
    EXPECT_EQ(player.position[1], 0.0f);
    // Far enough to leave the room, so the answer changes from 0, for a step within it, to the
    // side.
    EXPECT_EQ(P().Step(mod, 1, 0, 0, 10.0f), 1) << "the side he would have left by";

    PlayerPlace place{sizeof place};
    ASSERT_EQ(P().GetPlace(mod, &place), 1);
    EXPECT_EQ(place.size, 68u);
    // Cells are 0.1 wide; columns count from x = -2.0 and rows count downwards from y = 1.45. At y
    // = 0 that gives floor(14.5), row 14.
    const int32_t column = static_cast<int32_t>(std::floor((player.position[0] + 2.0f) / 0.1f));
    const int32_t row = static_cast<int32_t>(std::floor((1.45f - player.position[1]) / 0.1f));
    // GetPlace gives the cell in two parts for each axis, and their sum is the cell worked out
    // above.
    EXPECT_EQ(place.word0 + place.column, column);
    EXPECT_EQ(place.word1 + place.row, row);
    EXPECT_EQ(place.four, 4);
    EXPECT_EQ(place.ten, 10);
    EXPECT_EQ(place.words[0], ' ') << "the cell below him";

    // Question 4: is his own cell taken? Not until a wall is put where he stands.
    const uint32_t asked = Game().questions[4];
    EXPECT_EQ(P().Ask(mod, 4), 0);
    // The grid is indexed by row first, then column. Writing the wall straight into the room
    // changes the game's answer with no call to the table.
    Standin::Level::Object(Image())->currentRoom->body.cells[row][column].character = '#';
    EXPECT_EQ(P().Ask(mod, 4), 1);
    // Both questions reached the game, so the answer is asked for anew and not remembered from the
    // first time.
    EXPECT_EQ(Game().questions[4], asked + 2);
}

TEST_F(PlayerTest, LivesAndScoreAreTheGamesCounters) {
    LoadLevel();
    ASSERT_EQ(P().SetLives(mod, 9), 1);
    EXPECT_EQ(Lives(), 9);
    EXPECT_EQ(P().GetLives(mod), 9);
    // A negative score is held at 0, which the run's own field shows.
    ASSERT_EQ(P().SetScore(mod, -5), 1);
    EXPECT_EQ(Standin::Level::Run(Image())->score, 0);
    ASSERT_EQ(P().SetScore(mod, 250), 1);
    EXPECT_EQ(P().GetScore(mod), 250);
}

TEST_F(PlayerTest, AddScoreGoesThroughTheGamesScoreRoutine) {
    LoadLevel();
    ASSERT_EQ(P().SetScore(mod, 100), 1);
    const float at[3] = {0.5f, -1.0f, 0.0f};
    ASSERT_EQ(P().AddScore(mod, 25, at), 1);
    ASSERT_EQ(P().AddScore(mod, 5, nullptr), 1) << "the game takes no position";
    // 100 + 25 + 5: points given without a position count as well.
    EXPECT_EQ(P().GetScore(mod), 130);
    // Without a player the run has nobody to score for.
    Standin::Level::Free(Image());
    EXPECT_EQ(P().AddScore(mod, 5, at), 0);
    EXPECT_EQ(Code(mod), 3);
    EXPECT_EQ(Error(mod), "there is no game running to score in");
}

TEST_F(PlayerTest, AddScoreRefusesAPositionItCannotRead) {
    LoadLevel();
    // A null position is allowed, but a pointer to a page that cannot be read is not. It must be
    // refused with an error before the game reads from it.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    EXPECT_EQ(P().AddScore(mod, 10, static_cast<const float*>(page)), 0);
    EXPECT_EQ(Code(mod), 2);
    EXPECT_EQ(Error(mod), "AddScore was given a position that cannot be read");
    munmap(page, 4096);
}

TEST_F(PlayerTest, EventsFireTheFrameAfterAChangeAndNotOnTheFirst) {
    g_events.clear();
    LoadLevel();
    // Subscribes to all four kinds, so an event that should not fire would show up in the counts
    // below. A subscription that succeeds answers a non-zero number.
    for (int kind = 0; kind < 4; ++kind) ASSERT_NE(P().Subscribe(mod, kind, &Hear, nullptr), 0u);
    Player().think = 0;  // he stands still and the game leaves him alone
    // Changed before any frame has seen the player, so there is no earlier score to compare with
    // and no event may come of it.
    ASSERT_EQ(P().SetScore(mod, 40), 1);
    Frames(1);
    EXPECT_TRUE(g_events.empty()) << "the first frame only sees him";

    // The score is held at 0, and the event reports that value, 40 to 0, rather than the -5 that
    // was asked for.
    ASSERT_EQ(P().SetScore(mod, -5), 1);
    Frames(1);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].kind, OXEL_PLAYER_SCORE_CHANGED);
    EXPECT_EQ(g_events[0].score, 0);
    EXPECT_EQ(g_events[0].previousScore, 40);

    g_events.clear();
    const int32_t lives = Lives();
    // Two changes before one frame give two events, the death ahead of the lives. Kill only sets
    // bits, so the lost life has to be set by hand.
    ASSERT_EQ(P().Kill(mod, 1), 1);
    ASSERT_EQ(P().SetLives(mod, lives - 1), 1);
    Frames(1);
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].kind, OXEL_PLAYER_DIED);
    EXPECT_EQ(g_events[0].killed, 1);
    EXPECT_EQ(g_events[1].kind, OXEL_PLAYER_LIVES_CHANGED);
    EXPECT_EQ(g_events[1].lives, lives - 1);
    EXPECT_EQ(g_events[1].previousLives, lives);

    g_events.clear();
    // The lives stay as they were, so the revival is the only event of this frame.
    ASSERT_EQ(P().Revive(mod), 1);
    Frames(1);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].kind, OXEL_PLAYER_REVIVED);

    // A new level's player: nothing fires for him by himself.
    g_events.clear();
    // The frame between the two levels runs without a player. The new player's lives and score
    // must then be taken as a fresh start and not compared with the old player's.
    Standin::Level::Free(Image());
    Frames(1);
    LoadLevel();
    Frames(1);
    EXPECT_TRUE(g_events.empty()) << "his lives start again, unheard";
}

TEST_F(PlayerTest, AnUnloadedModHearsNothingMore) {
    g_events.clear();
    LoadLevel();
    ASSERT_NE(P().Subscribe(mod, OXEL_PLAYER_SCORE_CHANGED, &Hear, nullptr), 0u);
    // This first frame takes the starting score. Without it the silence below would prove nothing,
    // since a first frame fires no events anyway.
    Frames(1);
    PlayerCapability::DropMod(*mod);
    // The score is changed through the other mod, because the first one has been dropped; the
    // change itself is one its handler would have heard.
    ASSERT_EQ(P().SetScore(other, 77), 1);
    Frames(1);
    EXPECT_TRUE(g_events.empty());
}

}  // namespace
