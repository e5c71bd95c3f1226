// The models-and-shaders window of the scripted session, frames 1040 to 1139, in the ctrl
// level: before it the stand-in keeps the game's model list, the device's states and the
// shaders on the device; the shaders sample mod draws its ULK1 model and its shaded quad from
// frame 1040; the frame at kPictureFrame is pictured (shaders.png) and read where the model and
// the quad land; the device is lost at kLoseFrame and regained at kRegainFrame, and the frame
// at kResetPictureFrame, drawn after the reset, is pictured (shaders-reset.png) and read the
// same way; the player switches the mod off at kOffFrame, and at kOffCheckFrame and after the
// loader's shutdown the stand-in checks that no shader made in the window is left on the
// device, that the device's states are the game's and that every model the mod loaded is gone
// from the game's list. What it sees is told on standard error ("standin-game: ...").
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;

namespace ShaderPlayer {

constexpr int kKeepFrame = 1039;
constexpr int kFirstFrame = 1040;
constexpr int kPictureFrame = 1070;
constexpr int kLoseFrame = 1080;
constexpr int kRegainFrame = 1085;
constexpr int kResetPictureFrame = 1095;
constexpr int kOffFrame = 1120;
constexpr int kOffCheckFrame = 1122;
constexpr int kLastFrame = 1139;

// Where the sample mod's quad and model land in the pictures (x right, y down).
constexpr int kQuadX = 460, kQuadY = 70;
constexpr int kModelX = 140, kModelY = 225;
// What the sample's shaders make of its white quad: its vertex shader's c4 (1, 0.5, 0.25, 1)
// times its pixel shader's c0 (0.5, 1, 1, 1).
constexpr uint32_t kQuadColour = 0xFF808040;

void BeforeFrame(const GameImage& image, int frame, void* device);
// After the frame was presented; the pictures are written into folder.
void AfterFrame(const GameImage& image, int frame, void* device, const char* folder);
// Once the loader has shut down, while the device is still the game's.
void AfterShutdown(const GameImage& image, void* device);

}  // namespace ShaderPlayer

}  // namespace Standin
