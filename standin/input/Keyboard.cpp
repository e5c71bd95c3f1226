// The key-state source and the game's read of its keys. The game reads the slot anew for each
// key, as its code calls through the import, so whatever the loader wrote there answers.
#include "Keyboard.h"

#include <array>
#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

namespace Standin {

namespace {

struct Source {
    std::array<bool, 256> down{};
    uint32_t polls = 0;
};

Source& TheSource() {
    static Source source;
    return source;
}

__attribute__((stdcall, force_align_arg_pointer)) uint32_t PollKey(int32_t virtualKey) {
    Source& source = TheSource();
    ++source.polls;
    const bool down = virtualKey >= 0 && virtualKey < 256 && source.down[virtualKey];
    return kPollUpperJunk | (down ? kKeyDownBit | 1u : 0u);
}

}  // namespace

namespace Keyboard {

void SetUp(const GameImage& image) {
    TheSource() = Source{};
    // The image is still writable while its globals are set up: the import table is filled
    // before the game's code runs, as the system's loader does.
    *image.At<uint32_t>(kKeyboardPollSlotAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&PollKey));
    std::memset(&Byte(image, kKeyStatesOffset), 0, 256);
    std::memset(&Byte(image, kMouseStatesOffset + kFirstMouseButton), 0, 8);
    for (uint32_t offset : {kStateFlagAOffset, kStateFlagBOffset, kKeyboardModeOffset}) {
        Byte(image, offset) = 0;
    }
}

void SetDown(int virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256) TheSource().down[virtualKey] = down;
}

KeyboardPollRoutine GamePoll() { return &PollKey; }

uint32_t Polls() { return TheSource().polls; }

void Read(const GameImage& image) {
    if (Byte(image, kKeyboardModeOffset) != 0) return;
    const uint32_t* slot = image.At<uint32_t>(kKeyboardPollSlotAddress);
    for (int key = 0; key < 256; ++key) {
        const auto poll = reinterpret_cast<KeyboardPollRoutine>(static_cast<uintptr_t>(*slot));
        if (poll == nullptr) continue;
        Byte(image, kKeyStatesOffset + key) = (poll(key) & kKeyDownBit) != 0 ? 1 : 0;
    }
}

uint8_t& Byte(const GameImage& image, uint32_t offset) {
    return *image.At<uint8_t>(kGameInputAddress + offset);
}

uint8_t State(const GameImage& image, int key) {
    if (key < 0 || key >= kKeyCount) return 0;
    return key < kFirstMouseButton ? Byte(image, kKeyStatesOffset + key)
                                   : Byte(image, kMouseStatesOffset + key);
}

}  // namespace Keyboard

}  // namespace Standin
