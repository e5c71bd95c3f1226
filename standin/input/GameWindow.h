// The game's window: made with the game's own procedure, its handle kept where the game keeps
// it, and the messages the system sends it. The procedure records what reaches it and keeps
// the mouse buttons' states in the input object, as the game does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Window.h"

namespace Standin {

class GameImage;

namespace GameWindow {

// The messages the game's window hears from the mouse.
constexpr uint32_t kLeftButtonDown = 0x201;
constexpr uint32_t kLeftButtonUp = 0x202;
constexpr uint32_t kLeftButtonDoubleClick = 0x203;
constexpr uint32_t kRightButtonDown = 0x204;
constexpr uint32_t kRightButtonUp = 0x205;
constexpr uint32_t kRightButtonDoubleClick = 0x206;
constexpr uint32_t kMiddleButtonDown = 0x207;
constexpr uint32_t kMiddleButtonUp = 0x208;
constexpr uint32_t kMouseWheel = 0x20A;
// A message nothing in the mouse path knows.
constexpr uint32_t kActivate = 0x006;

// What the game's procedure answers every message, so a caller sees whose answer it got.
constexpr intptr_t kGameAnswer = 0x4D4F52;

struct Message {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Makes the game's window and writes its handle at kGameWindowAddress; the window made before
// goes, and what its procedure heard is forgotten. The image's globals call it.
Platform::WindowHandle Create(const GameImage& image);
// The window destroyed and the handle 0, as when the game ends or remakes its window.
void Destroy(const GameImage& image);
// The handle the game holds now.
Platform::WindowHandle Handle(const GameImage& image);
// The game's own procedure.
Platform::WindowProcedure Procedure();

// Messages that reached the game's procedure, in order.
const std::vector<Message>& Received();

// The system sends the game's window a message: whatever procedure the window has answers.
intptr_t Send(const GameImage& image, uint32_t message, uintptr_t wParam = 0,
              intptr_t lParam = 0);
// The wheel turned by delta (120 a notch): WM_MOUSEWHEEL with delta in wParam's high word.
intptr_t Wheel(const GameImage& image, int delta);

}  // namespace GameWindow

}  // namespace Standin
