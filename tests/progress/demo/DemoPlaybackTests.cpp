// Playing demos through the table and through the game's own routines at their addresses:
// Play, Stop and Next; the state handlers told by the Demo_Active detour (a stop a mod makes
// or a break the game makes is "broken", the game's own end "ended"); the move handlers and
// drive handlers the Demo_GetMove detour asks; and entries appended while a script plays.
#include <gtest/gtest.h>

#include <utility>

#include "DemoFixture.h"
#include "progress/demo/DemoRecords.h"

namespace {

using Heard = std::vector<std::pair<int, int32_t>>;

// Drives demo playback and records what mods' handlers are told. A test registers a handler with a
// pointer to its own local record, starts a script through the table, then calls GameActive or
// GameGetMove, whose detours call the handlers; a start or an end is therefore heard at the next
// such call. The user pointer carries the record back, so it must outlive the registration's use.
// The fixture has loaded two scripts: 0 with two moves, 1 with a single move of -1 for three
// frames.
void OXEL_CALL HearState(int state, int32_t script, void* user) {
    static_cast<Heard*>(user)->push_back({state, script});
}
void OXEL_CALL HearMove(int32_t script, int32_t move, void* user) {
    static_cast<Heard*>(user)->push_back({script, move});
}

// A drive handler's answer and the words it writes; the calls it got counted.
struct Driver {
    int answer;
    uint32_t words[3];
    int calls = 0;
};
// The words are written even when the answer is 0, so a test can see that a declining handler's
// words are dropped. The expected 1 and 0 equal the frame count and last argument that GameGetMove
// passes.
int OXEL_CALL Drive(uint32_t a, uint32_t* w0, uint32_t* w1, uint32_t* w2, uint32_t b,
                    void* user) {
    auto* driver = static_cast<Driver*>(user);
    ++driver->calls;
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 0u);
    *w0 = driver->words[0];
    *w1 = driver->words[1];
    *w2 = driver->words[2];
    return driver->answer;
}

TEST_F(DemoTest, PlayStartsTheScriptAsTheGameWould) {
    // Leftovers of an earlier run are planted, so that each reset made by Play can be seen.
    Standin::DemoScript& script = Script(1);
    script.clock = 3.0f;
    script.currentMove = 1;
    script.started = 0;
    List()->framesPlayed = 12;
    ASSERT_EQ(table.Play(first, 1), 1) << Error(first);
    EXPECT_EQ(script.clock, 0.0f);
    EXPECT_EQ(script.currentMove, 0);
    EXPECT_EQ(script.started, 1);
    EXPECT_EQ(List()->framesPlayed, 0);
    EXPECT_EQ(List()->current, &script);
    EXPECT_EQ(table.CurrentScript(first), 1);
    EXPECT_EQ(Standin::Demo::PlayingFlag(), 1);
    EXPECT_EQ(table.IsActive(first), 1);
    EXPECT_EQ(GameActive(), List());
    int32_t output[3] = {};
    ASSERT_EQ(GameGetMove(output), 1);
    EXPECT_EQ(output[0], -1);
    EXPECT_EQ(table.CurrentMove(first), 0);
    EXPECT_FLOAT_EQ(table.CurrentScriptValue(first), 0.1f);
}

// How a demo ends decides what the state handlers hear.
TEST_F(DemoTest, StateHandlersHearAStartAndHowTheDemoEnded) {
    struct Case {
        const char* how;
        std::function<void()> end;
        int state;
    };
    const Case cases[] = {
        {"stopped by a mod", [&] { ASSERT_EQ(table.Stop(second), 1); }, OXEL_DEMO_BROKEN},
        {"broken by the game", [&] { GameCall(Standin::kDemoBreakAddress); }, OXEL_DEMO_BROKEN},
        {"over at its last script",
         [&] { EXPECT_EQ(GameCall(Standin::kDemoNextAddress), 0); }, OXEL_DEMO_ENDED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Heard heard;
        const int32_t id = table.OnState(first, &HearState, &heard);
        ASSERT_GT(id, 0);
        ASSERT_EQ(table.Play(first, 1), 1);
        ASSERT_NE(GameActive(), nullptr);
        // Asking again without a change must tell the handlers nothing new; the list of exactly
        // two notices below checks that, for the start and for the end.
        ASSERT_NE(GameActive(), nullptr);
        c.end();
        EXPECT_EQ(GameActive(), nullptr);
        EXPECT_EQ(GameActive(), nullptr);
        // The end names script 1 as well, although a stop has already cleared the list's current
        // script by the time it is told.
        EXPECT_EQ(heard, Heard({{OXEL_DEMO_STARTED, 1}, {c.state, 1}}));
        // heard lives for one round, so the handler holding its address has to go before the next
        // round plays.
        table.RemoveHandler(first, id);
    }
}

TEST_F(DemoTest, StopIsTheGamesStop) {
    ASSERT_EQ(table.Play(first, 0), 1);
    const uint32_t stops = Standin::Demo::Seen().stops;
    *Image().At<uint8_t>(DemoGame::kStoppedFlagA) = 0;
    *Image().At<uint8_t>(DemoGame::kStoppedFlagB) = 0;
    ASSERT_EQ(table.Stop(first), 1);
    EXPECT_EQ(List()->current, nullptr);
    EXPECT_EQ(Standin::Demo::PlayingFlag(), 0);
    EXPECT_EQ(*Image().At<uint8_t>(DemoGame::kStoppedFlagA), 1);
    EXPECT_EQ(*Image().At<uint8_t>(DemoGame::kStoppedFlagB), 1);
    EXPECT_EQ(Standin::Demo::Seen().stops, stops + 1);
    EXPECT_EQ(Standin::Demo::Seen().lastFade, 1.0f);
    EXPECT_EQ(table.CurrentScript(first), -1);
    EXPECT_EQ(table.Stop(first), 0);
    EXPECT_EQ(Error(first), "3 no demo is playing");
}

TEST_F(DemoTest, NextStartsTheFollowingScriptUntilTheLast) {
    ASSERT_EQ(table.Play(first, 0), 1);
    Script(1).currentMove = 1;
    ASSERT_EQ(table.Next(first), 1) << Error(first);
    EXPECT_EQ(table.CurrentScript(first), 1);
    EXPECT_EQ(Script(1).currentMove, 0);
    // Script 1 is the last of two, so there is nothing to start and the code is 1. An emptied list
    // gives code 3 instead.
    EXPECT_EQ(table.Next(first), 0);
    EXPECT_EQ(Error(first), "1 that was the level's last demo");
    ASSERT_EQ(LoadList({}), 0u);
    EXPECT_EQ(table.Next(first), 0);
    EXPECT_EQ(Error(first), "3 this level has no demos");
}

TEST_F(DemoTest, MoveHandlersHearEachNewMove) {
    Heard heard;
    ASSERT_GT(table.OnMoveChanged(first, &HearMove, &heard), 0);
    ASSERT_EQ(table.Play(first, 0), 1);
    int32_t output[3] = {};
    // The first move lasts 4 frames, so frames 0 to 3 belong to move 0 and frame 4 begins move 1:
    // five calls, two notices.
    for (int frame = 0; frame < 5; ++frame) GameGetMove(output);
    EXPECT_EQ(heard, Heard({{0, 0}, {0, 1}}));
}

TEST_F(DemoTest, TheFirstDriveHandlerAnsweringNonzeroDecidesTheOutput) {
    ASSERT_EQ(table.Play(first, 1), 1);
    Driver declines{0, {7, 7, 7}}, decides{1, {4, 5, 1}}, later{1, {9, 9, 9}};
    ASSERT_GT(table.OnDriveMove(first, &Drive, &declines), 0);
    int32_t output[3] = {};
    ASSERT_EQ(GameGetMove(output), 1);
    // One that declines leaves what the game made.
    EXPECT_EQ(std::vector<int32_t>(output, output + 3), std::vector<int32_t>({-1, 0, 0}));
    // Handlers are asked in the order they were added, across both mods. On this second frame
    // declines answers 0, then decides answers 1 and ends the asking, so the call counts come to
    // 2, 1 and 0.
    ASSERT_GT(table.OnDriveMove(second, &Drive, &decides), 0);
    ASSERT_GT(table.OnDriveMove(second, &Drive, &later), 0);
    ASSERT_EQ(GameGetMove(output), 1);
    EXPECT_EQ(std::vector<int32_t>(output, output + 3), std::vector<int32_t>({4, 5, 1}));
    EXPECT_EQ(declines.calls, 2);
    EXPECT_EQ(decides.calls, 1);
    EXPECT_EQ(later.calls, 0);
}

TEST_F(DemoTest, HandlersAreTheirModsAlone) {
    Heard heard;
    // A null handler gets id 0 and leaves no error behind: code 0 and an empty text.
    EXPECT_EQ(table.OnState(first, nullptr, &heard), 0);
    EXPECT_EQ(Error(first), "0 ");
    const int32_t a = table.OnState(first, &HearState, &heard);
    const int32_t b = table.OnMoveChanged(second, &HearMove, &heard);
    Driver driver{1, {0, 0, 0}};
    const int32_t c = table.OnDriveMove(second, &Drive, &driver);
    // Ids come from one sequence shared by both mods and the three handler kinds, so three
    // additions in a row give consecutive numbers.
    EXPECT_EQ(std::vector<int32_t>({b - a, c - b}), std::vector<int32_t>({1, 1}));
    // Another mod's id removes nothing.
    table.RemoveHandler(second, a);
    ASSERT_EQ(table.Play(first, 0), 1);
    GameActive();
    EXPECT_EQ(heard.size(), 1u);
    table.RemoveHandler(first, a);
    table.Stop(first);
    GameActive();
    EXPECT_EQ(heard.size(), 1u);
    // The unload takes the rest.
    ModHandle::Unload(second);
    ASSERT_EQ(table.Play(first, 0), 1);
    int32_t output[3] = {};
    GameGetMove(output);
    // This first frame of a new move would have reached both the move handler and the drive
    // handler of second; the unchanged counts show that the unload removed them.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(driver.calls, 0);
}

TEST_F(DemoTest, EntriesAppendedToThePlayingMoveKeepThePlaybackPointers) {
    ASSERT_EQ(table.Play(first, 0), 1);
    int32_t output[3] = {};
    GameGetMove(output);
    GameGetMove(output);
    const Standin::DemoMove& move = Script(0).moves[0];
    // Playback now points into the move's entry array. If that array is moved as it grows, view
    // has to move with it or it would be left pointing at freed memory.
    ASSERT_EQ(List()->view, static_cast<Standin::DemoKeyframe*>(move.views->entries));
    DemoEntryRecord entry{sizeof entry, {}, 0.0f, 1};
    EXPECT_EQ(table.AddView(first, 0, 0, &entry), -1);
    EXPECT_EQ(Error(first), "2 AddView needs a time above zero, as the parser does");
    EXPECT_EQ(move.views->count, 1);
    entry.time = 0.9f;
    // The script brings one view of its own, so 39 additions make 40, and each call returns the
    // new entry's index, 1 to 39.
    for (int i = 1; i < 40; ++i) ASSERT_EQ(table.AddView(first, 0, 0, &entry), i) << Error(first);
    EXPECT_EQ(move.views->count, 40);
    EXPECT_EQ(List()->view, static_cast<Standin::DemoKeyframe*>(move.views->entries));
    EXPECT_FLOAT_EQ(static_cast<Standin::DemoKeyframe*>(move.views->entries)[39].time, 0.9f);
}

TEST_F(DemoTest, AppendedMovesAndTimesArePlayed) {
    DemoMoveRecord record = MoveRecord({3, 3, 0, 2, 0});
    ASSERT_EQ(table.AddMove(first, 1, &record), 1) << Error(first);
    DemoTimeRecord time{sizeof time, {1, 8, 8}};
    ASSERT_EQ(table.AddTime(first, 1, 1, &time), 0) << Error(first);
    DemoEntryRecord camera{sizeof camera, {}, 0.5f, 1};
    ASSERT_EQ(table.AddCamera(first, 1, 1, &camera), 0) << Error(first);
    ASSERT_EQ(table.Play(first, 1), 1);
    std::vector<int32_t> seen;
    int32_t output[3] = {};
    while (GameGetMove(output) != 0) seen.push_back(output[0]);
    // The script's own move gives -1 for 3 frames. The added one lasts 2: its first frame gives
    // its own 3, and from its frame 1 the time entry {1, 8, 8} turns the output to 8.
    EXPECT_EQ(seen, std::vector<int32_t>({-1, -1, -1, 3, 8}));
}

}  // namespace
