// The game's window through the POSIX window double: the window, its procedure and the
// messages the system would send it.
#include "GameWindow.h"

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "Keyboard.h"
#include "platform/posix/PosixWindows.h"

namespace Standin {

namespace {

// Stands in for the game's side of its window. One static State holds the window, a pointer to the
// input object inside the image and the log of messages. Create sets all three up, so it has to
// run before button messages can reach the input object. Send takes the handle from the image, and
// a message that gets to GameProcedure is logged, applied to the button states and answered with
// kGameAnswer. Destroy keeps the log readable until the next Create.
constexpr Platform::WindowRect kWindowRect{0, 0, 646, 505};

struct State {
    Platform::WindowHandle window = nullptr;
    uint8_t* input = nullptr;  // the game's input object
    std::vector<GameWindow::Message> received;
};

State& TheState() {
    static State state;
    return state;
}

// The mouse button a message is about (256 left, 257 right, 258 middle) and whether it goes
// down; -1 for another message.
int ButtonOf(uint32_t message, bool& down) {
    // Double-click messages fall to the default: they are logged but change no button state. There
    // down is left unwritten, so the caller initialises it.
    switch (message) {
        case GameWindow::kLeftButtonDown: down = true; return 256;
        case GameWindow::kLeftButtonUp: down = false; return 256;
        case GameWindow::kRightButtonDown: down = true; return 257;
        case GameWindow::kRightButtonUp: down = false; return 257;
        case GameWindow::kMiddleButtonDown: down = true; return 258;
        case GameWindow::kMiddleButtonUp: down = false; return 258;
        default: return -1;
    }
}

// The attribute realigns the stack on entry, since a caller may keep it aligned to only four
// bytes.
__attribute__((stdcall, force_align_arg_pointer)) intptr_t GameProcedure(
    Platform::WindowHandle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    State& state = TheState();
    state.received.push_back({message, wParam, lParam});
    bool down = false;
    const int button = ButtonOf(message, down);
    if (button >= 0 && state.input != nullptr) {
        // The button number is itself the index, so the right button's state is the byte 257 past
        // kMouseStatesOffset.
        state.input[kMouseStatesOffset + button] = down ? 1 : 0;
    }
    return GameWindow::kGameAnswer;
}

void Write(const GameImage& image, Platform::WindowHandle window) {
    *image.At<uint32_t>(kGameWindowAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

}  // namespace

namespace GameWindow {

Platform::WindowHandle Create(const GameImage& image) {
    State& state = TheState();
    // The old window goes before the log is cleared, so anything its procedure hears while being
    // destroyed is forgotten too.
    if (state.window != nullptr) PosixWindows::DestroyWindow(state.window);
    state.received.clear();
    state.input = image.At<uint8_t>(kGameInputAddress);
    state.window = PosixWindows::CreateWindow(nullptr, 0, "Morvanth", kWindowRect);
    PosixWindows::SetProcedure(state.window, &GameProcedure);
    // The handle is published last, when the window already has its procedure.
    Write(image, state.window);
    return state.window;
}

void Destroy(const GameImage& image) {
    State& state = TheState();
    if (state.window != nullptr) PosixWindows::DestroyWindow(state.window);
    state.window = nullptr;
    // Teardown may come after the image is unmapped, when writing to its address would crash.
    if (image.Mapped()) Write(image, nullptr);
}

// Reads the image rather than State, so it follows whatever is stored there and gives null after
// Destroy.
Platform::WindowHandle Handle(const GameImage& image) {
    return reinterpret_cast<Platform::WindowHandle>(
        static_cast<uintptr_t>(*image.At<uint32_t>(kGameWindowAddress)));
}

Platform::WindowProcedure Procedure() { return &GameProcedure; }

const std::vector<Message>& Received() { return TheState().received; }

intptr_t Send(const GameImage& image, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return PosixWindows::Send(Handle(image), message, wParam, lParam);
}

intptr_t Wheel(const GameImage& image, int delta) {
    // Narrowing to 16 bits keeps a negative delta's sign inside the high word: -120 becomes 0xFF88
    // and wParam 0xFF880000, while 120 gives 0x00780000.
    const auto high = static_cast<uint16_t>(static_cast<int16_t>(delta));
    return Send(image, kMouseWheel, static_cast<uintptr_t>(high) << 16);
}

}  // namespace GameWindow

}  // namespace Standin
