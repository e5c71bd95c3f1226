// The install, the hold and its modes, the handler lists and the frame, keys and draw phases
// as the game's editor frame runs them through its routines.
#include <algorithm>
#include <vector>

#include "EditorFixture.h"
#include "platform/posix/PosixWindows.h"
#include "screens/input/GameInput.h"
#include "standin/input/GameWindow.h"

namespace {

namespace Editor = Standin::Editor;

// One record goes to the handlers as their user pointer, so handlers of different kinds that share
// it append to one list, which then shows the order they ran in. keyAnswer is what HearKey gives
// back.
struct Heard {
    std::vector<std::string> calls;
    int keyAnswer = 0;
};

void OXEL_CALL HearFrame(float, void* user) { static_cast<Heard*>(user)->calls.push_back("frame"); }
void OXEL_CALL HearDraw(void* user) { static_cast<Heard*>(user)->calls.push_back("draw"); }
// Both arguments are written in decimal, so a press of Editor::kKeyNextBrush reads "key 66 1". The
// answer is read at the time of the call, which lets a test change it after registering the
// handler.
int OXEL_CALL HearKey(uint32_t a, uint32_t b, void* user) {
    auto* heard = static_cast<Heard*>(user);
    heard->calls.push_back("key " + std::to_string(a) + " " + std::to_string(b));
    return heard->keyAnswer;
}

// The routines checked by their first byte. The editor's key routine is not listed because it is
// reached through a pointer in a slot, which the install swaps instead of writing a jump over the
// code.
const uint32_t kDetoured[] = {Standin::kEntitiesUpdateAddress,   Standin::kSceneRenderWorldAddress,
                              Standin::kSceneDrawObjectsAddress, Standin::kLevelEditorDrawAddress,
                              Standin::kRoomEditDrawAddress,     Standin::kBrushGroupNextAddress,
                              Standin::kBrushFindByCellAddress,  Standin::kRoomEditWriteLayerAddress,
                              Standin::kRoomEditReadLayerAddress};

TEST_F(EditorTest, InstallDetoursTheEditorsRoutinesAndPatchesTheKeySlotUntilShutdown) {
    // 0xE9 is the x86 near jump, so a first byte of that value means calls to the routine are
    // being sent elsewhere.
    for (uint32_t address : kDetoured) {
        EXPECT_EQ(*Image().At<uint8_t>(address), 0xE9) << std::hex << address;
    }
    const uint32_t gameKey = static_cast<uint32_t>(Image().Address(Standin::kEditorKeyRoutineAddress));
    EXPECT_NE(*Image().At<uint32_t>(Standin::kEditorKeySlotAddress), gameKey);
    // The same two calls in the same order as TearDown, which makes them again afterwards, so both
    // have to bear being run twice.
    Shutdown::Run();
    LevelEditorCapability::Uninstall();
    for (uint32_t address : kDetoured) {
        EXPECT_NE(*Image().At<uint8_t>(address), 0xE9) << std::hex << address;
    }
    EXPECT_EQ(*Image().At<uint32_t>(Standin::kEditorKeySlotAddress), gameKey);
    // The table is a reference to the one mods hold, so a size of 0 is how they see that it is no
    // longer installed.
    EXPECT_EQ(table.size, 0u);
}

TEST_F(EditorTest, OneModHoldsTheEditorAndItsModeRecordSetsTheFlags) {
    // The first field is the record's size in bytes: four for itself and four for each of the four
    // flags, 20 in all.
    const EditorMode all{20, 1, 1, 1, 1};
    ASSERT_EQ(table.Enter(first, &all), 1);
    EXPECT_EQ(table.Enter(second, nullptr), 0);
    EXPECT_EQ(Error(second), "5 another mod is holding the editor");
    EXPECT_EQ(table.Leave(second), 0);
    EXPECT_EQ(Error(second), "3 this mod is not holding the editor");
    EXPECT_EQ(table.SetMode(second, &all), 0);
    EXPECT_EQ(Error(second), "3 this mod is not holding the editor");

    // The flags start at 0, so the sum of 4 below can only come from GetMode writing a 1 into each
    // of them.
    EditorMode mode{20, 0, 0, 0, 0};
    ASSERT_EQ(table.GetMode(second, &mode), 1) << "any mod may read the holder's mode";
    EXPECT_EQ(mode.freezeEntities + mode.hideWorld + mode.pollKeys + mode.replaceEditor, 4);

    struct Case {
        const EditorMode* record;
        EditorMode expected;
    };
    // 12 bytes reach only as far as the size and the first two flags. The last two are 1 in memory
    // but lie beyond the stated size, so they must count as 0.
    const EditorMode shortRecord{12, 1, 1, 1, 1};
    // The holder may enter again, and each Enter replaces the whole mode. The null record comes
    // first, while all four flags are still set from above, so it shows that null clears them and
    // does not keep the old ones.
    for (const Case& c : {Case{nullptr, {20, 0, 0, 0, 0}}, Case{&shortRecord, {20, 1, 1, 0, 0}},
                          Case{&all, {20, 1, 1, 1, 1}}}) {
        ASSERT_EQ(table.Enter(first, c.record), 1);
        EditorMode got{};
        got.size = 20;
        ASSERT_EQ(table.GetMode(first, &got), 1);
        EXPECT_EQ(got.freezeEntities, c.expected.freezeEntities);
        EXPECT_EQ(got.hideWorld, c.expected.hideWorld);
        EXPECT_EQ(got.pollKeys, c.expected.pollKeys);
        EXPECT_EQ(got.replaceEditor, c.expected.replaceEditor);
    }
    EXPECT_EQ(table.GetMode(first, nullptr), 0);
    EXPECT_EQ(Error(first), "2 GetMode wants somewhere to answer");
    // Unlike Enter, which takes null as a mode with no flags, SetMode refuses it.
    EXPECT_EQ(table.SetMode(first, nullptr), 0);
    EXPECT_EQ(Error(first), "2 SetMode wants a mode");
    EXPECT_EQ(table.IsHolding(first), 1);
    // The hold is not counted: first has entered four times by now, and one Leave ends it.
    EXPECT_EQ(table.Leave(first), 1);
    EXPECT_EQ(table.IsHolding(first), 0);
    EXPECT_EQ(table.Enter(second, nullptr), 1) << "once given back, another mod may take it";
}

TEST_F(EditorTest, FreezeAndHideReachTheGamesFrameAndTheWorldFlagComesBack) {
    Editor::Frame(Image());
    // A copy of the counts after one untouched frame. The counts are running totals, so the later
    // checks compare against 1 and 1.
    const Editor::Counts before = Editor::Seen();
    EXPECT_EQ(before.entityUpdates, 1u);
    EXPECT_EQ(before.worldDraws, 1u);
    const EditorMode freezeAndHide{12, 1, 1, 0, 0};
    ASSERT_EQ(table.Enter(first, &freezeAndHide), 1);
    Editor::Frame(Image());
    EXPECT_EQ(Editor::Seen().entityUpdates, 1u) << "frozen: the game's update never ran";
    EXPECT_EQ(Editor::Seen().worldSkipped, 1u) << "hidden: the game drew no world";
    ASSERT_EQ(table.Leave(first), 1);
    // The third frame brings both totals to 2: frames one and three updated the entities and drew
    // the world, and the held frame in between did neither.
    Editor::Frame(Image());
    EXPECT_EQ(Editor::Seen().entityUpdates, 2u);
    EXPECT_EQ(Editor::Seen().worldDraws, 2u) << "the world's flag was put back";
}

TEST_F(EditorTest, FrameAndWorldDrawHandlersRunOnlyForTheHolderTheOverlayForEveryMod) {
    Heard firstHeard, secondHeard;
    ASSERT_NE(table.OnFrame(first, HearFrame, &firstHeard), 0);
    ASSERT_NE(table.OnFrame(second, HearFrame, &secondHeard), 0);
    // HearDraw does not record its phase, so the lists below tell how many phases ran for a mod,
    // not which. One of the three runs without a hold, the other two only for the holder.
    for (int phase : {0, 1, 2}) {
        ASSERT_NE(table.OnDrawPhase(first, phase, HearDraw, &firstHeard), 0);
        ASSERT_NE(table.OnDrawPhase(second, phase, HearDraw, &secondHeard), 0);
    }
    RunFrame();
    Editor::Frame(Image());
    EXPECT_EQ(firstHeard.calls, std::vector<std::string>{"draw"}) << "nobody holds: overlay only";
    EXPECT_EQ(secondHeard.calls, std::vector<std::string>{"draw"});

    firstHeard.calls.clear();
    secondHeard.calls.clear();
    // A null mode sets no flags, so holding the editor is enough by itself to open the frame
    // handler and the two world phases to first.
    ASSERT_EQ(table.Enter(first, nullptr), 1);
    RunFrame();
    Editor::Frame(Image());
    EXPECT_EQ(firstHeard.calls, (std::vector<std::string>{"frame", "draw", "draw", "draw"}));
    EXPECT_EQ(secondHeard.calls, std::vector<std::string>{"draw"});

    EXPECT_EQ(table.OnDrawPhase(first, 3, HearDraw, nullptr), 0);
    EXPECT_EQ(Error(first), "2 there is no draw phase 3");
    // The phase is valid here, so the missing handler is the only fault. The error names OnDraw
    // although the call was OnDrawPhase.
    EXPECT_EQ(table.OnDrawPhase(first, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Error(first), "2 OnDraw wants a handler");
    EXPECT_EQ(table.OnFrame(first, nullptr, nullptr), 0);
    EXPECT_EQ(Error(first), "2 OnFrame wants a handler");
    EXPECT_EQ(table.OnKey(first, nullptr, nullptr), 0);
    EXPECT_EQ(Error(first), "2 OnKey wants a handler");
}

TEST_F(EditorTest, HandlerIdsComeFromOneCounterAndRemoveHandlerTakesOnlyTheCallersOwn) {
    Heard heard;
    const int32_t frame = table.OnFrame(first, HearFrame, &heard);
    const int32_t draw = table.OnDraw(first, HearDraw, &heard);
    const int32_t key = table.OnKey(second, HearKey, &heard);
    EXPECT_EQ(draw, frame + 1);
    EXPECT_EQ(key, draw + 1);
    table.RemoveHandler(first, key);  // the other mod's: stays
    // Nobody holds the editor, yet the key handler hears the press: key handlers, unlike frame
    // handlers, do not depend on the hold.
    Editor::Key(Image(), 'X', 1);
    EXPECT_EQ(heard.calls.size(), 1u);
    table.RemoveHandler(second, key);
    table.RemoveHandler(first, draw);
    Editor::Key(Image(), 'X', 1);
    // The frame handler is still registered, but without a holder it stays silent, so the single
    // call on the list remains the first key press.
    Editor::Frame(Image());
    EXPECT_EQ(heard.calls.size(), 1u);
    // The draw and key handlers are gone by now, yet the counter goes on from the highest id given
    // out.
    EXPECT_EQ(table.OnDraw(first, HearDraw, &heard), key + 1) << "an id is never reused";
}

TEST_F(EditorTest, AKeyHandlerAnsweringNonzeroOrAReplacingHolderKeepsTheKeyFromTheGame) {
    Heard heard;
    ASSERT_NE(table.OnKey(second, HearKey, &heard), 0);
    EXPECT_EQ(Editor::Key(Image(), Editor::kKeyNextBrush, 1), 1u);
    EXPECT_EQ(Editor::Seen().gameKeys, 1u);
    EXPECT_EQ(heard.calls, std::vector<std::string>{"key 66 1"});

    // The handler still hears the key; its nonzero answer is what stops the press, so the game's
    // count stays at 1.
    heard.keyAnswer = 1;
    EXPECT_EQ(Editor::Key(Image(), Editor::kKeyNextBrush, 1), 0u);
    EXPECT_EQ(Editor::Seen().gameKeys, 1u) << "eaten while nobody holds the editor";

    // With the answer back at 0 the handler no longer eats the key, so the replacing mode alone
    // must account for the game not getting it.
    heard.keyAnswer = 0;
    const EditorMode replace{20, 0, 0, 0, 1};
    ASSERT_EQ(table.Enter(first, &replace), 1);
    Editor::Key(Image(), Editor::kKeyNextBrush, 1);
    EXPECT_EQ(Editor::Seen().gameKeys, 1u);
    Editor::Frame(Image());
    EXPECT_EQ(Editor::Seen().editorDraws, 0u) << "the game's editor draws nothing either";
}

// The loader fills the game's key states only while the game's window is in front: a key the
// player presses in another window is not the editor's.
TEST_F(EditorTest, PolledKeysReachTheGameOnlyWhileItsWindowIsInFront) {
    const Platform::WindowHandle window = GameInput::Window();
    // A null window would make the last case below the same as the one with no window in front.
    ASSERT_NE(window, nullptr);
    const EditorMode poll{20, 0, 0, 1, 0};
    ASSERT_EQ(table.Enter(first, &poll), 1);
    uint8_t* input = GameInput::Object();
    ASSERT_NE(input, nullptr);
    // A reference into the game's own input object, one byte for each key, so it shows what every
    // later frame writes there.
    uint8_t& state = input[GameInput::kKeyStatesOffset + 'P'];
    // The key stays down through all three cases, so the window in front is the only thing that
    // differs between them.
    PosixWindows::SetKeyDown('P', true);
    struct Case {
        Platform::WindowHandle front;
        uint8_t expected;
    };
    // Only its address matters: it serves as the handle of a window that is not the game's.
    static int elsewhere;
    for (const Case& c : {Case{&elsewhere, 0}, Case{nullptr, 0}, Case{window, 1}}) {
        // Cleared before each frame, so a 1 left by the case before cannot pass for this one's.
        state = 0;
        PosixWindows::SetForeground(c.front);
        RunFrame();
        EXPECT_EQ(input[GameInput::kKeyboardModeOffset], 1);
        EXPECT_EQ(state, c.expected);
    }
    // The game's window is still in front from the last case and the state is still 1, so the
    // frame has to write the release as well as the press.
    PosixWindows::SetKeyDown('P', false);
    RunFrame();
    EXPECT_EQ(state, 0);
    ASSERT_EQ(table.Leave(first), 1);
    EXPECT_EQ(input[GameInput::kKeyboardModeOffset], 0) << "leaving gives the keys back";
}

TEST_F(EditorTest, AnUnloadingHolderGivesTheEditorBack) {
    Heard heard;
    const EditorMode all{20, 1, 1, 1, 1};
    ASSERT_EQ(table.Enter(first, &all), 1);
    ASSERT_NE(table.OnKey(first, HearKey, &heard), 0);
    // The second unload finds the hold and the handler already gone and must change nothing.
    ModHandle::Unload(first);
    ModHandle::Unload(first);
    EXPECT_EQ(table.IsHolding(second), 0);
    EXPECT_EQ(table.Enter(second, nullptr), 1);
    // The mode held by first included replaceEditor, which keeps keys from the game. The press
    // getting through shows that the mode went with the hold, and the silent handler that its
    // registration did too.
    Editor::Key(Image(), 'X', 1);
    EXPECT_TRUE(heard.calls.empty());
    EXPECT_EQ(Editor::Seen().gameKeys, 1u);
}

}  // namespace
