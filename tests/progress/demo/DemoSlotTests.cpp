// The demo table's readers and in-place setters over the level's scripts as the game read
// them, every slot's errors, and the backups: the first change of a place wins, goes back at
// its mod's unload or at shutdown, and is forgotten when the game loads the next scripts.
#include <gtest/gtest.h>

#include <functional>

#include "DemoFixture.h"

namespace {

// Each answer is compared with a number from the fixture's own two scripts, so a reader that takes
// the wrong script or move shows up as a wrong value. Script 0 has two moves and script 1 has one.
TEST_F(DemoTest, ReadersAnswerTheScriptsAsTheGameReadThem) {
    EXPECT_EQ(table.ScriptCount(first), 2);
    EXPECT_EQ(table.CurrentScript(first), 0);
    EXPECT_FLOAT_EQ(table.GetScriptValue(first, 0), 1.5f);
    EXPECT_FLOAT_EQ(table.GetScriptValue(first, 1), 2.0f);
    EXPECT_EQ(table.MoveCount(first, 0), 2);
    EXPECT_EQ(table.MoveCount(first, 1), 1);

    // Every record starts with its own size, which tells the reader how much room the caller has.
    // The counts and words start at zero here, so the nonzero ones expected below must have been
    // written.
    DemoMoveRecord move{sizeof move, {}, 0, 0, 0};
    ASSERT_EQ(table.GetMove(first, 0, 0, &move), 1) << Error(first);
    EXPECT_EQ(std::vector<uint32_t>(move.words, move.words + 5),
              std::vector<uint32_t>({1, 0, 0, 4, 7}));
    EXPECT_EQ(std::vector<int32_t>({move.timeCount, move.viewCount, move.cameraCount}),
              std::vector<int32_t>({1, 1, 1}));
    ASSERT_EQ(table.GetMove(first, 0, 1, &move), 1);
    EXPECT_EQ(std::vector<int32_t>({move.timeCount, move.viewCount, move.cameraCount}),
              std::vector<int32_t>({0, 0, 0}));

    // The flag starts at 7 because the expected answer is 0: a reader that left the flag alone
    // would fail here. The view below starts at 0 and expects 1 for the same reason.
    DemoEntryRecord camera{sizeof camera, {}, 0, 7};
    ASSERT_EQ(table.GetCamera(first, 0, 0, 0, &camera), 1) << Error(first);
    // The words hold raw 32-bit patterns. This one is a float, so its bits are read in place;
    // converting the integer would give another number.
    EXPECT_FLOAT_EQ(reinterpret_cast<float&>(camera.words[5]), 6.0f);
    EXPECT_FLOAT_EQ(camera.time, 0.3f);
    EXPECT_EQ(camera.flag, 0u);
    DemoEntryRecord view{sizeof view, {}, 0, 0};
    ASSERT_EQ(table.GetView(first, 0, 0, 0, &view), 1);
    EXPECT_FLOAT_EQ(view.time, 0.1f);
    EXPECT_EQ(view.flag, 1u);
    DemoTimeRecord time{sizeof time, {}};
    ASSERT_EQ(table.GetTime(first, 0, 0, 0, &time), 1);
    EXPECT_EQ(std::vector<uint32_t>(time.words, time.words + 3),
              std::vector<uint32_t>({2, 0, 1}));

    DemoPlaceRecord place{sizeof place, {}};
    ASSERT_EQ(table.GetPlace(first, 0, &place), 1);
    EXPECT_EQ(place.words[0], 11u);
    EXPECT_FLOAT_EQ(reinterpret_cast<float&>(place.words[1]), -1.5f);
    // A record shorter than the game's gets only what it has room for.
    DemoMoveRecord shortMove{12, {99, 99, 99, 99, 99}, 99, 99, 99};
    // Twelve bytes are the size field and two 4-byte words. Words 0 and 1 are filled with 1 and 0,
    // while word 2 must keep its 99, since writing it would run past the room the caller declared.
    ASSERT_EQ(table.GetMove(first, 0, 0, &shortMove), 1);
    EXPECT_EQ(shortMove.size, 12u);
    EXPECT_EQ(std::vector<uint32_t>(shortMove.words, shortMove.words + 3),
              std::vector<uint32_t>({1, 0, 99}));
}

// Each slot's refusal: what it answers, its code and its text.
TEST_F(DemoTest, EverySlotSaysWhatIsMissing) {
    // The records are well formed, so a refusal can only come from the index or the null pointer
    // of the case.
    DemoMoveRecord move = MoveRecord({1, 2, 3, 4, 5});
    DemoEntryRecord entry{sizeof entry, {}, 0.5f, 1};
    DemoTimeRecord time{sizeof time, {1, 2, 3}};
    DemoPlaceRecord place{sizeof place, {}};
    float three[3] = {};
    // The call is held back in a function so that it runs inside the loop, straight before its
    // error is read. Built into the table as a plain value, every call would have run before the
    // first check.
    struct Case {
        const char* what;
        std::function<int()> call;
        int answer;
        std::string error;
    };
    ModHandle* m = first;
    const DemoInterface& t = table;
    // An error is its code, a space and its text. Code 2 goes with a null argument, code 1 with a
    // script, move or entry the call cannot find or use, and code 3 with a script that lacks the
    // part asked for. The Add slots refuse with -1, the others with 0.
    const Case cases[] = {
        {"SetScriptValue", [&] { return t.SetScriptValue(m, 2, 1.0f); }, 0,
         "1 there is no demo script 2"},
        {"GetMove nowhere", [&] { return t.GetMove(m, 0, 0, nullptr); }, 0,
         "2 GetMove was given nowhere to put it"},
        {"GetMove", [&] { return t.GetMove(m, 0, 2, &move); }, 0, "1 demo script 0 has no move 2"},
        {"SetMove nothing", [&] { return t.SetMove(m, 0, 0, nullptr); }, 0,
         "2 SetMove was given nothing to write"},
        {"SetMove", [&] { return t.SetMove(m, 5, 0, &move); }, 0, "1 demo script 5 has no move 0"},
        {"GetCamera nowhere", [&] { return t.GetCamera(m, 0, 0, 0, nullptr); }, 0,
         "2 GetCamera was given nowhere to put it"},
        {"GetCamera", [&] { return t.GetCamera(m, 0, 1, 0, &entry); }, 0,
         "1 GetCamera: move 1 of demo script 0 has no 0"},
        {"SetCamera nothing", [&] { return t.SetCamera(m, 0, 0, 0, nullptr); }, 0,
         "2 SetCamera was given nothing to write"},
        {"SetCamera", [&] { return t.SetCamera(m, 0, 0, 1, &entry); }, 0,
         "1 SetCamera: move 0 of demo script 0 has no 1"},
        {"GetView", [&] { return t.GetView(m, 1, 0, 0, &entry); }, 0,
         "1 GetView: move 0 of demo script 1 has no 0"},
        {"SetView nothing", [&] { return t.SetView(m, 0, 0, 0, nullptr); }, 0,
         "2 SetView was given nothing to write"},
        {"GetTime nowhere", [&] { return t.GetTime(m, 0, 0, 0, nullptr); }, 0,
         "2 GetTime was given nowhere to put it"},
        {"GetTime", [&] { return t.GetTime(m, 0, 0, 1, &time); }, 0,
         "1 move 0 of demo script 0 has no time 1"},
        {"SetTime nothing", [&] { return t.SetTime(m, 0, 0, 0, nullptr); }, 0,
         "2 SetTime was given nothing to write"},
        {"SetTime", [&] { return t.SetTime(m, 1, 0, 0, &time); }, 0,
         "1 move 0 of demo script 1 has no time 0"},
        {"GetCameraStart absent", [&] { return t.GetCameraStart(m, 0, three, three); }, 0,
         "3 demo script 0 has no $camera_start"},
        {"GetCameraStart", [&] { return t.GetCameraStart(m, 9, three, three); }, 0,
         "1 there is no demo script 9"},
        {"SetCameraStart", [&] { return t.SetCameraStart(m, -1, three, three); }, 0,
         "1 there is no demo script -1"},
        {"GetPlace nowhere", [&] { return t.GetPlace(m, 0, nullptr); }, 0,
         "2 GetPlace was given nowhere to put it"},
        {"GetPlace absent", [&] { return t.GetPlace(m, 1, &place); }, 0,
         "3 demo script 1 has no $player_place"},
        {"GetPlace", [&] { return t.GetPlace(m, 2, &place); }, 0, "1 there is no demo script 2"},
        {"Play", [&] { return t.Play(m, 2); }, 0, "1 there is no demo script 2"},
        {"Add no path", [&] { return t.Add(m, nullptr); }, -1, "2 Add was given no path"},
        {"Add", [&] { return t.Add(m, "demos/no-such.dem"); }, -1,
         "1 the demo script 'demos/no-such.dem' could not be read"},
        {"Remove own", [&] { return t.Remove(m, 1); }, 0,
         "1 demo script 1 is the level's own; SuppressLevelDemos drops those"},
        {"AddMove nothing", [&] { return t.AddMove(m, 0, nullptr); }, -1,
         "2 AddMove was given nothing to write"},
        {"AddMove", [&] { return t.AddMove(m, 2, &move); }, -1, "1 there is no demo script 2"},
        {"AddCamera nothing", [&] { return t.AddCamera(m, 0, 0, nullptr); }, -1,
         "2 AddCamera was given nothing to write"},
        {"AddView", [&] { return t.AddView(m, 0, 2, &entry); }, -1,
         "1 demo script 0 has no move 2"},
        {"AddTime nothing", [&] { return t.AddTime(m, 0, 0, nullptr); }, -1,
         "2 AddTime was given nothing to write"},
        {"AddTime", [&] { return t.AddTime(m, 3, 0, &time); }, -1,
         "1 demo script 3 has no move 0"},
    };
    // The bytes of both scripts are taken before any call, so they can be compared after all the
    // refusals.
    const std::vector<uint8_t> one = Contents(0), two = Contents(1);
    for (const Case& c : cases) {
        // These are EXPECTs, so one wrong slot does not hide the ones after it, and the case's
        // name tells which it was.
        EXPECT_EQ(c.call(), c.answer) << c.what;
        EXPECT_EQ(Error(first), c.error) << c.what;
    }
    // A refused call must change nothing: a setter that wrote before checking, or an Add that left
    // a script behind, is caught by these three lines.
    EXPECT_EQ(Contents(0), one);
    EXPECT_EQ(Contents(1), two);
    EXPECT_EQ(List()->count, 2);
}

TEST_F(DemoTest, WithoutAPlayerReadersAnswerNothingAndTheOthersFail) {
    for (int broken = 0; broken < 2; ++broken) {
        SCOPED_TRACE(broken == 0 ? "wrong tag" : "no getter");
        if (broken == 0) Standin::Demo::Player()->tag = 0x1F1F1F1E;
        // The pointer through which the player's getter is found is null, so a slot has to test it
        // before calling.
        if (broken == 1) *Image().At<uint32_t>(Standin::kDemoPlayerGetterPointerAddress) = 0;
        EXPECT_EQ(table.ScriptCount(first), 0);
        // The index readers answer -1, because 0 is a real script and a real move. The counts and
        // the value answer 0.
        EXPECT_EQ(table.CurrentScript(first), -1);
        EXPECT_EQ(table.CurrentMove(first), -1);
        EXPECT_EQ(table.MoveCount(first, 0), 0);
        EXPECT_EQ(table.GetScriptValue(first, 0), 0.0f);
        EXPECT_EQ(table.Add(first, modsOwn.c_str()), -1);
        EXPECT_EQ(Error(first), "3 no level is loaded");
        EXPECT_EQ(table.AddEmpty(first), -1);
        EXPECT_EQ(Error(first), "3 no level is loaded");
        EXPECT_EQ(table.Next(first), 0);
        EXPECT_EQ(Error(first), "3 this level has no demos");
        EXPECT_EQ(table.Play(first, 0), 0);
        EXPECT_EQ(Error(first), "1 there is no demo script 0");
    }
    // Both scripts are still in the list, so the empty answers above came from the missing player
    // and not from missing scripts.
    EXPECT_EQ(List()->count, 2);
}

// A backup belongs to the place, not to each mod that writes there. Had the second mod saved its
// own, it would have saved the fives, and its unload would have put them back over its sixes.
TEST_F(DemoTest, TheFirstChangeOfAPlaceIsTheOneWrittenBack) {
    const std::vector<int32_t> was = Words(0, 0);
    DemoMoveRecord a = MoveRecord({5, 5, 5, 5, 5}), b = MoveRecord({6, 6, 6, 6, 6});
    ASSERT_EQ(table.SetMove(first, 0, 0, &a), 1) << Error(first);
    ASSERT_EQ(table.SetMove(second, 0, 0, &b), 1) << Error(second);
    EXPECT_EQ(Words(0, 0), std::vector<int32_t>({6, 6, 6, 6, 6}));
    // The second mod's unload finds no backup of its own: the move stays as it is.
    ModHandle::Unload(second);
    EXPECT_EQ(Words(0, 0), std::vector<int32_t>({6, 6, 6, 6, 6}));
    // The first's unload puts back the bytes from before either change.
    ModHandle::Unload(first);
    EXPECT_EQ(Words(0, 0), was);
}

// The changes are shared out on purpose: the first mod makes all those in script 1 and the camera
// change in script 0, the second the view and time changes in script 0. After the first unloads,
// script 1 must be whole again while script 0 still differs, and shutdown puts back the rest.
TEST_F(DemoTest, EverySetterIsWrittenBackAtUnloadAndAtShutdown) {
    const std::vector<uint8_t> one = Contents(0), two = Contents(1);
    const float position[3] = {7, 8, 9};
    // The flag is 5, neither 0 nor 1, so reading the view back shows what the setter makes of such
    // a value.
    DemoEntryRecord entry{sizeof entry, {1, 2, 3, 4, 5, 6}, 0.7f, 5};
    DemoTimeRecord time{sizeof time, {9, 9, 9}};
    ASSERT_EQ(table.SetScriptValue(first, 1, 4.5f), 1);
    // Only the position is given. The direction reads back as three zeros, and the buffer for it
    // starts at ones so that the zeros must have been written.
    ASSERT_EQ(table.SetCameraStart(first, 1, position, nullptr), 1);
    ASSERT_EQ(table.SetCamera(first, 0, 0, 0, &entry), 1);
    ASSERT_EQ(table.SetView(second, 0, 0, 0, &entry), 1);
    ASSERT_EQ(table.SetTime(second, 0, 0, 0, &time), 1);

    float got[3] = {}, direction[3] = {1, 1, 1};
    ASSERT_EQ(table.GetCameraStart(first, 1, got, direction), 1) << Error(first);
    EXPECT_EQ(std::vector<float>(got, got + 3), std::vector<float>({7, 8, 9}));
    EXPECT_EQ(std::vector<float>(direction, direction + 3), std::vector<float>({0, 0, 0}));
    EXPECT_FLOAT_EQ(table.GetScriptValue(first, 1), 4.5f);
    DemoEntryRecord read{sizeof read, {}, 0, 0};
    ASSERT_EQ(table.GetView(first, 0, 0, 0, &read), 1);
    // The flag is stored as 0 or 1.
    EXPECT_EQ(read.flag, 1u);
    EXPECT_FLOAT_EQ(read.time, 0.7f);

    ModHandle::Unload(first);
    EXPECT_EQ(Contents(1), two);
    // The second mod still has its view and time in script 0, so one mod's unload must not put
    // back another's places.
    EXPECT_NE(Contents(0), one);
    Shutdown::Run();
    EXPECT_EQ(Contents(0), one);
    // Shutdown also leaves the table with a size of 0, which is why the scripts are looked at
    // through Contents and not through the slots.
    EXPECT_EQ(table.size, 0u);
}

TEST_F(DemoTest, TheNextScriptsOfALevelForgetTheBackups) {
    DemoMoveRecord a = MoveRecord({5, 5, 5, 5, 5});
    ASSERT_EQ(table.SetMove(first, 0, 0, &a), 1);
    // From here on the backup of the fives speaks of scripts that are no longer the level's.
    ASSERT_EQ(LoadList({levelTwo, levelOne}), 1u);
    // Taken after the load and before the unload, so it is the new script's bytes that must
    // survive. A backup kept too long would write the old move's bytes into them.
    const std::vector<uint8_t> now = Contents(0);
    ModHandle::Unload(first);
    EXPECT_EQ(Contents(0), now);
}

}  // namespace
