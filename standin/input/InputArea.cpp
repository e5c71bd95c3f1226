// The game's window, keys, bindings and cursor as an area of the image: the routines it offers
// and what it writes into a freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/input/CursorRoutines.h"
#include "standin/input/GameWindow.h"
#include "standin/input/InputArea.h"
#include "standin/input/KeyBindings.h"
#include "standin/input/Keyboard.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    // The game's window, its keys and its cursor; the window's handle replaces the one the
    // renderer's set-up wrote.
    GameWindow::Create(image);
    Keyboard::SetUp(image);
    Bindings::SetUp(image);
    Cursor::Reset();
}

const AreaRegistration kArea({"input", 9, {&CursorRoutines, &BindingRoutines}, &SetUp, nullptr});

}  // namespace

}  // namespace Standin
