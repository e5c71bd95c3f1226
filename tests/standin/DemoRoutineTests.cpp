// The game's demo player through its routines' addresses: DemoScript_Read reading script files
// (good ones field by field, bad ones refused whole with nothing left allocated), Demo_LoadList
// replacing the list, Demo_GetMove playing a script move by move with its time entries, views
// and camera keyframes, Demo_Active, Demo_Break and Demo_Next, and the menus' demo steering the
// player through the game's frame until the break key.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/image/GameAddresses.h"
#include "standin/input/Keyboard.h"
#include "standin/memory/Allocator.h"
#include "standin/progress/Demo.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelRecords.h"
#include "MappedGame.h"

namespace {

using namespace Standin;

// Three moves: the first turned by a time entry, with a view and a camera keyframe; the last
// marks a place and a camera start.
constexpr char kScript[] =
    "demo 1\n"
    "# a comment, then a blank line\n"
    "\n"
    "value 2.5\n"
    "place 11 -1.5 -1.2 3\n"
    "camera_start 0 1 -3 0 0 1\n"
    "move 1 0 0 4 7\n"
    "time 2 1 1\n"
    "view 0 1 -3 0 0 0 0.1 1\n"
    "camera 1 2 3 4 5 6 0.3 0\n"
    "move -1 0 1 2 0\n"
    "move 0 -1 0 1 0\n";

class DemoRoutines : public MappedGame {
protected:
    void SetUp() override {
        MappedGame::SetUp();
        *image.At<float>(kFrameTimeAddress) = 0.1f;
    }
    void TearDown() override { Demo::Release(); }

    // A loose file on the game's drive holding text; its path as the game names it. The test
    // cases run side by side in processes of their own, each with its own files.
    std::string File(const std::string& name, const std::string& text) {
        const std::string native =
            ::testing::TempDir() + "demo-" + std::to_string(getpid()) + "-" + name;
        std::ofstream(native, std::ios::binary) << text;
        return "Z:" + native;
    }
    int32_t Read(DemoScript& buffer, const std::string& path) {
        return reinterpret_cast<DemoScriptReadRoutine>(image.Address(kDemoScriptReadAddress))(
            &buffer, path.c_str());
    }
    uint32_t LoadList(const std::vector<std::string>& paths) {
        std::vector<const char*> list;
        for (const std::string& path : paths) list.push_back(path.c_str());
        list.push_back(nullptr);
        return reinterpret_cast<DemoLoadListRoutine>(image.Address(kDemoLoadListAddress))(
                   Demo::List(), list.data()) & 0xFF;
    }
    DemoList* Active() {
        return reinterpret_cast<DemoActiveRoutine>(image.Address(kDemoActiveAddress))();
    }
    int32_t GetMove(int32_t* output, int32_t peek = 0) {
        return reinterpret_cast<DemoGetMoveRoutine>(image.Address(kDemoGetMoveAddress))(
            Demo::List(), 1, output, peek);
    }
    int32_t Call(uint32_t address) {
        return reinterpret_cast<DemoListRoutine>(image.Address(address))(Demo::List());
    }
    // The game starts the list's current script, as its menus do.
    void Start() {
        Demo::StartScript(*Demo::List()->current);
        Demo::PlayingFlag() = 1;
    }
};

TEST_F(DemoRoutines, AScriptFileIsReadFieldByField) {
    DemoScript script;
    std::memset(&script, 0xAB, sizeof script);
    ASSERT_EQ(Read(script, File("good.dem", kScript)), 1) << Demo::Seen().lastReadError;
    EXPECT_FLOAT_EQ(script.value, 2.5f);
    EXPECT_EQ(script.hasPlace, 1);
    EXPECT_EQ(script.place[0], 11);
    float x = 0, y = 0;
    std::memcpy(&x, &script.place[1], 4);
    std::memcpy(&y, &script.place[2], 4);
    EXPECT_FLOAT_EQ(x, -1.5f);
    EXPECT_FLOAT_EQ(y, -1.2f);
    EXPECT_EQ(script.place[3], 3);
    EXPECT_EQ(script.hasCameraStart, 1);
    EXPECT_FLOAT_EQ(script.cameraPosition[2], -3.0f);
    EXPECT_FLOAT_EQ(script.cameraDirection[2], 1.0f);
    // The buffer was zeroed first: nothing of the 0xAB fill is left in what the file leaves.
    EXPECT_EQ(script.clock, 0.0f);
    EXPECT_EQ(script.currentMove, 0);
    EXPECT_EQ(script.cameraOn, 0);
    ASSERT_EQ(script.moveCount, 3);
    const DemoMove& first = script.moves[0];
    EXPECT_EQ(std::vector<int32_t>({first.dx, first.dy, first.flag, first.frames, first.reserved}),
              std::vector<int32_t>({1, 0, 0, 4, 7}));
    ASSERT_NE(first.times, nullptr);
    ASSERT_EQ(first.times->count, 1);
    const auto* time = static_cast<const DemoTimeEntry*>(first.times->entries);
    EXPECT_EQ(std::vector<int32_t>({time->frame, time->dx, time->dy}),
              std::vector<int32_t>({2, 1, 1}));
    ASSERT_NE(first.views, nullptr);
    const auto* view = static_cast<const DemoKeyframe*>(first.views->entries);
    EXPECT_FLOAT_EQ(view->time, 0.1f);
    EXPECT_EQ(view->flag, 1);
    ASSERT_NE(first.cameras, nullptr);
    const auto* camera = static_cast<const DemoKeyframe*>(first.cameras->entries);
    EXPECT_FLOAT_EQ(camera->target[2], 6.0f);
    EXPECT_EQ(camera->flag, 0);
    // A move without entries has no list records at all.
    EXPECT_EQ(script.moves[1].times, nullptr);
    EXPECT_EQ(script.moves[2].cameras, nullptr);
    // Every array is a block of the game's allocator, so the game can free it.
    for (const void* block : std::vector<const void*>{script.moves, first.times,
                                                      first.times->entries, first.views->entries,
                                                      first.cameras->entries}) {
        EXPECT_TRUE(Allocator::Find(block).has_value());
    }
    const size_t live = Allocator::LiveBlocks().size();
    reinterpret_cast<DemoScriptFreeRoutine>(image.Address(kDemoScriptFreeAddress))(&script);
    EXPECT_EQ(Allocator::LiveBlocks().size(), live - 7);
    EXPECT_EQ(script.moves, nullptr);
    EXPECT_EQ(script.moveCount, 0);
}

TEST_F(DemoRoutines, ABadFileGivesNoScriptAndLeavesNothingAllocated) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "a demo script starts with 'demo 1'"},
        {"move 1 0 0 5 0\n", "line 1: a demo script starts with 'demo 1'"},
        {"demo 2\n", "line 1: a demo script starts"},
        {"demo 1\ntime 1 0 0\n", "line 2: 'time' comes before any move"},
        {"demo 1\nmove 1 0 0 0 0\n", "line 2: a move lasts at least one frame"},
        {"demo 1\nmove 1 0 0 5\n", "line 2: 'move' takes 5 values, not 4"},
        {"demo 1\nmove 1 0 x 5 0\n", "line 2: 'move' takes five whole numbers"},
        {"demo 1\nmove 1 0 0.5 5 0\n", "line 2: 'move' takes five whole numbers"},
        {"demo 1\nmove 1 0 0 5 0\nview 0 0 0 0 0 0 0 1\n", "line 3: a keyframe's time is above"},
        {"demo 1\nmove 1 0 0 5 0\ncamera 0 0 0 0 0 0 0.5 2\n", "line 3: a keyframe's flag"},
        {"demo 1\nplace 11 a 0 0\n", "line 2: 'place' takes a room"},
        {"demo 1\nmove 1 0 0 5 0\ntime 1 0 0\nwalk 1\n", "line 4: 'walk' is not a word"},
    };
    const size_t live = Allocator::LiveBlocks().size();
    for (const Case& c : cases) {
        DemoScript script;
        std::memset(&script, 0xAB, sizeof script);
        EXPECT_EQ(Read(script, File("bad.dem", c.text)), 0) << c.text;
        EXPECT_NE(Demo::Seen().lastReadError.find(c.error), std::string::npos)
            << c.text << " gave " << Demo::Seen().lastReadError;
        EXPECT_EQ(script.moves, nullptr) << c.text;
        EXPECT_EQ(script.moveCount, 0) << c.text;
        EXPECT_EQ(Allocator::LiveBlocks().size(), live) << c.text;
    }
    DemoScript script{};
    EXPECT_EQ(Read(script, "demos/none.dem"), 0);
    EXPECT_NE(Demo::Seen().lastReadError.find("no such file"), std::string::npos);
}

TEST_F(DemoRoutines, AnAllocationRefusedAnywhereGivesNoScriptAndNoBlock) {
    const std::string path = File("good.dem", kScript);
    const size_t live = Allocator::LiveBlocks().size();
    bool read = false;
    for (uint32_t nth = 1; nth < 40 && !read; ++nth) {
        Allocator::RefuseAt(nth);
        DemoScript script{};
        read = Read(script, path) != 0;
        Allocator::RefuseAt(0);
        if (read) {
            reinterpret_cast<DemoScriptFreeRoutine>(image.Address(kDemoScriptFreeAddress))(
                &script);
        } else {
            EXPECT_EQ(script.moves, nullptr) << nth;
        }
        EXPECT_EQ(Allocator::LiveBlocks().size(), live) << "refused allocation " << nth;
    }
    EXPECT_TRUE(read);
}

TEST_F(DemoRoutines, LoadListReplacesTheListWithTheScriptsItCouldRead) {
    const std::string good = File("good.dem", kScript);
    const std::string bad = File("bad.dem", "demo 1\nwalk\n");
    EXPECT_EQ(LoadList({good, bad, "demos/castle2.dem"}), 1u);
    DemoList* list = Demo::List();
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(list->current, &list->scripts[0]);
    EXPECT_EQ(list->currentIndex, 0);
    EXPECT_EQ(list->scripts[0].moveCount, 3);
    EXPECT_FLOAT_EQ(list->scripts[1].value, 2.0f);
    EXPECT_TRUE(Allocator::Find(list->scripts).has_value());
    EXPECT_EQ(Allocator::Find(list->scripts)->size, 2 * sizeof(DemoScript));
    ASSERT_EQ(Demo::Made().size(), 2u);
    EXPECT_EQ(Demo::Made()[0].moves, list->scripts[0].moves);
    // The same list again: the old scripts went back to the allocator.
    const size_t live = Allocator::LiveBlocks().size();
    EXPECT_EQ(LoadList({good, bad, "demos/castle2.dem"}), 1u);
    EXPECT_EQ(Allocator::LiveBlocks().size(), live);
    // Nothing readable: an empty list without a current script.
    EXPECT_EQ(LoadList({bad}), 0u);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->scripts, nullptr);
    EXPECT_EQ(list->current, nullptr);
}

TEST_F(DemoRoutines, GetMovePlaysTheScriptMoveByMove) {
    ASSERT_EQ(LoadList({File("good.dem", kScript)}), 1u);
    DemoList* list = Demo::List();
    DemoScript& script = *list->current;
    auto* views = static_cast<DemoKeyframe*>(script.moves[0].views->entries);
    auto* cameras = static_cast<DemoKeyframe*>(script.moves[0].cameras->entries);
    Start();
    // Frame by frame: the output, then what is in effect after the frame.
    struct Step {
        int32_t output[3];
        int32_t move;
        DemoKeyframe* view;
        DemoKeyframe* camera;
    };
    const Step steps[] = {
        {{1, 0, 0}, 0, views, nullptr},
        {{1, 0, 0}, 0, views, nullptr},
        {{1, 1, 0}, 0, views, cameras},  // the time entry turns it at frame 2
        {{1, 1, 0}, 1, nullptr, nullptr},
        {{-1, 0, 1}, 1, nullptr, nullptr},
        {{-1, 0, 1}, 2, nullptr, nullptr},
        {{0, -1, 0}, 3, nullptr, nullptr},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const Step& step = steps[i];
        int32_t output[3] = {9, 9, 9};
        ASSERT_EQ(GetMove(output), 1) << i;
        EXPECT_EQ(std::vector<int32_t>(output, output + 3),
                  std::vector<int32_t>(step.output, step.output + 3))
            << i;
        EXPECT_EQ(script.currentMove, step.move) << i;
        EXPECT_EQ(list->view, step.view) << i;
        EXPECT_EQ(list->camera, step.camera) << i;
        EXPECT_NEAR(script.clock, 0.1f * (i + 1), 1e-5) << i;
    }
    EXPECT_EQ(list->turns, 1);
    EXPECT_EQ(list->framesPlayed, 7);
    // At the script's end it answers 0 and leaves the output alone.
    int32_t output[3] = {9, 9, 9};
    EXPECT_EQ(GetMove(output), 0);
    EXPECT_EQ(output[0], 9);
}

TEST_F(DemoRoutines, ALookPlaysNothing) {
    ASSERT_EQ(LoadList({File("good.dem", kScript)}), 1u);
    Start();
    int32_t output[3] = {};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(GetMove(output, 1), 1);
    EXPECT_EQ(Demo::List()->current->clock, 0.0f);
    EXPECT_EQ(Demo::List()->framesPlayed, 0);
    EXPECT_EQ(output[0], 1);
    // Without a current script the opening answers 0 itself.
    Demo::List()->current = nullptr;
    output[0] = 9;
    EXPECT_EQ(GetMove(output), 0);
    EXPECT_EQ(output[0], 9);
}

TEST_F(DemoRoutines, ActiveAnswersTheListOnlyWhileAStartedScriptPlays) {
    ASSERT_EQ(LoadList({File("good.dem", kScript)}), 1u);
    EXPECT_EQ(Active(), nullptr);  // loaded, not started
    Start();
    EXPECT_EQ(Active(), Demo::List());
    Demo::Player()->tag = 0x1F1F1F1E;
    EXPECT_EQ(Active(), nullptr);
    Demo::Player()->tag = kDemoPlayerTag;
    // The getter in its slot answers the same player.
    const auto getter = reinterpret_cast<DemoPlayerGetter>(
        static_cast<uintptr_t>(*image.At<uint32_t>(kDemoPlayerGetterPointerAddress)));
    EXPECT_EQ(getter(), Demo::Player());
    EXPECT_EQ(getter()->list, Demo::List());
}

TEST_F(DemoRoutines, BreakStopsTheDemoOnce) {
    ASSERT_EQ(LoadList({File("good.dem", kScript)}), 1u);
    Start();
    int32_t output[3];
    GetMove(output);
    const uint32_t stops = Demo::Seen().stops;
    EXPECT_EQ(Call(kDemoBreakAddress), 1);
    DemoList* list = Demo::List();
    EXPECT_EQ(list->current, nullptr);
    EXPECT_EQ(list->framesPlayed, 0);
    EXPECT_EQ(list->view, nullptr);
    EXPECT_EQ(*image.At<uint8_t>(kDemoPlayingFlagAddress), 0);
    EXPECT_EQ(Demo::Seen().stops, stops + 1);
    EXPECT_FLOAT_EQ(Demo::Seen().lastFade, 1.0f);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(Call(kDemoBreakAddress), 0);
    EXPECT_EQ(Demo::Seen().stops, stops + 1);
}

TEST_F(DemoRoutines, NextStartsTheFollowingScriptUntilTheLast) {
    const std::string good = File("good.dem", kScript);
    ASSERT_EQ(LoadList({good, good}), 1u);
    Start();
    int32_t output[3];
    for (int i = 0; i < 5; ++i) GetMove(output);
    DemoList* list = Demo::List();
    DemoScript& second = list->scripts[1];
    second.clock = 4.0f;
    second.moves[0].times->cursor = 1;
    EXPECT_EQ(Call(kDemoNextAddress), 1);
    EXPECT_EQ(list->current, &second);
    EXPECT_EQ(list->currentIndex, 1);
    EXPECT_EQ(list->framesPlayed, 0);
    EXPECT_EQ(second.clock, 0.0f);
    EXPECT_EQ(second.started, 1);
    EXPECT_EQ(second.cameraOn, 1);
    EXPECT_EQ(second.moves[0].times->cursor, 0);
    EXPECT_EQ(Active(), list);
    EXPECT_EQ(Call(kDemoNextAddress), 0);
    EXPECT_EQ(list->current, nullptr);
    EXPECT_EQ(*image.At<uint8_t>(kDemoPlayingFlagAddress), 0);
    EXPECT_EQ(Active(), nullptr);
}

// The menus' demo through the game's frame: the script puts the player at its place and steers
// him; the break key ends it and the player walks on by himself.
TEST_F(DemoRoutines, TheMenusDemoSteersThePlayerUntilTheBreakKey) {
    using FrameTick = void(__attribute__((thiscall))*)(void* game);
    static char game[64];
    const auto tick = reinterpret_cast<FrameTick>(image.Address(kGameFrameTickAddress));
    ASSERT_TRUE(Level::Load(image, "levels/castle.lvl"));
    const std::string path = File("walk.dem",
                                  "demo 1\nplace 11 0 -1.2 0\nmove 1 0 0 4 0\nmove -1 0 0 2 0\n");
    ASSERT_TRUE(Demo::PlayInMenus(image, {path}));
    GameEntity* player = Level::Run(image)->player;
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->position[0], 0.0f);
    for (int i = 0; i < 6; ++i) tick(game);
    // Four steps right and two back.
    EXPECT_NEAR(player->position[0], 0.1f, 1e-4);
    EXPECT_EQ(Demo::Seen().moves, 6u);
    EXPECT_EQ(Demo::Seen().steered[0], 2);
    // The script's end: the menus read their list again and play it from the start, the
    // player put back at its place, in the same frame.
    tick(game);
    EXPECT_EQ(Demo::Seen().rounds, 1u);
    EXPECT_EQ(Demo::Seen().moves, 7u);
    EXPECT_NEAR(player->position[0], 0.05f, 1e-4);
    Keyboard::SetDown(Demo::kBreakKey, true);
    Keyboard::Read(image);
    tick(game);
    Keyboard::SetDown(Demo::kBreakKey, false);
    Keyboard::Read(image);
    EXPECT_EQ(Demo::Seen().keyBreaks, 1u);
    EXPECT_EQ(Demo::List()->current, nullptr);
    const uint32_t moves = Demo::Seen().moves;
    tick(game);
    EXPECT_EQ(Demo::Seen().moves, moves);
    Level::Free(image);
}

}  // namespace
