// The player's hands at the mod screen, frame by frame.
#include "ModScreenPlayer.h"

#include <cstdint>
#include <cstdio>

#include "standin/image/GameImage.h"
#include "standin/input/GameWindow.h"
#include "platform/posix/PosixWindows.h"

namespace Standin::ModScreenPlayer {

namespace {

// The byte the screen holds at 1 while it is open.
constexpr uint32_t kHeldByteAddress = 0x680681;

constexpr int kF10 = 0x79, kDown = 0x28, kReturn = 0x0D, kLeftButton = 0x01;

constexpr int kFront = 118;
constexpr int kOpen = 120;
// Three rows of three down: the tenth mod, sample_follower.
constexpr int kDownPress = 122;
constexpr int kSecondDownPress = 124;
constexpr int kThirdDownPress = 126;
constexpr int kSwitchOff = 128;
constexpr int kPointAtButton = 130;
constexpr int kClick = 131;
constexpr int kClose = 136;
constexpr int kLast = kClose + 1;

// The window's client area starts 3 pixels right of and 22 below its corner at 0, 0.
void PointAt(int x, int y) { PosixWindows::SetCursorScreenPoint(x + 3, y + 22); }

// A key goes down on its frame and comes up on the next.
void Hold(int frame, int at, int key) {
    if (frame == at) PosixWindows::SetKeyDown(key, true);
    if (frame == at + 1) PosixWindows::SetKeyDown(key, false);
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame < kFront || frame > kLast) return;
    if (frame == kFront) PosixWindows::SetForeground(GameWindow::Handle(image));
    Hold(frame, kOpen, kF10);
    Hold(frame, kDownPress, kDown);
    Hold(frame, kSecondDownPress, kDown);
    Hold(frame, kThirdDownPress, kDown);
    Hold(frame, kSwitchOff, kReturn);
    // The screen's button, in the middle of its 198 x 32 at (392, 398) of 640 x 480.
    if (frame == kPointAtButton) PointAt(491, 414);
    Hold(frame, kClick, kLeftButton);
    Hold(frame, kClose, kF10);
}

void AfterFrame(const GameImage& image, int frame) {
    const auto held = [&] { return *image.At<uint8_t>(kHeldByteAddress); };
    if (frame == kOpen) {
        std::fprintf(stderr, "standin-game: frame %d, the player pressed F10; byte 0x%06X reads %u\n",
                     frame, kHeldByteAddress, held());
    } else if (frame == kSwitchOff) {
        std::fprintf(stderr,
                     "standin-game: frame %d, the player picked the tenth mod with the arrows "
                     "and pressed Return\n",
                     frame);
    } else if (frame == kClick) {
        std::fprintf(stderr, "standin-game: frame %d, the player clicked the screen's button\n",
                     frame);
    } else if (frame == kClose) {
        std::fprintf(stderr, "standin-game: frame %d, the player pressed F10 again; byte 0x%06X reads %u\n",
                     frame, kHeldByteAddress, held());
    }
}

}  // namespace Standin::ModScreenPlayer
