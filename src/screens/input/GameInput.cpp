// The game's input addresses under the host delta, each checked where it is formed.
#include "GameInput.h"

#include <cstring>

#include "core/frame/GameStatic.h"
#include "core/game/HostModule.h"
#include "core/memory/RangeCommitted.h"
#include "screens/shared/ScreensGame.h"

namespace GameInput {

namespace {

// A routine counts as there when the bytes a call starts with are.
constexpr size_t kRoutineBytes = 8;

using HostModule::GameAddress;

// The shared check: made at the first FrameObject after BeginFrameCheck.
struct SweepCheck {
    bool shared = false;
    bool checked = false;
    uint8_t* object = nullptr;
};
SweepCheck frameCheck;

// The per-frame paths read and write only the object's tail, from the key states to the mode
// byte, so only those pages are walked: one region, where the whole object spans five pages.
uint8_t* ObjectTail() {
    auto* object = reinterpret_cast<uint8_t*>(GameAddress(kObjectAddress));
    return RangeCommitted(object + kKeyStatesOffset, kObjectSize - kKeyStatesOffset,
                          Access::kWritableMask)
               ? object
               : nullptr;
}

}  // namespace

uint8_t* Object() {
    // The object spans pages that need not make one region: each is walked, and each must
    // take the key states the loader writes.
    auto* object = reinterpret_cast<uint8_t*>(GameAddress(kObjectAddress));
    return RangeCommitted(object, kObjectSize, Access::kWritableMask) ? object : nullptr;
}

uint8_t* FrameObject() {
    if (!frameCheck.shared) return ObjectTail();
    if (!frameCheck.checked) frameCheck = SweepCheck{true, true, ObjectTail()};
    return frameCheck.object;
}

void BeginFrameCheck() { frameCheck = SweepCheck{true, false, nullptr}; }

void ContinueFrameCheck() {
    if (!frameCheck.shared) BeginFrameCheck();
}

void EndFrameCheck() { frameCheck = SweepCheck{}; }

uint8_t* State(uint8_t* object, int key) {
    if (object == nullptr || key < 0 || key >= kKeyCount) return nullptr;
    return object + (key < 256 ? kKeyStatesOffset : kMouseStatesOffset) + key;
}

uint8_t* Binding(int key) {
    uint8_t* object = Object();
    if (object == nullptr || key < 0 || key >= kKeyCount) return nullptr;
    return object + (key < 256 ? kBindingsOffset : kMouseBindingsOffset) +
           static_cast<uint32_t>(key) * kBindingSize;
}

bool KeyboardMode(const uint8_t* object) {
    return object != nullptr && object[kKeyboardModeOffset] != 0;
}

void** KeyboardPollSlot() { return GameStatic<void*>::Now(kKeyboardPollSlotAddress); }

CursorGetRoutine CursorGet() {
    return reinterpret_cast<CursorGetRoutine>(GameStatic<uint8_t>::Now(kCursorGetAddress, kRoutineBytes));
}

CursorSetRoutine CursorSet() {
    return reinterpret_cast<CursorSetRoutine>(GameStatic<uint8_t>::Now(kCursorSetAddress, kRoutineBytes));
}

uintptr_t CursorHideAddress() { return GameAddress(kCursorHideAddress); }

Platform::WindowHandle Window() {
    // A static of the game's image, read by the frame pass and the mod screen every frame.
    static GameStatic<const uint32_t> windowSlot(ScreensGame::kWindowHandleAddress);
    const uint32_t* slot = windowSlot.Get();
    if (slot == nullptr) return nullptr;
    uint32_t handle;
    std::memcpy(&handle, slot, sizeof handle);
    return reinterpret_cast<Platform::WindowHandle>(static_cast<uintptr_t>(handle));
}

}  // namespace GameInput
