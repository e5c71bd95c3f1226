// The session's HUD, frame by frame (HudPlayer.h).
#include "HudPlayer.h"

#include <cstdio>
#include <optional>

#include "CtrlPlayer.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/hud/Hud.h"

namespace Standin::HudPlayer {

namespace {

// Built on the first call and kept for the process, so a state captured before one frame is still
// there for the checks made frames later and after the shutdown.
Hud::State& Before() {
    static Hud::State state;
    return state;
}

// Compares a fresh capture with the kept state. The image count printed is the present one, so on
// a mismatch it need not be the count that was kept.
void Check(const GameImage& image, const char* when) {
    const Hud::State now = Hud::Capture(image);
    const bool same = now == Before();
    SessionVerdict::Check(same, "standin-game: %s the HUD's values and its %d image(s) are %s\n",
                          when, now.count, same ? "as before the mod's change" : "NOT as before");
}

}  // namespace

void StartGame(const GameImage& image) {
    const bool read = Hud::ReadScript(image);
    SessionVerdict::Check(read, "standin-game: the game read its HUD: %s, %d image(s)\n",
                          read ? "yes" : "no", Hud::Capture(image).count);
}

void BeforeFrame(const GameImage& image, int frame) {
    // Both later checks compare with this capture, so it has to be taken before the mod changes
    // the HUD.
    if (frame == CtrlPlayer::kLoadFrame) Before() = Hud::Capture(image);
}

void AfterFrame(const GameImage& image, int frame, void* device) {
    if (frame == kPictureFrame) {
        // With no picture to read, the pixel is printed as 00000000; the line is a report and
        // gives no verdict.
        const std::optional<FramePicture> picture = FramePicture::LastPresented(device);
        std::fprintf(stderr,
                     "standin-game: frame %d, the HUD drew %u image(s); the picture at (%d, %d) "
                     "is %08X\n",
                     frame, Hud::Seen().imagesDrawn, kImageX, kImageY,
                     picture ? picture->Pixel(kImageX, kImageY) : 0u);
    }
    if (frame == CtrlPlayer::kOffCheckFrame) Check(image, "after sample_ctrls was switched off");
}

void AfterShutdown(const GameImage& image) { Check(image, "after the loader's shutdown"); }

void EndGame(const GameImage& image) { Hud::Release(image); }

}  // namespace Standin::HudPlayer
