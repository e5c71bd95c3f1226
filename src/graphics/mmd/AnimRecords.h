// The game's records around an animation that the loader reads and writes: its sequences, its
// two box sets with their frames, and the animation block every entity carries; and the game
// routines and words the animation operations call through.
#pragma once

#include <cstddef>
#include <cstdint>

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace AnimAddresses {
// cdecl (anim, sequence name or null, block, address of a copy of the block's three words, 0).
constexpr uint32_t kAnimSetSequence = 0x4148F0;
// A data word holding the game's animation release routine (one argument: the animation).
constexpr uint32_t kAnimRelease = 0x691378;
}  // namespace AnimAddresses

// The game's allocator tags for what SizeAnimBox makes it give.
constexpr const char* kAnimBoxSource = "AnimBox";
constexpr uint32_t kAnimBoxSetLine = 12;
constexpr uint32_t kAnimBoxFramesLine = 26;

#pragma pack(push, 1)

struct AnimSequence {
    uint8_t game0[0x40];
    float value40;      // +0x40
    float value44;      // +0x44
    int32_t values[5];  // +0x48 .. +0x58
    uint8_t game5C[4];
    char text[0x58];    // +0x60
};

// A box record: word 0 the game's, then the box's six floats.
struct AnimBoxRecord {
    uint32_t word0;
    float values[6];
};

struct AnimBoxFrame {
    uint8_t ownBox;     // non-zero: the frame has a box of its own
    uint8_t game1[3];
    AnimBoxRecord box;  // +4
};

struct AnimBoxSet {
    AnimBoxRecord defaultBox;  // +0
    AnimBoxFrame* frames;      // +28
    int32_t frameCount;        // +32
};

// An entity's animation block, at kEntityAnimBlock in the entity.
struct AnimBlock {
    uint8_t game0[4];
    void* anim;          // +4   GameAnim*
    void* sequence;      // +8   the AnimSequence playing
    uint8_t game0C[0x2C - 0x0C];
    uint32_t handed[3];  // +0x2C the words a sequence start hands back to the game
    uint8_t game38[0x40 - 0x38];
    uint32_t flags;      // +0x40
    float value44;       // +0x44
    int32_t value48;     // +0x48
    int32_t value4C;     // +0x4C
    int32_t value50;     // +0x50
    float value54;       // +0x54
};

#pragma pack(pop)

constexpr size_t kAnimSequenceSize = 184;
constexpr size_t kAnimBoxSetSize = 36;
constexpr size_t kAnimBoxFrameSize = 32;
constexpr size_t kEntityAnimBlock = 0x4A0;
constexpr size_t kEntitySize = 1492;
// SizeAnimBox grows a set to at most this many frames.
constexpr int32_t kMaxAnimBoxFrames = 4096;

static_assert(sizeof(AnimSequence) == kAnimSequenceSize, "AnimSequence");
static_assert(offsetof(AnimSequence, text) == 0x60, "AnimSequence");
static_assert(sizeof(AnimBoxRecord) == 28, "AnimBoxRecord");
static_assert(sizeof(AnimBoxFrame) == kAnimBoxFrameSize, "AnimBoxFrame");
static_assert(sizeof(void*) != 4 || sizeof(AnimBoxSet) == kAnimBoxSetSize, "AnimBoxSet");
static_assert(sizeof(void*) != 4 || offsetof(AnimBlock, handed) == 0x2C, "AnimBlock");
static_assert(sizeof(void*) != 4 || offsetof(AnimBlock, value54) == 0x54, "AnimBlock");
