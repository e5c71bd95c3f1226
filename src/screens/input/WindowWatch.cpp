// The subclass. The previous procedure is found by the window the message is for, so a
// window that was left subclassed (someone chained after us) keeps its own chain when the
// game makes a new one.
#include "WindowWatch.h"

#include <vector>

#include "KeyPresses.h"
#include "core/log/Log.h"

namespace WindowWatch {

namespace {

constexpr uint32_t kMouseWheel = 0x20A;
// Left, right and middle button down, up and double click.
constexpr uint32_t kFirstButtonMessage = 0x201;
constexpr uint32_t kLastButtonMessage = 0x208;
constexpr int kWheelDelta = 120;

struct Subclass {
    Platform::WindowHandle window;
    Platform::WindowProcedure previous;
};

// The watched window last; earlier ones were left subclassed because ours was not theirs to
// take back.
std::vector<Subclass> subclasses;
Platform::WindowHandle watched = nullptr;
int accumulator = 0;
int lastFrame = 0;

Platform::WindowProcedure PreviousOf(Platform::WindowHandle window) {
    for (auto it = subclasses.rbegin(); it != subclasses.rend(); ++it) {
        if (it->window == window) return it->previous;
    }
    return nullptr;
}

__attribute__((stdcall, force_align_arg_pointer)) intptr_t WatchProcedure(
    Platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kMouseWheel) {
        accumulator += static_cast<int16_t>(static_cast<uint16_t>(wParam >> 16)) / kWheelDelta;
    } else if (message >= kFirstButtonMessage && message <= kLastButtonMessage &&
               KeyPresses::Process().SwallowCount() != 0) {
        return 0;
    }
    return Platform::CallWindowProcedure(PreviousOf(window), window, message, wParam, lParam);
}

// Puts the window's previous procedure back while the window still holds ours; false when
// ours must stay reachable through it.
bool PutBack(const Subclass& subclass) {
    if (!Platform::IsLiveWindow(subclass.window)) return true;
    if (Platform::WindowProcedureOf(subclass.window) != &WatchProcedure) return false;
    Platform::ReplaceWindowProcedure(subclass.window, subclass.previous);
    return true;
}

void Forget(Platform::WindowHandle window) {
    for (auto it = subclasses.begin(); it != subclasses.end();) {
        if (it->window == window && PutBack(*it)) {
            it = subclasses.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void Watch(Platform::WindowHandle window) {
    if (window == nullptr || window == watched) return;
    // The game made a new window: the old one gets its procedure back before the new is
    // watched.
    if (watched != nullptr) {
        Forget(watched);
        watched = nullptr;
    }
    if (Platform::WindowProcedureOf(window) == &WatchProcedure) {
        watched = window;
        return;
    }
    const Platform::WindowProcedure previous =
        Platform::ReplaceWindowProcedure(window, &WatchProcedure);
    if (previous == nullptr) return;
    subclasses.push_back({window, previous});
    watched = window;
    Log::Write(LogLevel::Info,
               "The game's window is watched for the mouse wheel, which the game itself does "
               "not read");
}

Platform::WindowHandle Watched() { return watched; }

Platform::WindowProcedure Procedure() { return &WatchProcedure; }

void EndFrame() {
    lastFrame = accumulator;
    accumulator = 0;
}

int LastFrameNotches() { return lastFrame; }

void Restore() {
    for (auto it = subclasses.begin(); it != subclasses.end();) {
        if (PutBack(*it)) {
            it = subclasses.erase(it);
        } else {
            ++it;
        }
    }
    watched = nullptr;
    accumulator = 0;
    lastFrame = 0;
}

}  // namespace WindowWatch
