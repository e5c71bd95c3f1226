// The stage's hand on the game's loading screen: whether it is up, its text and progress, and
// a frame of a mod's own drawn and presented on the game's device while the game is busy
// loading. The screen is the one the mod host's view finds (LoadingScreen), so nothing works
// before MenuRegisterAllHook::Install has stored that view.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace StageLoading {

bool Up();
// Both text fields take the text, cut to fit; the screen is redrawn. False when it is not up.
bool SetText(const char* text);
// A percent of 0 or more becomes the progress, at most 100; a text goes into both fields; the
// screen is redrawn. False when it is not up.
bool SetProgress(int32_t percent, const char* text);
// BeginScene, fn(&info, user) when fn is given, EndScene, Present; a scene the game had open
// (the first BeginScene failed) is opened again for it. False without the renderer's device
// or those three methods.
bool DrawFrame(OxelFrameCallback fn, void* user);

}  // namespace StageLoading
