// The mod screen's keys and mouse. Every key's state is taken on every poll, in front or not,
// so a key held while the game was away does not count as pressed when it comes back.
#include "modhost/ModDiscovery.h"
#include "platform/Window.h"
#include "screens/input/GameInput.h"
#include "ModScreen.h"
#include "ModScreenLayout.h"
#include "ModScreenState.h"
#include "screens/input/WindowWatch.h"

namespace ModScreen {

namespace {

namespace Layout = ModScreenLayout;

// The cursor in the game window's client area, on the 640 x 480 screen; false without it.
bool CursorOnScreen(Platform::WindowHandle window, float& x, float& y) {
    int32_t px = 0, py = 0, width = 0, height = 0;
    if (!Platform::CursorScreenPoint(px, py) || !Platform::ScreenToClientPoint(window, px, py) ||
        !Platform::ClientSizeOf(window, width, height) || width <= 0 || height <= 0) {
        return false;
    }
    x = static_cast<float>(px) * VirtualScreen::kWidth / static_cast<float>(width);
    y = static_cast<float>(py) * VirtualScreen::kHeight / static_cast<float>(height);
    return true;
}

}  // namespace

void Input() {
    State& state = Screen();
    bool pressed[kKeyCount] = {};
    for (int key = 0; key < kKeyCount; ++key) {
        const bool down = Platform::IsKeyDownNow(kVirtualKeys[key]);
        pressed[key] = down && !state.wasDown[key];
        state.wasDown[key] = down;
    }
    const int notches = WindowWatch::LastFrameNotches();
    state.hovered = -1;

    const Platform::WindowHandle window = GameInput::Window();
    if (window == nullptr || Platform::ForegroundWindow() != window) return;

    if (pressed[kF10]) SetOpen(!state.open);
    if (!state.open) return;
    if (pressed[kEscape]) {
        SetOpen(false);
        return;
    }

    const int count = static_cast<int>(ModDiscovery::Manifests().size());
    if (count > 0) {
        Layout::Moves moves;
        moves.left = pressed[kLeft];
        moves.right = pressed[kRight];
        moves.up = pressed[kUp];
        moves.down = pressed[kDown];
        moves.pageUp = pressed[kPageUp];
        moves.pageDown = pressed[kPageDown];
        moves.wheel = notches;
        state.selected = Layout::Move(state.selected, moves, count);
    }

    float x = 0, y = 0;
    if (CursorOnScreen(window, x, y)) {
        state.hovered = Layout::TileAt(x, y, state.selected, count);
        if (pressed[kLeftButton]) {
            if (state.hovered >= 0) {
                state.selected = state.hovered;
            } else if (Layout::kButton.Contains(x, y)) {
                SwitchSelected();
            }
        }
    }
    // Space counts only on a poll where Return gives no press.
    if (pressed[kReturn] || pressed[kSpace]) SwitchSelected();
}

}  // namespace ModScreen
