// The scene mod's part of the session, frame by frame (ScenePlayer.h).
#include "ScenePlayer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/camera/Camera.h"
#include "standin/world/particles/Particles.h"
#include "standin/world/sound/Sound.h"

namespace Standin::ScenePlayer {

namespace {

// Checks that switching the mod off leaves the scene as it was, by comparing snapshots of camera
// values and of three pointers. BeforeFrame stores the baseline in one static Kept just before it
// types the line that switches the mod on. AfterFrame reports what is seen at chosen frames and
// makes the first comparison after the switch-off; AfterShutdown makes the second one, with the
// game's own addresses put in place of the recorded pointers. Neither comparison happens unless
// kOnFrame has passed through BeforeFrame first.
constexpr char kMod[] = "sample_scene";

// What a mod may change of the camera and the pointers the loader stands in.
struct Kept {
    uint8_t flags[2] = {};
    float roll = 0.0f;
    uint8_t tuning[48] = {};  // the tuning values the game itself does not write
    uint32_t lookAt = 0;
    uint32_t allocators[2] = {};
    // Stays false until Take has filled the struct, which tells a baseline never recorded from one
    // that happens to hold zeros.
    bool taken = false;
};

Kept& Before() {
    static Kept kept;
    return kept;
}

Kept Take(const GameImage& image) {
    Kept kept;
    const GameCamera* camera = Camera::Object(image);
    kept.flags[0] = camera->flagA;
    kept.flags[1] = camera->flagB;
    kept.roll = camera->roll;
    // The tuning values, skipping what the game's own update and shake write.
    std::memcpy(kept.tuning, &camera->roomDist, 24);
    // The four copies fill tuning without a gap: offsets 0, 24, 36 and 44, with 24 + 12 + 8 + 4 =
    // 48 bytes. Each copy runs on from the named field, so it relies on the order of the fields in
    // GameCamera.
    std::memcpy(kept.tuning + 24, &camera->zoomTimeIn, 12);
    std::memcpy(kept.tuning + 36, &camera->rotateTime, 8);
    std::memcpy(kept.tuning + 44, &camera->rockAngle, 4);
    kept.lookAt = *image.At<uint32_t>(kCameraLookAtPointerAddress);
    kept.allocators[0] = *image.At<uint32_t>(kParticleAllocatorPointerAddress);
    kept.allocators[1] = *image.At<uint32_t>(kUniAllocatorPointerAddress);
    kept.taken = true;
    return kept;
}


void Compare(const Kept& expected, const Kept& now, const char* when) {
    std::string differs;
    if (std::memcmp(expected.flags, now.flags, sizeof now.flags) != 0) differs += " the flags";
    // The roll is compared as a number, while the tuning values are compared as bytes, where even
    // 0.0 and -0.0 differ.
    if (expected.roll != now.roll) differs += " the roll";
    if (std::memcmp(expected.tuning, now.tuning, 48) != 0) differs += " the tuning values";
    if (expected.lookAt != now.lookAt) differs += " the look-at pointer";
    if (std::memcmp(expected.allocators, now.allocators, sizeof now.allocators) != 0) {
        differs += " the particle allocator pointers";
    }
    const int playing = Sound::Playing();
    // A voice still playing fails the check even when all values match; the line then names no
    // difference and gives just the number of voices.
    if (differs.empty() && playing == 0) {
        SessionVerdict::Check(true,
                              "standin-game: %s the camera, the look-at pointer and the "
                              "particle allocator pointers are as before, and no voice "
                              "plays\n",
                              when);
        return;
    }
    SessionVerdict::Check(false,
                          "standin-game: %s the scene is not as before:%s; %d voice(s) playing\n",
                          when, differs.c_str(), playing);
}

void Report(const GameImage& image, int frame) {
    const Camera::Ledger& camera = Camera::Seen();
    const Particles::Ledger& particles = Particles::Seen();
    const GameCamera* object = Camera::Object(image);
    std::fprintf(stderr,
                 "standin-game: frame %d, the game looked from (%.2f, %.2f, %.2f) at (%.2f, %.2f); "
                 "%d particle(s) of kind 1 live, %u drawn; %d voice(s) playing, %d of 'splash'\n",
                 frame, camera.lookedFrom[0], camera.lookedFrom[1], camera.lookedFrom[2],
                 object->target[0], object->target[1], Particles::Live(image, 1), particles.drawn,
                 Sound::Playing(), Sound::Playing("splash"));
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    switch (frame) {
        case kAwayFrame:
            Console::TypeInSession(image, std::string("mods off ") + kMod);
            break;
        case kOnFrame:
            // The baseline has to be taken before the line is typed, or it could already contain
            // the mod's changes and the later comparisons would prove nothing.
            Before() = Take(image);
            Console::TypeInSession(image, std::string("mods on ") + kMod);
            break;
        case kOffFrame:
            Console::TypeInSession(image, std::string("mods off ") + kMod);
            break;
        default:
            break;
    }
}

void AfterFrame(const GameImage& image, int frame) {
    // With the constants as they are, these are frames 403, 406 and 469, the last being the final
    // frame before the switch-off.
    if (frame == kOnFrame + 3 || frame == kPictureFrame || frame == kOffFrame - 1) {
        Report(image, frame);
    }
    if (frame == kOffCheckFrame) {
        Report(image, frame);
        if (Before().taken) {
            // The joined text is a temporary that lives until the whole call ends, so its c_str()
            // stays valid inside Compare.
            Compare(Before(), Take(image),
                    ("frame " + std::to_string(frame) + ", with " + kMod + " switched off,")
                        .c_str());
        }
    }
}

void AfterShutdown(const GameImage& image) {
    if (!Before().taken) return;
    // A copy is changed here, so the stored baseline keeps the pointers as they were recorded with
    // the loader present.
    Kept game = Before();
    // Without the loader the pointers hold the game's own routines.
    game.lookAt = static_cast<uint32_t>(image.Address(kCameraLookAtAddress));
    game.allocators[0] = static_cast<uint32_t>(image.Address(kParticleAllocatorAddress));
    game.allocators[1] = static_cast<uint32_t>(image.Address(kUniAllocatorAddress));
    Compare(game, Take(image), "after the loader's shutdown");
}

}  // namespace Standin::ScenePlayer
