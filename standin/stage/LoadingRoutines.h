// The game's loading screen as the stand-in keeps it: the current-dialog record at its game
// address, one loading-screen object that a test or Dialog_Show puts up or takes down, and
// what each call of Loading_SetProgress and Dialog_Show found. Loading_SetProgress starts with
// its signature bytes, run for real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;
struct LoadingScreenObject;

#pragma pack(push, 1)

// What the game's dialog objects begin with; the loading screen uses one slot of it.
struct LoadingScreenVtable {
    void* unused[3];
    // +0x0C: (this, progress, 0), thiscall, removes its two arguments: draws the screen.
    void(__attribute__((thiscall)) * draw)(LoadingScreenObject* self, int32_t progress,
                                            int32_t zero);
};
static_assert(offsetof(LoadingScreenVtable, draw) == 0x0C);

struct LoadingScreenObject {
    const LoadingScreenVtable* vtable;   // +0x000
    uint8_t unknown0[0x135 - 0x004];
    uint8_t busy;                        // +0x135: 1 while the loader loads mods on it
    uint8_t unknown1[0x13C - 0x136];
    char text[260];                      // +0x13C
    uint8_t unknown2[0x29C - 0x240];
    int32_t progress;                    // +0x29C
    uint8_t unknown3[0x4A0 - 0x2A0];
    char secondText[264];                // +0x4A0
    uint8_t modsShown;                   // +0x5A8: 1 once the loader has loaded mods on it
    uint8_t unknown4[3];
};
static_assert(offsetof(LoadingScreenObject, busy) == 0x135);
static_assert(offsetof(LoadingScreenObject, text) == 0x13C);
static_assert(offsetof(LoadingScreenObject, progress) == 0x29C);
static_assert(offsetof(LoadingScreenObject, secondText) == 0x4A0);
static_assert(offsetof(LoadingScreenObject, modsShown) == 0x5A8);
static_assert(sizeof(LoadingScreenObject) == 0x5AC);

// The game's current-dialog record.
struct DialogRecord {
    int32_t type;         // +0: which dialog is current
    uint32_t unknown[2];  // +4
    uint32_t object;      // +12: the dialog's object, 0 when none
};
static_assert(offsetof(DialogRecord, object) == 12);

#pragma pack(pop)

namespace LoadingScreen {

// The dialog type of the loading screen.
constexpr int32_t kType = 7;

// Makes the loading screen the current dialog, its object fresh: texts empty, both flag bytes
// 0, the progress value as given.
void Show(const GameImage& image, int32_t progress = 0);
// Makes another dialog current, with or without an object of its own.
void ShowOther(const GameImage& image, int32_t type, bool withObject);
// No dialog is current: type 0, no object. So the image is mapped.
void Hide(const GameImage& image);
// The record where the image holds it.
DialogRecord& Record(const GameImage& image);
// The one loading-screen object.
LoadingScreenObject& Object();

// One call of Loading_SetProgress, with what the screen held at that moment.
struct ProgressCall {
    uint32_t ecx;           // the record it was given
    int32_t progress;       // its stack argument
    bool drawn;             // it reached the screen's draw slot
    uint8_t busy;           // the object's flag bytes then
    uint8_t modsShown;
    std::string text;
    std::string secondText;
};
std::vector<ProgressCall> Calls();
void Reset();

}  // namespace LoadingScreen

// Dialog_Show: the current-dialog record in ECX, 0 in EDX, and the type and two words of the
// dialog to make current on the stack, which it removes. Type 7 puts the loading screen up
// with a fresh object (texts empty, flags and progress 0); type 0 leaves no dialog; any other
// type is a dialog with an object of its own. The record then holds the type, the two words
// and the object.
namespace Dialogs {

// One call, with what it was given.
struct ShowCall {
    uint32_t ecx;
    uint32_t edx;
    int32_t type;
    uint32_t first;
    uint32_t second;
};
std::vector<ShowCall> Calls();
// The object that dialogs other than the loading screen get.
const void* OtherObject();
void Reset();

}  // namespace Dialogs

}  // namespace Standin
