// The game's demo player as the loader reads and writes it in place: its records, the
// addresses of its routines and globals (preferred base, shifted by the load delta before
// use). Member routines take their object in ECX and 0 in EDX and remove their own stack
// arguments, which is GCC's fastcall form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DemoGame {

// ---- data ----
constexpr uint32_t kPlayerGetterPointer = 0x69139C;  // DemoPlayer* (*)(void)
constexpr uint32_t kStopSetterPointer = 0x6913BC;    // void (*)(float), caller-cleaned
constexpr uint32_t kPlayingFlag = 0x694635;          // 1 while a started script plays
constexpr uint32_t kStoppedFlagA = 0x694788;         // both set to 1 by a stop
constexpr uint32_t kStoppedFlagB = 0x694789;

// ---- routines the loader detours ----
constexpr uint32_t kDemoActive = 0x437930;    // () -> DemoList* while a demo plays
constexpr uint32_t kDemoGetMove = 0x437BE0;   // list, (a, uint32_t output[3], b)
constexpr uint32_t kDemoBreak = 0x4377C0;     // list, ()
constexpr uint32_t kDemoLoadList = 0x438630;  // list, (argument) -> byte

// ---- routines the loader calls ----
constexpr uint32_t kDemoNext = 0x437810;        // list, ()
constexpr uint32_t kDemoScriptRead = 0x438370;  // script buffer, (path) -> nonzero when read
constexpr uint32_t kDemoScriptFree = 0x437970;  // script, (): frees its arrays

constexpr uint32_t kPlayerTag = 0x1F1F1F1F;

// {pointer to the entries, count, cursor}
struct EntryList {
    uint8_t* entries;
    int32_t count;
    int32_t cursor;
};
static_assert(sizeof(EntryList) == 12, "an entry list is 12 bytes");

constexpr uint32_t kTimeListOffset = 20;
constexpr uint32_t kViewListOffset = 24;
constexpr uint32_t kCameraListOffset = 28;
constexpr uint32_t kTimeEntrySize = 12;   // three words
constexpr uint32_t kViewEntrySize = 32;   // seven words (the time a float at +24), a flag at +28
constexpr uint32_t kEntryTimeOffset = 24;
constexpr uint32_t kEntryFlagOffset = 28;

struct DemoMove {
    uint32_t words[5];     // +0
    EntryList* times;      // +20
    EntryList* views;      // +24
    EntryList* cameras;    // +28
};
static_assert(sizeof(DemoMove) == 32, "a demo move is 32 bytes");
static_assert(offsetof(DemoMove, times) == kTimeListOffset &&
                  offsetof(DemoMove, views) == kViewListOffset &&
                  offsetof(DemoMove, cameras) == kCameraListOffset,
              "a move's entry lists");

struct DemoScript {
    float clock;              // +0: set to 0 when the script starts
    float value;              // +4
    DemoMove* moves;          // +8
    int32_t moveCount;        // +12
    uint32_t place[4];        // +16: $player_place
    uint32_t placePresent;    // +32
    int32_t currentMove;      // +36
    uint32_t started;         // +40: 1 when started, and in a script made empty
    uint32_t playback[4];     // +44 to +56
    uint8_t cameraStarted;    // +60: takes the byte at +61 when the script starts
    uint8_t cameraPresent;    // +61: $camera_start present
    uint8_t pad[2];
    float cameraPosition[3];  // +64
    float cameraDirection[3]; // +76
};
static_assert(sizeof(DemoScript) == 88, "a demo script is 88 bytes");
static_assert(offsetof(DemoScript, currentMove) == 36 && offsetof(DemoScript, started) == 40 &&
                  offsetof(DemoScript, playback) == 44 &&
                  offsetof(DemoScript, cameraStarted) == 60 &&
                  offsetof(DemoScript, cameraPosition) == 64 &&
                  offsetof(DemoScript, cameraDirection) == 76,
              "DemoScript layout");

struct DemoList {
    DemoScript* scripts;      // +0
    int32_t count;            // +4
    int32_t currentIndex;     // +8
    DemoScript* current;      // +12: null when none plays
    uint32_t state16;         // +16: playback state, zeroed at a start or stop
    uint32_t state20;         // +20
    uint32_t words24[4];      // +24
    uint32_t state40;         // +40
    uint8_t* cursor44;        // +44: into an entry list, moved with a list that grows
    uint32_t words48[14];     // +48
    uint32_t state104;        // +104
    uint8_t* cursor108;       // +108
};
static_assert(offsetof(DemoList, state16) == 16 && offsetof(DemoList, state40) == 40 &&
                  offsetof(DemoList, cursor44) == 44 && offsetof(DemoList, state104) == 104 &&
                  offsetof(DemoList, cursor108) == 108,
              "DemoList layout");
// The bytes of a list the loader reads and writes.
constexpr uint32_t kListSize = sizeof(DemoList);

struct DemoPlayer {
    uint32_t tag;          // +0: kPlayerTag, else there is no player
    uint32_t words[17];
    DemoList* list;        // +72
};
static_assert(offsetof(DemoPlayer, list) == 72, "DemoPlayer layout");

}  // namespace DemoGame
