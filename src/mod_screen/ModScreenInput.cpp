// The mod screen's keys and mouse. While the screen is closed only F10 can do anything, so it
// alone is read, every poll; the others are read on every poll while it is open, in front or
// not, and on the poll that opens it, where they count as held, not pressed: a key held while
// the game was away or the screen closed is no press when they come back.
#include "ModScreenCapability.h"
#include "ModScreenLayout.h"
#include "ModScreenState.h"
#include "modhost/ModDiscovery.h"
#include "platform/Window.h"
#include "screens/input/GameInput.h"
#include "screens/input/WindowWatch.h"

namespace ModScreenCapability {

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

// Reads keys from..to-1; answers the presses among them.
void Read(int from, int to, bool (&pressed)[kKeyCount]) {
    State& state = Screen();
    for (int key = from; key < to; ++key) {
        const bool down = Platform::IsKeyDownNow(kVirtualKeys[key]);
        pressed[key] = down && !state.wasDown[key];
        state.wasDown[key] = down;
    }
}

bool InFront(Platform::WindowHandle window) {
    return window != nullptr && Platform::ForegroundWindow() == window;
}

}  // namespace

void Input() {
    State& state = Screen();
    static_assert(kF10 == 0, "F10 is read first, alone while the screen is closed");
    bool pressed[kKeyCount] = {};
    Read(0, state.open ? kKeyCount : 1, pressed);
    state.hovered = -1;
    if (!state.open && !pressed[kF10]) return;

    const Platform::WindowHandle window = GameInput::Window();
    if (!InFront(window)) return;

    if (pressed[kF10]) {
        const bool opening = !state.open;
        SetOpen(opening);
        if (opening) {
            bool unread[kKeyCount] = {};
            Read(1, kKeyCount, unread);
        }
    }
    if (!state.open) return;
    const int notches = WindowWatch::LastFrameNotches();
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

}  // namespace ModScreenCapability
