/* What the sample's parts share: the frames it draws in, and each part's start (once, when its
 * window opens, handed the host for its file's g_host; non-zero when the part cannot work) and
 * draw (inside the game's draw half, every frame of the window). ulk.cpp loads and draws the
 * model, shader.cpp assembles the shaders and draws the quad. */
#pragma once

#include "api/OxelHost.h"

#include "SampleMod.h"

namespace SampleShaders {

// The game's frames the mod draws in; it holds the draw half from the first on and keeps it
// until it is switched off.
constexpr unsigned long kFirstFrame = 1040;

// Where the quad lands on the 640 x 480 screen (x right, y down from the top-left corner): its
// vertices are given in clip space, so it stands there whatever the camera does.
constexpr int kQuadLeft = 380, kQuadTop = 30, kQuadRight = 540, kQuadBottom = 110;
// The model stands this far ahead of the game's camera, to its left, so the two do not cover
// each other.
constexpr float kModelAhead = 10.0f;
constexpr float kModelAside = 3.0f;

int StartUlk(const OxelHost* host);  // ulk.cpp
void DrawUlk();
int StartShaders(const OxelHost* host);  // shader.cpp
void DrawShaders();

}  // namespace SampleShaders
