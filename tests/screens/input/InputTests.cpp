// The input table called the way a mod calls it, with the loader inside this program over the
// stand-in's input: the game reads its keys through its import slot and frames run through
// Game_FrameTick, the system sends the game's window its messages, and the cursor routines
// are called at their addresses.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixWindows.h"
#include "screens/input/CursorHideHook.h"
#include "screens/input/InputCapability.h"
#include "screens/input/KeyPresses.h"
#include "screens/input/WindowWatch.h"
#include "standin/input/CursorRoutines.h"
#include "standin/input/GameWindow.h"
#include "standin/input/Keyboard.h"

namespace {

using namespace Standin;

using PollRoutine = uint32_t(__attribute__((stdcall))*)(int32_t virtualKey);

uintptr_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// Another program's routines that chain after the loader's, as a later hook library would.
PollRoutine chainedPoll = nullptr;
__attribute__((stdcall)) uint32_t LaterPoll(int32_t key) { return chainedPoll(key); }
Platform::WindowProcedure chainedProcedure = nullptr;
__attribute__((stdcall)) intptr_t LaterProcedure(Platform::WindowHandle window, uint32_t message,
                                                 uintptr_t wParam, intptr_t lParam) {
    return Platform::CallWindowProcedure(chainedProcedure, window, message, wParam, lParam);
}

class InputTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        GameWindow::Create(Image());
        Cursor::Reset();
        for (int key = 0; key < 256; ++key) Keyboard::SetDown(key, false);
        Mode() = 0;
        *Image().At<uint8_t>(kConsoleOpenAddress) = 0;
        mod = ModHandle::New();
        mod->id = "keys";
        other = ModHandle::New();
        other->id = "other";
        ASSERT_TRUE(Boot::Run());
    }
    void TearDown() override {
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
        Mode() = 0;
    }

    static uint8_t& Mode() { return Keyboard::Byte(Image(), kKeyboardModeOffset); }
    static void** Slot() { return Image().At<void*>(kKeyboardPollSlotAddress); }
    // The game's poll of one key through whatever its slot holds.
    static uint32_t Poll(int key) { return reinterpret_cast<PollRoutine>(*Slot())(key); }
    // One frame as the game plays it: its keys read through the slot, then its tick.
    static void Frame() {
        Keyboard::Read(Image());
        RunFrame();
    }
    static uint8_t State(int key) { return Keyboard::State(Image(), key); }
    static Platform::WindowHandle Window() { return GameWindow::Handle(Image()); }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
};

TEST_F(InputTest, InstallTakesThePollSlotFillsTheTableAndHooksCursorHide) {
    const InputInterface& table = InputCapability::Table();
    EXPECT_EQ(table.size, 88u);
    EXPECT_EQ(table.IsDown, &InputCapability::IsDown);
    EXPECT_EQ(table.ShowSystemCursor, &InputCapability::ShowSystemCursor);
    EXPECT_NE(*Slot(), reinterpret_cast<void*>(Keyboard::GamePoll()));
    EXPECT_TRUE(CursorHideHook::Installed());
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[INFO ] Input interface installed"),
              lines.end());
    EXPECT_EQ(InputCapability::KeyCount(mod), 264);
    char notAHandle[64] = {};
    EXPECT_EQ(InputCapability::KeyCount(reinterpret_cast<ModHandle*>(notAHandle)), 0);
    EXPECT_EQ(InputCapability::KeyCount(nullptr), 0);
}

TEST_F(InputTest, APollSlotOrCursorHideNotTakenCostsOnlyWhatNeedsThem) {
    Shutdown::Run();
    // Cursor_Hide opening otherwise, and an empty poll slot.
    uint8_t* hide = Image().At<uint8_t>(kCursorHideAddress);
    void* const gamePoll = *Slot();
    uint32_t previous = 0;
    ASSERT_TRUE(Platform::MakeWritable(hide, 1, previous));
    hide[0] = 0x90;
    ASSERT_TRUE(Platform::RestoreProtection(hide, 1, previous));
    ASSERT_TRUE(Platform::MakeWritable(Slot(), 4, previous));
    *Slot() = nullptr;
    ASSERT_TRUE(Platform::RestoreProtection(Slot(), 4, previous));
    const size_t first = LinesFrom().size();
    ASSERT_TRUE(Boot::Run());
    const std::vector<std::string> lines = LinesFrom(first);
    for (const char* line :
         {"[WARN ] The keyboard poll was not taken, so a mod cannot press a key on the player's "
          "behalf",
          "[WARN ] The game's cursor hiding was not taken, so a mod cannot keep the system "
          "cursor up",
          "[INFO ] Input interface installed"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    EXPECT_EQ(InputCapability::Press(mod, 65), 0);
    EXPECT_EQ(InputCapability::Hold(mod, 65, 1, 1), 0);
    EXPECT_EQ(InputCapability::ShowSystemCursor(mod, 1), 0);
    EXPECT_FALSE(InputCapability::ForceSystemCursor(true));
    EXPECT_FALSE(InputCapability::TakeMouse(mod, true));
    EXPECT_EQ(InputCapability::KeyCount(mod), 264) << "the rest of the table is there";
    Shutdown::Run();
    EXPECT_EQ(hide[0], 0x90) << "nothing was placed on it";
    ASSERT_TRUE(Platform::MakeWritable(hide, 1, previous));
    hide[0] = kCursorHidePrologue[0];
    ASSERT_TRUE(Platform::RestoreProtection(hide, 1, previous));
    ASSERT_TRUE(Platform::MakeWritable(Slot(), 4, previous));
    *Slot() = gamePoll;
    ASSERT_TRUE(Platform::RestoreProtection(Slot(), 4, previous));
    ASSERT_TRUE(Boot::Run());
}

TEST_F(InputTest, APressIsSeenByOnePollOfTheGameAndLapsesAfterTwoFramesUnpolled) {
    ASSERT_EQ(InputCapability::Press(mod, 65), 1);
    EXPECT_EQ(InputCapability::IsHeld(other, 65), 1) << "any mod sees a taken entry";
    Frame();  // the game reads 65 down, and the ageing frees the press it polled
    EXPECT_EQ(State(65), 1);
    EXPECT_EQ(InputCapability::IsDown(mod, 65), 1);
    EXPECT_EQ(InputCapability::IsHeld(mod, 65), 0);
    Frame();
    EXPECT_EQ(State(65), 0);

    // The game does not poll (its keys are the loader's to write): the press lapses.
    ASSERT_EQ(InputCapability::Press(mod, 66), 1);
    RunFrame();
    EXPECT_EQ(InputCapability::IsHeld(mod, 66), 1);
    RunFrame();
    EXPECT_EQ(InputCapability::IsHeld(mod, 66), 0);

    // A hold outlasts frames and polls until released, by any mod.
    ASSERT_EQ(InputCapability::Hold(mod, 67, 1, 0), 1);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(State(67), 1);
    EXPECT_EQ(InputCapability::Hold(other, 67, 0, 0), 1);
    Frame();
    EXPECT_EQ(State(67), 0);
}

TEST_F(InputTest, TheReplacedPollAnswersPressesAndSwallowsInBothModes) {
    Keyboard::SetDown(66, true);
    Keyboard::SetDown(1, true);
    Keyboard::SetDown(2, true);
    ASSERT_EQ(InputCapability::Press(mod, 65), 1);
    struct Case {
        const char* what;
        uint8_t mode;
        bool swallow;
        int key;
        uint32_t answer;
    };
    const uint32_t down = KeyPresses::kDownBit | 1u;  // the game's own answer, upper half cut
    for (const Case& c : std::vector<Case>{
             {"a pressed key", 0, false, 65, 0xFFFF8000u},
             {"a key the player holds", 0, false, 66, down},
             {"the left button", 0, false, 1, down},
             {"a key up", 0, false, 67, 0},
             {"a pressed key while swallowing", 0, true, 65, 0xFFFF8000u},
             {"the player's key while swallowing", 0, true, 66, 0},
             {"the left button while swallowing", 0, true, 1, 0},
             {"the right button while swallowing", 0, true, 2, 0},
             {"keyboard mode: the game's answer", 1, false, 65, 0},
             {"keyboard mode: the player's key while swallowing", 1, true, 66, down},
             {"keyboard mode: the left button while swallowing", 1, true, 1, 0},
             {"keyboard mode: the right button while swallowing", 1, true, 2, 0},
             {"a key out of the press table", 0, false, 255, 0},
             {"a negative key", 0, false, -5, 0},
         }) {
        Mode() = c.mode;
        ASSERT_EQ(InputCapability::Hold(other, 200, c.swallow ? 1 : 0, 1), 1);
        EXPECT_EQ(Poll(c.key), c.answer) << c.what;
    }
}

// The game's input object as the game lets it go and makes it anew: its pages unreadable, then
// readable again with their old protection.
class ObjectPages {
public:
    explicit ObjectPages(const uint8_t* object)
        : first_(Word(object) & ~kPageMask),
          end_((Word(object + kKeyboardModeOffset) | kPageMask) + 1),
          protection_(PosixControl::PageProtection(reinterpret_cast<void*>(first_))) {}
    ~ObjectPages() { Back(); }
    size_t Pages() const { return (end_ - first_) / (kPageMask + 1); }
    void Gone() {
        EXPECT_EQ(mprotect(reinterpret_cast<void*>(first_), end_ - first_, PROT_NONE), 0);
    }
    void Back() { mprotect(reinterpret_cast<void*>(first_), end_ - first_, protection_); }

private:
    static constexpr uintptr_t kPageMask = 4095;
    uintptr_t first_, end_;
    int protection_;
};

// The poll checks the object once a sweep of the game's keys, not once a key, and checks it
// again on the next sweep or after the frame's tick, so an object gone in between is not read:
// the poll answers as without it (a mod's press, not the game's keyboard mode).
TEST_F(InputTest, ThePollChecksTheInputObjectOnceAFrameAndSeesItGoAndComeBack) {
    ObjectPages pages(Image().At<uint8_t>(kGameInputAddress));
    ASSERT_EQ(InputCapability::Hold(mod, 65, 1, 0), 1);
    Mode() = 1;  // the object is there: the game's own answer, the key is up
    const uint32_t before = PosixControl::RegionQueries();
    for (int key = 0; key < 256; ++key) EXPECT_EQ(Poll(key), 0u) << key;
    EXPECT_LE(PosixControl::RegionQueries() - before, pages.Pages()) << "one check a sweep";

    struct Case {
        const char* what;
        std::vector<int> thisFrame;  // keys polled, then the frame's tick or not, before it goes
        bool tick;
        int nextKey;
    };
    for (const Case& c : std::vector<Case>{
             {"a new sweep of every key", {0, 1, 2}, false, 0},
             {"a new sweep at the same key", {65}, false, 65},
             {"a game that polls a few rising keys a frame", {10}, true, 65},
         }) {
        SCOPED_TRACE(c.what);
        for (int key : c.thisFrame) Poll(key);
        if (c.tick) RunFrame();
        pages.Gone();
        EXPECT_EQ(Poll(c.nextKey), c.nextKey == 65 ? 0xFFFF8000u : 0u);
        if (c.nextKey != 65) {
            EXPECT_EQ(Poll(65), 0xFFFF8000u);
        }
        pages.Back();
        EXPECT_EQ(Poll(0), 0u);
        EXPECT_EQ(Poll(65), 0u) << "the object is back: keyboard mode again";
    }
    Mode() = 0;
}

// Keys the game's poll answers alone keep no sweep: the next key the loader answers checks the
// object anew, even one higher than the last it answered.
TEST_F(InputTest, AKeyTheGamesPollAnswersAloneBreaksTheSweep) {
    ObjectPages pages(Image().At<uint8_t>(kGameInputAddress));
    Mode() = 1;
    ASSERT_EQ(InputCapability::Hold(mod, 65, 1, 0), 1);
    EXPECT_EQ(Poll(65), 0u) << "the object is there: the game's own answer";
    InputCapability::DropMod(mod);
    ASSERT_TRUE(KeyPresses::Process().Idle());
    EXPECT_EQ(Poll(70), 0u) << "the game's own answer, zero-extended";
    ASSERT_EQ(InputCapability::Hold(mod, 66, 1, 0), 1);
    pages.Gone();
    EXPECT_EQ(Poll(66), 0xFFFF8000u) << "the object gone: the mod's hold, not a fault";
    pages.Back();
    EXPECT_EQ(Poll(0), 0u);
    EXPECT_EQ(Poll(66), 0u) << "the object is back: keyboard mode again";
    Mode() = 0;
}

TEST_F(InputTest, TheGameWindowsButtonMessagesAreSwallowedWhileAModSwallows) {
    RunFrame();
    ASSERT_EQ(WindowWatch::Watched(), Window());
    ASSERT_EQ(InputCapability::Hold(mod, 90, 1, 1), 1);
    for (uint8_t mode : {0, 1}) {
        Mode() = mode;
        const size_t before = GameWindow::Received().size();
        for (uint32_t message = 0x201; message <= 0x208; ++message) {
            EXPECT_EQ(GameWindow::Send(Image(), message), 0) << message;
        }
        EXPECT_EQ(GameWindow::Received().size(), before) << "mode " << int(mode);
        EXPECT_EQ(GameWindow::Send(Image(), GameWindow::kActivate), GameWindow::kGameAnswer);
    }
    ASSERT_EQ(InputCapability::Hold(mod, 90, 0, 0), 1);
    EXPECT_EQ(GameWindow::Send(Image(), GameWindow::kLeftButtonDown), GameWindow::kGameAnswer);
    EXPECT_EQ(State(256), 1) << "the click reached the game";
}

TEST_F(InputTest, TheStagesMouseClaimSwallowsClicksUntilGivenBackOrItsModUnloads) {
    RunFrame();
    Keyboard::SetDown(1, true);
    EXPECT_TRUE(InputCapability::TakeMouse(mod, true));
    EXPECT_FALSE(InputCapability::TakeMouse(mod, true)) << "already held";
    EXPECT_FALSE(InputCapability::TakeMouse(other, true));
    EXPECT_FALSE(InputCapability::TakeMouse(other, false)) << "not the holder";
    EXPECT_EQ(Poll(1), 0u);
    EXPECT_EQ(GameWindow::Send(Image(), GameWindow::kLeftButtonDown), 0);
    InputCapability::DropMod(mod);
    EXPECT_EQ(KeyPresses::Process().SwallowCount(), 0u);
    EXPECT_EQ(Poll(1), KeyPresses::kDownBit | 1u);
    EXPECT_TRUE(InputCapability::TakeMouse(other, true));
    EXPECT_TRUE(InputCapability::TakeMouse(other, false));
}

TEST_F(InputTest, AnUnloadedModsPressesAndHoldsEndAndTheirSwallowingWithThem) {
    ASSERT_EQ(InputCapability::Hold(mod, 10, 1, 1), 1);
    ASSERT_EQ(InputCapability::Hold(mod, 11, 1, 1), 1);
    ASSERT_EQ(InputCapability::Press(mod, 12), 1);
    ASSERT_EQ(InputCapability::Hold(other, 13, 1, 1), 1);
    // A press over a swallowing hold, and a hold made non-swallowing, lower the count.
    ASSERT_EQ(InputCapability::Press(mod, 11), 1);
    ASSERT_EQ(InputCapability::Hold(other, 13, 1, 0), 1);
    EXPECT_EQ(KeyPresses::Process().SwallowCount(), 1u);
    ModHandle::Unload(mod);  // the unload's own step
    EXPECT_EQ(KeyPresses::Process().SwallowCount(), 0u);
    InputCapability::DropMod(mod);  // a second drop finds nothing
    EXPECT_EQ(KeyPresses::Process().SwallowCount(), 0u);
    for (int key : {10, 11, 12}) EXPECT_EQ(InputCapability::IsHeld(other, key), 0) << key;
    EXPECT_EQ(InputCapability::IsHeld(other, 13), 1);
}

// The poll and the ageing skip their work while nothing is pressed, held or swallowed; every
// way an entry changes must keep what they see in step with the table: after each sequence
// the game reads key 65 and the player's key 66 as the table says, and a one-shot press left
// still lapses within two frames.
TEST_F(InputTest, EveryChangeOfThePressTableReachesThePollAndTheAgeing) {
    Keyboard::SetDown(66, true);
    const uint32_t player = KeyPresses::kDownBit | 1u;
    const uint32_t pressed = KeyPresses::kPressedAnswer;
    struct Case {
        const char* what;
        void (*steps)(ModHandle* mod, ModHandle* other);
        uint32_t key65;
        uint32_t key66;
        bool lapses;  // 65 is a one-shot press the game does not poll: gone after two frames
    };
    for (const Case& c : std::vector<Case>{
             {"a press", [](ModHandle* m, ModHandle*) { InputCapability::Press(m, 65); }, pressed, player,
              true},
             {"a press over a hold",
              [](ModHandle* m, ModHandle*) {
                  InputCapability::Hold(m, 65, 1, 0);
                  InputCapability::Press(m, 65);
              },
              pressed, player, true},
             {"a hold over a press",
              [](ModHandle* m, ModHandle*) {
                  InputCapability::Press(m, 65);
                  InputCapability::Hold(m, 65, 1, 0);
              },
              pressed, player, false},
             {"a swallowing hold made plain",
              [](ModHandle* m, ModHandle*) {
                  InputCapability::Hold(m, 65, 1, 1);
                  InputCapability::Hold(m, 65, 1, 0);
              },
              pressed, player, false},
             {"a press over a swallowing hold",
              [](ModHandle* m, ModHandle*) {
                  InputCapability::Hold(m, 65, 1, 1);
                  InputCapability::Press(m, 65);
              },
              pressed, player, true},
             {"another key's hold freed",
              [](ModHandle* m, ModHandle* o) {
                  InputCapability::Hold(m, 65, 1, 0);
                  InputCapability::Hold(o, 67, 1, 1);
                  InputCapability::Hold(m, 67, 0, 0);
              },
              pressed, player, false},
             {"a swallowing hold", [](ModHandle* m, ModHandle*) { InputCapability::Hold(m, 65, 1, 1); },
              pressed, 0, false},
             {"the other mod's swallowing hold dropped with it",
              [](ModHandle* m, ModHandle* o) {
                  InputCapability::Press(m, 65);
                  InputCapability::Hold(o, 67, 1, 1);
                  InputCapability::DropMod(o);
              },
              pressed, player, true},
             {"every entry dropped",
              [](ModHandle* m, ModHandle*) {
                  InputCapability::Hold(m, 65, 1, 1);
                  InputCapability::Press(m, 67);
                  InputCapability::DropMod(m);
              },
              0, player, false},
             {"the mouse taken", [](ModHandle* m, ModHandle*) { InputCapability::TakeMouse(m, true); }, 0,
              0, false},
         }) {
        SCOPED_TRACE(c.what);
        c.steps(mod, other);
        EXPECT_EQ(Poll(65), c.key65);
        EXPECT_EQ(Poll(66), c.key66);
        if (c.lapses) InputCapability::Press(mod, 65);  // pressed anew, not yet polled
        RunFrame();
        RunFrame();
        EXPECT_EQ(InputCapability::IsHeld(mod, 65), c.key65 != 0 && !c.lapses ? 1 : 0);
        InputCapability::TakeMouse(mod, false);
        InputCapability::DropMod(mod);
        InputCapability::DropMod(other);
        EXPECT_EQ(Poll(65), 0u) << "nothing left";
        EXPECT_EQ(Poll(66), player) << "nothing left";
    }
}

TEST_F(InputTest, TheWheelCountsWholeNotchesOfTheLastFrame) {
    RunFrame();
    GameWindow::Wheel(Image(), 240);
    GameWindow::Wheel(Image(), -120);
    EXPECT_EQ(InputCapability::GetWheel(mod), 0) << "counted from the next frame on";
    RunFrame();
    EXPECT_EQ(InputCapability::GetWheel(mod), 1);
    GameWindow::Wheel(Image(), 100);
    RunFrame();
    EXPECT_EQ(InputCapability::GetWheel(mod), 0);
    GameWindow::Wheel(Image(), -360);
    RunFrame();
    EXPECT_EQ(InputCapability::GetWheel(mod), -3);
    RunFrame();
    EXPECT_EQ(InputCapability::GetWheel(mod), 0);
    // The wheel still reaches the game's own procedure.
    EXPECT_EQ(GameWindow::Received().back().message, GameWindow::kMouseWheel);
}

TEST_F(InputTest, TheCursorIsReadAndPlacedWithYCountedFromTheTop) {
    Cursor::Place(12.5f, 100.0f);
    float x = 0;
    float y = 0;
    InputCapability::GetCursor(mod, &x, &y);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 380.0f);
    InputCapability::GetCursor(mod, nullptr, &y);  // a null pointer is skipped
    InputCapability::GetCursor(mod, &x, nullptr);
    InputCapability::SetCursor(mod, 30.0f, 0.0f);
    EXPECT_EQ(Cursor::Where().x, 30.0f);
    EXPECT_EQ(Cursor::Where().y, 480.0f) << "the top edge";
    InputCapability::SetCursor(mod, 30.0f, 480.0f);
    EXPECT_EQ(Cursor::Where().y, 0.0f);
}

TEST_F(InputTest, KeyStatesOfThisAndThePreviousFrame) {
    Keyboard::SetDown(65, true);
    Frame();
    EXPECT_EQ(InputCapability::IsDown(mod, 65), 1);
    EXPECT_EQ(InputCapability::WasPressed(mod, 65), 0) << "the ageing took this frame's states";
    Keyboard::SetDown(65, false);
    Keyboard::Read(Image());
    EXPECT_EQ(InputCapability::WasReleased(mod, 65), 1);
    RunFrame();
    Keyboard::SetDown(65, true);
    Keyboard::Read(Image());
    EXPECT_EQ(InputCapability::WasPressed(mod, 65), 1);
    // The mouse buttons are keys 256 to 263.
    RunFrame();
    GameWindow::Send(Image(), GameWindow::kRightButtonDown);
    EXPECT_EQ(InputCapability::IsDown(mod, 257), 1);
    EXPECT_EQ(InputCapability::WasPressed(mod, 257), 1);
    // The mode bytes as they are.
    Keyboard::Byte(Image(), kStateFlagAOffset) = 7;
    Keyboard::Byte(Image(), kStateFlagBOffset) = 1;
    Mode() = 2;
    EXPECT_EQ(InputCapability::GetStateFlagA(mod), 1);
    EXPECT_EQ(InputCapability::GetStateFlagB(mod), 1);
    EXPECT_EQ(InputCapability::IsReadingKeyboard(mod), 1);
    Keyboard::Byte(Image(), kStateFlagAOffset) = 0;
    Keyboard::Byte(Image(), kStateFlagBOffset) = 0;
}

TEST_F(InputTest, KeysOutOfRangeAnswerZero) {
    for (int key = 0; key < 256; ++key) Keyboard::Byte(Image(), kKeyStatesOffset + key) = 1;
    for (int key : {-1, 264, 1000, INT32_MIN}) {
        EXPECT_EQ(InputCapability::IsDown(mod, key), 0) << key;
        EXPECT_EQ(InputCapability::WasPressed(mod, key), 0) << key;
        EXPECT_EQ(InputCapability::WasReleased(mod, key), 0) << key;
    }
    for (int key : {-1, 255, 256, 263}) {
        EXPECT_EQ(InputCapability::Press(mod, key), 0) << key;
        EXPECT_EQ(InputCapability::Hold(mod, key, 1, 1), 0) << key;
        EXPECT_EQ(InputCapability::IsHeld(mod, key), 0) << key;
    }
    EXPECT_EQ(KeyPresses::Process().SwallowCount(), 0u);
    for (int key = 0; key < 256; ++key) Keyboard::Byte(Image(), kKeyStatesOffset + key) = 0;
}

TEST_F(InputTest, InKeyboardModeTheLoaderWritesTheKeyStatesUnlessTheConsoleIsOpen) {
    Mode() = 1;
    Keyboard::SetDown(71, true);
    ASSERT_EQ(InputCapability::Press(mod, 70), 1);
    Frame();  // the game leaves its keys alone; the loader's frame callback writes them
    EXPECT_EQ(State(70), 1);
    EXPECT_EQ(State(71), 1);
    EXPECT_EQ(State(72), 0);
    EXPECT_EQ(InputCapability::IsHeld(mod, 70), 1) << "no ageing in keyboard mode";
    Keyboard::SetDown(71, false);
    *Image().At<uint8_t>(kConsoleOpenAddress) = 1;
    Frame();
    EXPECT_EQ(State(71), 1) << "the console is typing: the states stay";
    *Image().At<uint8_t>(kConsoleOpenAddress) = 0;
    Frame();
    EXPECT_EQ(State(71), 0);
}

TEST_F(InputTest, TheSystemCursorIsTheModsWhileItSaysSo) {
    const uint32_t gameHides = Cursor::HideCalls();
    ASSERT_EQ(InputCapability::ShowSystemCursor(mod, 1), 1);
    EXPECT_GE(PosixWindows::CursorCount(), 0);
    Cursor::Hide(Image(), true);
    EXPECT_EQ(Cursor::HideCalls(), gameHides) << "the game's hiding is skipped";
    EXPECT_GE(PosixWindows::CursorCount(), 0);
    // Shown every frame, then hidden once: hidden.
    for (int i = 0; i < 5; ++i) InputCapability::ShowSystemCursor(mod, 1);
    InputCapability::ShowSystemCursor(mod, 0);
    EXPECT_LT(PosixWindows::CursorCount(), 0);
    InputCapability::ShowSystemCursor(mod, 1);
    EXPECT_GE(PosixWindows::CursorCount(), 0);
    // Back to the game, whose own hiding runs again.
    ASSERT_EQ(InputCapability::ShowSystemCursor(mod, -1), 1);
    Cursor::Hide(Image(), true);
    EXPECT_EQ(Cursor::HideCalls(), gameHides + 1);
    EXPECT_LT(PosixWindows::CursorCount(), 0);

    // The mod screen forces it up and gives the mod's choice back.
    ASSERT_EQ(InputCapability::ShowSystemCursor(mod, 0), 1);
    EXPECT_TRUE(InputCapability::ForceSystemCursor(true));
    EXPECT_TRUE(InputCapability::ForceSystemCursor(true));  // already so: nothing more
    EXPECT_EQ(CursorHideHook::Override(), 1);
    EXPECT_GE(PosixWindows::CursorCount(), 0);
    EXPECT_TRUE(InputCapability::ForceSystemCursor(false));
    EXPECT_EQ(CursorHideHook::Override(), 0);
    EXPECT_LT(PosixWindows::CursorCount(), 0);
}

TEST_F(InputTest, ANewGameWindowIsWatchedAndTheOldOneGetsItsProcedureBack) {
    RunFrame();
    Platform::WindowHandle first = Window();
    ASSERT_EQ(Platform::WindowProcedureOf(first), WindowWatch::Procedure());
    // The game makes a second window and keeps the first.
    Platform::WindowHandle second =
        PosixWindows::CreateWindow(nullptr, 0, "Morvanth", Platform::WindowRect{0, 0, 640, 480});
    PosixWindows::SetProcedure(second, GameWindow::Procedure());
    *Image().At<uint32_t>(kGameWindowAddress) = static_cast<uint32_t>(Word(second));
    RunFrame();
    EXPECT_EQ(Platform::WindowProcedureOf(first), GameWindow::Procedure());
    EXPECT_EQ(Platform::WindowProcedureOf(second), WindowWatch::Procedure());
    GameWindow::Wheel(Image(), 120);
    RunFrame();
    EXPECT_EQ(InputCapability::GetWheel(mod), 1);
    *Image().At<uint32_t>(kGameWindowAddress) = static_cast<uint32_t>(Word(first));
    PosixWindows::DestroyWindow(second);
}

TEST_F(InputTest, ShutdownLeavesTheSlotAndTheWindowToALaterOwnerAndStillAnswersThroughThem) {
    RunFrame();
    const Platform::WindowHandle window = Window();
    // A later hook library chains after the loader in both places.
    chainedPoll = reinterpret_cast<PollRoutine>(*Slot());
    uint32_t previous = 0;
    ASSERT_TRUE(Platform::MakeWritable(Slot(), 4, previous));
    *Slot() = reinterpret_cast<void*>(&LaterPoll);
    ASSERT_TRUE(Platform::RestoreProtection(Slot(), 4, previous));
    chainedProcedure = Platform::ReplaceWindowProcedure(window, &LaterProcedure);
    ASSERT_EQ(chainedProcedure, WindowWatch::Procedure());

    ASSERT_EQ(InputCapability::Hold(mod, 66, 1, 1), 1);
    Shutdown::Run();
    EXPECT_EQ(*Slot(), reinterpret_cast<void*>(&LaterPoll));
    EXPECT_EQ(Platform::WindowProcedureOf(window), &LaterProcedure);
    // Nothing of the mod's is left, and the game's answers come through the chain.
    Keyboard::SetDown(66, true);
    EXPECT_EQ(Poll(66), KeyPresses::kDownBit | 1u);
    EXPECT_EQ(GameWindow::Send(Image(), GameWindow::kLeftButtonDown), GameWindow::kGameAnswer);

    // Once the later owner has gone, the next boot finds the game's own in both places.
    ASSERT_TRUE(Platform::MakeWritable(Slot(), 4, previous));
    *Slot() = reinterpret_cast<void*>(chainedPoll);
    ASSERT_TRUE(Platform::RestoreProtection(Slot(), 4, previous));
    Platform::ReplaceWindowProcedure(window, chainedProcedure);
    ASSERT_TRUE(Boot::Run());
    Shutdown::Run();
    EXPECT_EQ(*Slot(), reinterpret_cast<void*>(Keyboard::GamePoll()));
    EXPECT_EQ(Platform::WindowProcedureOf(window), GameWindow::Procedure());
    ASSERT_TRUE(Boot::Run());
}

TEST_F(InputTest, ShutdownPutsTheSlotTheWindowAndCursorHideBack) {
    RunFrame();
    ASSERT_EQ(InputCapability::Hold(mod, 66, 1, 1), 1);
    Shutdown::Run();
    EXPECT_EQ(*Slot(), reinterpret_cast<void*>(Keyboard::GamePoll()));
    EXPECT_EQ(Platform::WindowProcedureOf(Window()), GameWindow::Procedure());
    EXPECT_FALSE(CursorHideHook::Installed());
    EXPECT_EQ(InputCapability::Table().size, 0u);
    EXPECT_EQ(KeyPresses::Process().SwallowCount(), 0u);
    ASSERT_TRUE(Boot::Run());
}

}  // namespace
