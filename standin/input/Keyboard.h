// The game's keys: the key states of its input object, the keyboard-poll import slot holding
// the routine the game asks (it answers from a key-state source a test controls), and the
// game's own read of its keys through that slot, once a frame.
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;

// Offsets in the game's input object (kGameInputAddress), one byte each.
constexpr uint32_t kKeyStatesOffset = 14340;     // + key, for the keys 0 to 255
constexpr uint32_t kMouseStatesOffset = 14792;   // + key, for the mouse buttons 256 to 263
constexpr uint32_t kStateFlagAOffset = 14597;
constexpr uint32_t kStateFlagBOffset = 15056;
constexpr uint32_t kKeyboardModeOffset = 15057;  // non-zero: the game does not poll its keys
constexpr int kKeyCount = 264;
constexpr int kFirstMouseButton = 256;

// What the slot holds: stdcall (virtual key) -> state; only the low 16 bits are the answer.
using KeyboardPollRoutine = uint32_t(__attribute__((stdcall)) *)(int32_t virtualKey);

// Bit 15 of a poll's answer: the key is down.
constexpr uint32_t kKeyDownBit = 0x8000;
// What the game's poll leaves in the upper half of its answer: nothing the caller may use.
constexpr uint32_t kPollUpperJunk = 0x5A5A0000;

namespace Keyboard {

// The slot holds the game's poll again, every key of the source is up, the key states and the
// three mode bytes are 0 and the polls are forgotten; the image's globals call it.
void SetUp(const GameImage& image);

// The key-state source the game's poll answers from (keys 0 to 255).
void SetDown(int virtualKey, bool down);
// The routine the slot held at SetUp, and its calls since.
KeyboardPollRoutine GamePoll();
uint32_t Polls();

// The game's read of its keys: while the keyboard mode byte is 0, the state byte of every
// key 0 to 255 from the routine the slot holds now.
void Read(const GameImage& image);

// A byte of the game's input object.
uint8_t& Byte(const GameImage& image, uint32_t offset);
// The state byte of a key 0 to 263; 0 out of range.
uint8_t State(const GameImage& image, int key);

}  // namespace Keyboard

}  // namespace Standin
