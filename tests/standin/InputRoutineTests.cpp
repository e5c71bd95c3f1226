// The stand-in's input: the keyboard-poll import slot and the game's read of its keys through
// it, the cursor routines called through their addresses with the game's calling forms, and
// the game's window with its procedure, subclassed the way the system allows.
#include <gtest/gtest.h>

#include <cstring>

#include "standin/input/CursorRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/input/GameWindow.h"
#include "standin/input/Keyboard.h"
#include "MappedGame.h"
#include "RoutineProbe.h"
#include "platform/Platform.h"
#include "platform/posix/PosixWindows.h"

namespace {

using namespace Standin;

// The probe takes its arguments as 32-bit words, so floats must pass as their bits: 12.5f becomes
// 0x41480000, where a plain conversion would give 12.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class InputRoutines : public MappedGame {
protected:
    uint32_t* Slot() const { return image.At<uint32_t>(kKeyboardPollSlotAddress); }

    // Writes the import slot as another module would: through a protection change.
    void WriteSlot(const void* routine) {
        uint32_t previous = 0;
        // A failed assertion leaves only this helper, before the slot is written; the calling test
        // goes on.
        ASSERT_TRUE(Platform::MakeWritable(Slot(), 4, previous));
        *Slot() = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
        // Puts back the protection that MakeWritable stored, so the slot does not stay writable.
        ASSERT_TRUE(Platform::RestoreProtection(Slot(), 4, previous));
    }
};

// Must be stdcall, like the routine it replaces: the callee removes the argument.
__attribute__((stdcall)) uint32_t EveryKeyDown(int32_t) { return kKeyDownBit; }

TEST_F(InputRoutines, TheGameReadsItsKeysThroughWhateverTheSlotHoldsWhileItPolls) {
    ASSERT_EQ(*Slot(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Keyboard::GamePoll())));
    Keyboard::SetDown(65, true);
    Keyboard::SetDown(1, true);
    // The mask drops the upper half, which carries junk even for key 66, which is up.
    EXPECT_EQ(Keyboard::GamePoll()(65) & 0xFFFF, kKeyDownBit | 1u);
    EXPECT_EQ(Keyboard::GamePoll()(66), kPollUpperJunk) << "only the low half is the answer";

    Keyboard::Read(image);
    // The two direct calls above plus one poll for each of the 256 keys.
    EXPECT_EQ(Keyboard::Polls(), 2u + 256u);
    for (int key = 0; key < 256; ++key) {
        EXPECT_EQ(Keyboard::State(image, key), key == 65 || key == 1 ? 1 : 0) << key;
    }

    // Another routine in the slot answers from then on.
    WriteSlot(reinterpret_cast<const void*>(&EveryKeyDown));
    Keyboard::Read(image);
    // Key 200 was never set down, so this 1 can only come from EveryKeyDown.
    EXPECT_EQ(Keyboard::State(image, 200), 1);

    // With the keyboard mode byte set the game leaves its key states alone.
    WriteSlot(reinterpret_cast<const void*>(Keyboard::GamePoll()));
    Keyboard::Byte(image, kKeyboardModeOffset) = 1;
    Keyboard::Read(image);
    // With the game's own poll back in the slot, a real read would have cleared key 200; the old 1
    // shows that nothing was written.
    EXPECT_EQ(Keyboard::State(image, 200), 1);
}

TEST_F(InputRoutines, CursorRoutinesKeepTheGamesPositionAndRemoveTheirArguments) {
    float x = 0;
    float y = 0;
    const auto address = [](const void* p) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    };
    ProbeResult result =
        ProbeRoutine(image.Address(kCursorSetAddress), 0, {Bits(12.5f), Bits(100.0f), 0, 0});
    // The probe passes four words, 16 bytes. The routine removes its two arguments, so 8 bytes are
    // left.
    EXPECT_TRUE(KeptCallingForm(result, 8));
    result = ProbeRoutine(image.Address(kCursorGetAddress), 0, {address(&x), address(&y), 0, 0});
    EXPECT_TRUE(KeptCallingForm(result, 8));
    // Exact comparison holds because the values travel as bits, without arithmetic.
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 100.0f);
    EXPECT_EQ(Cursor::Where().y, 100.0f);
}

TEST_F(InputRoutines, CursorHideOpensWithItsBytesAndDrivesTheDisplayCountPastTheEdge) {
    EXPECT_EQ(std::memcmp(image.At<uint8_t>(kCursorHideAddress), kCursorHidePrologue,
                          sizeof kCursorHidePrologue),
              0);
    // The flag is a byte: the rest of the word is not the game's.
    ProbeResult result = ProbeRoutine(image.Address(kCursorHideAddress), 0, {0x7700, 0, 0, 0});
    EXPECT_TRUE(KeptCallingForm(result, 12));
    EXPECT_GE(PosixWindows::CursorCount(), 0) << "a zero byte shows the cursor";
    // Raises the count by two, so that a single decrement could not bring it below zero and Hide
    // has to go on until it reaches -1.
    Platform::ShowSystemCursor(true);
    Platform::ShowSystemCursor(true);
    Cursor::Hide(image, true);
    EXPECT_EQ(PosixWindows::CursorCount(), -1);
    Cursor::Hide(image, false);
    EXPECT_EQ(PosixWindows::CursorCount(), 0);
    // The probed call counts along with the two made through Cursor::Hide.
    EXPECT_EQ(Cursor::HideCalls(), 3u);
}

intptr_t g_subclassCalls = 0;
// Holds the procedure that Subclass passes messages on to, so it must be set before a message
// arrives.
Platform::WindowProcedure g_previous = nullptr;

__attribute__((stdcall)) intptr_t Subclass(Platform::WindowHandle window, uint32_t message,
                                           uintptr_t wParam, intptr_t lParam) {
    ++g_subclassCalls;
    return Platform::CallWindowProcedure(g_previous, window, message, wParam, lParam);
}

TEST_F(InputRoutines, TheGameWindowsProcedureHearsTheMouseAndCanBeSubclassed) {
    const Platform::WindowHandle window = GameWindow::Handle(image);
    ASSERT_TRUE(Platform::IsLiveWindow(window));
    EXPECT_EQ(Platform::WindowProcedureOf(window), GameWindow::Procedure());

    EXPECT_EQ(GameWindow::Send(image, GameWindow::kLeftButtonDown), GameWindow::kGameAnswer);
    // The mouse buttons follow the 256 keys in the state array: 256 is the left one, 257 the
    // right.
    EXPECT_EQ(Keyboard::State(image, 256), 1);
    GameWindow::Send(image, GameWindow::kLeftButtonUp);
    EXPECT_EQ(Keyboard::State(image, 256), 0);
    GameWindow::Send(image, GameWindow::kRightButtonDown);
    EXPECT_EQ(Keyboard::State(image, 257), 1);

    g_previous = Platform::ReplaceWindowProcedure(window, &Subclass);
    EXPECT_EQ(g_previous, GameWindow::Procedure());
    // The game's answer coming back through Subclass shows that the message was passed on and not
    // swallowed.
    EXPECT_EQ(GameWindow::Wheel(image, -120), GameWindow::kGameAnswer);
    EXPECT_EQ(g_subclassCalls, 1);
    ASSERT_FALSE(GameWindow::Received().empty());
    EXPECT_EQ(GameWindow::Received().back().message, GameWindow::kMouseWheel);
    // The wheel distance sits in the high word: -120 in 16 bits is 0xFF88, and the low word is
    // zero.
    EXPECT_EQ(GameWindow::Received().back().wParam, uintptr_t{0xFF880000});

    // Replacing returns the procedure installed until now, which proves that Subclass was still in
    // place.
    EXPECT_EQ(Platform::ReplaceWindowProcedure(window, g_previous), &Subclass);
    GameWindow::Destroy(image);
    EXPECT_EQ(GameWindow::Handle(image), nullptr);
    // The handle was taken before the window was destroyed, so this tries a stale handle, not a
    // null one.
    EXPECT_EQ(Platform::ReplaceWindowProcedure(window, &Subclass), nullptr) << "no window";
}

}  // namespace
