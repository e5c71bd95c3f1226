// The game's window subclassed for the mouse wheel (which the game itself does not read) and
// for swallowing the player's clicks while a mod holds them. A window's procedure is put back
// only while it still holds ours: whoever subclassed the window after us calls on through
// ours, so such a window keeps its previous procedure with us until it goes.
#pragma once

#include <cstdint>

#include "platform/Window.h"

namespace WindowWatch {

// Once a frame: the game's window, when it has one that is not watched yet, is subclassed;
// a window watched before gets its previous procedure back first.
void Watch(Platform::WindowHandle window);
Platform::WindowHandle Watched();
// The procedure the game's windows get.
Platform::WindowProcedure Procedure();

// Once a frame: the notches counted since the last call become the last frame's.
void EndFrame();
// The wheel notches of the last frame, forward positive.
int LastFrameNotches();

// Every window that still holds ours gets its previous procedure back; the wheel forgotten.
void Restore();

}  // namespace WindowWatch
