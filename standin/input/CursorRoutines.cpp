// Cursor_Get, Cursor_Set and Cursor_Hide. Each hands its stack arguments to C++ here and removes
// them itself on the way out, as the game's routines do.
#include "CursorRoutines.h"

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/input/InputArea.h"
#include "platform/Window.h"

namespace Standin {

namespace {

using X86::Reg;

// ShowCursor calls the game makes at most to bring the display count where it wants it.
constexpr int kMaxShowCalls = 64;

struct State {
    Cursor::Position position{320.0f, 240.0f};
    uint32_t hideCalls = 0;
};

State& TheState() {
    static State state;
    return state;
}

__attribute__((cdecl, force_align_arg_pointer)) void GetCursor(float* x, float* y) {
    if (x != nullptr) *x = TheState().position.x;
    if (y != nullptr) *y = TheState().position.y;
}

__attribute__((cdecl, force_align_arg_pointer)) void SetCursor(float x, float y) {
    TheState().position = {x, y};
}

// The game drives the display count past the edge, whatever it was before.
__attribute__((cdecl, force_align_arg_pointer)) void HideCursor(uint32_t ebx) {
    ++TheState().hideCalls;
    const bool hide = (ebx & 0xFF) != 0;
    for (int i = 0; i < kMaxShowCalls; ++i) {
        const int count = Platform::ShowSystemCursor(!hide);
        if (hide ? count < 0 : count >= 0) break;
    }
}

// (x, y) on the stack: both passed on to C++, then removed.
Routine TwoArguments(const char* name, uint32_t address, const void* body) {
    Routine routine;
    routine.name = name;
    routine.address = address;
    // PUSH [ESP+8] / PUSH [ESP+8]: the second argument, then the first.
    routine.pattern = "FF 74 24 08 FF 74 24 08";
    routine.continuation = [body](CodeWriter& code, const GameImage&) {
        code.Call(body);
        code.AddEsp(0x08);
        code.Ret(0x08);
    };
    return routine;
}

Routine CursorHide() {
    Routine routine;
    routine.name = "Cursor_Hide";
    routine.address = kCursorHideAddress;
    routine.pattern = "53 8A 5C 24 08 56";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Ebx);
        code.Call(reinterpret_cast<const void*>(&HideCursor));
        code.AddEsp(0x04);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Ret(0x04);
    };
    return routine;
}

}  // namespace

std::vector<Routine> CursorRoutines() {
    return {TwoArguments("Cursor_Get", kCursorGetAddress, reinterpret_cast<const void*>(&GetCursor)),
            TwoArguments("Cursor_Set", kCursorSetAddress, reinterpret_cast<const void*>(&SetCursor)),
            CursorHide()};
}

namespace Cursor {

void Reset() { TheState() = State{}; }

Position Where() { return TheState().position; }

void Place(float x, float y) { TheState().position = {x, y}; }

uint32_t HideCalls() { return TheState().hideCalls; }

void Hide(const GameImage& image, bool hide) {
    reinterpret_cast<CursorHideRoutine>(image.Address(kCursorHideAddress))(hide ? 1 : 0);
}

}  // namespace Cursor

}  // namespace Standin
