// The game's demo records as its demo player keeps them: the player the getter answers, its
// list of scripts, the 88-byte scripts, their 32-byte moves and the moves' entry lists. Every
// array is a block of the game's tracked allocator, since the game frees and grows them itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Standin {

constexpr uint32_t kDemoPlayerTag = 0x1F1F1F1F;

#pragma pack(push, 1)

// {entries, count, cursor}: a move's times, views or camera keyframes.
struct DemoEntryList {
    void* entries;
    int32_t count;
    int32_t cursor;  // the next entry playback has not reached
};
static_assert(sizeof(DemoEntryList) == 12);

// At a frame of its move the output turns to (dx, dy).
struct DemoTimeEntry {
    int32_t frame;
    int32_t dx;
    int32_t dy;
};
static_assert(sizeof(DemoTimeEntry) == 12);

// A view or a camera keyframe: an eye and a target, reached at a time of the script's clock.
struct DemoKeyframe {
    float eye[3];
    float target[3];
    float time;    // +24 seconds on the script's clock, above zero
    int32_t flag;  // +28 0 or 1
};
static_assert(sizeof(DemoKeyframe) == 32);
static_assert(offsetof(DemoKeyframe, time) == 24 && offsetof(DemoKeyframe, flag) == 28);

// One move: the output (dx, dy, flag) for a number of frames.
struct DemoMove {
    int32_t dx;
    int32_t dy;
    int32_t flag;
    int32_t frames;
    int32_t reserved;        // kept as the file gave it
    DemoEntryList* times;    // +20
    DemoEntryList* views;    // +24
    DemoEntryList* cameras;  // +28
};
static_assert(sizeof(DemoMove) == 32);
static_assert(offsetof(DemoMove, times) == 20 && offsetof(DemoMove, cameras) == 28);

struct DemoScript {
    float clock;             // +0  seconds since the script started
    float value;             // +4  the file's value
    DemoMove* moves;         // +8
    int32_t moveCount;       // +12
    int32_t place[4];        // +16 room number, x and y (float bits), facing
    int32_t hasPlace;        // +32
    int32_t currentMove;     // +36
    int32_t started;         // +40
    int32_t output[3];       // +44 the move's output as the time entries turned it
    int32_t moveFrames;      // +56 frames played of the current move
    uint8_t cameraOn;        // +60 taken from +61 when the script starts
    uint8_t hasCameraStart;  // +61
    uint8_t reserved62[2];
    float cameraPosition[3];   // +64
    float cameraDirection[3];  // +76
};
static_assert(sizeof(DemoScript) == 88);
static_assert(offsetof(DemoScript, hasPlace) == 32 && offsetof(DemoScript, currentMove) == 36 &&
              offsetof(DemoScript, output) == 44 && offsetof(DemoScript, cameraOn) == 60 &&
              offsetof(DemoScript, cameraPosition) == 64 &&
              offsetof(DemoScript, cameraDirection) == 76);

struct DemoList {
    DemoScript* scripts;     // +0
    int32_t count;           // +4
    int32_t currentIndex;    // +8
    DemoScript* current;     // +12 null when none plays
    int32_t framesPlayed;    // +16 frames of the current script
    int32_t movesDone;       // +20 moves of the current script played to their end
    uint8_t reserved24[16];
    int32_t lastFlag;        // +40 the output flag given last
    DemoKeyframe* view;      // +44 the view in effect, in the current move's view list
    uint8_t reserved48[56];
    int32_t turns;           // +104 time entries the current script has reached
    DemoKeyframe* camera;    // +108 the camera keyframe in effect
};
static_assert(sizeof(DemoList) == 112);
static_assert(offsetof(DemoList, current) == 12 && offsetof(DemoList, lastFlag) == 40 &&
              offsetof(DemoList, view) == 44 && offsetof(DemoList, turns) == 104 &&
              offsetof(DemoList, camera) == 108);

struct DemoPlayer {
    uint32_t tag;            // kDemoPlayerTag
    uint8_t reserved4[68];
    DemoList* list;          // +72
};
static_assert(sizeof(DemoPlayer) == 76 && offsetof(DemoPlayer, list) == 72);

#pragma pack(pop)

}  // namespace Standin
