// The game's launcher dialog as the stand-in plays it: the launcher object, the dialog's
// item table, the five routines the loader detours, and a modal run of the dialog that a
// script of the player's commands drives. The windows, items and bitmaps live in the POSIX
// window double, where the loader's own calls reach them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/posix/PosixWindows.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// The game's launcher dialog object.
struct GameLauncherObject {
    uint32_t vtable;                 // +0
    Platform::WindowHandle window;   // +4: the dialog, while it runs
    uint32_t unknown8;               // +8
    Platform::GdiHandle banner;      // +12: the banner bitmap
    uint8_t unknown16[16];           // +16
    Platform::GdiHandle memoryDc;    // +32: the banner's memory DC, made when first needed
    uint8_t unknown36[28];
};
static_assert(offsetof(GameLauncherObject, banner) == 12);
static_assert(offsetof(GameLauncherObject, memoryDc) == 32);

// One record of the dialog's item table.
struct LauncherItemRecord {
    int32_t id;        // +0
    uint32_t word;     // +4
    const char* name;  // +8
};
static_assert(sizeof(LauncherItemRecord) == 12);
#pragma pack(pop)

namespace Launcher {

// The dialog's id, as the game passes it to Dialog_RunModal.
constexpr uint32_t kDialogId = 101;
// Another of the game's dialogs, with no items.
constexpr uint32_t kOtherDialogId = 102;
// Items and commands of the dialog.
constexpr int kPlay = 1;      // IDOK: ends the dialog, the game starts
constexpr int kQuit = 2;      // IDCANCEL
constexpr int kResolution = 1000;
constexpr int kWindowed = 1001;
constexpr int kEditor = 1002;   // optional
constexpr int kReadme = 1003;
constexpr int kMods = 1004;     // optional
constexpr int kVersion = 1005;
constexpr int kWebsite = 1006;  // optional
constexpr int kBannerPicture = 1007;  // its record has no name

// The game's own banner: 400 x 80, 24 bits.
constexpr int32_t kBannerWidth = 400;
constexpr int32_t kBannerHeight = 80;

// Writes the item table and forgets the last run; the image's globals call it.
void SetUp(const GameImage& image);

// The commands the player gives in the next run, in order (each a button's id); the dialog
// ends at Play or Quit, or is closed (as Quit) once they run out.
void Script(std::vector<int> commands);

// The game's start: Launcher_OwnRun on the launcher object, through its address.
int Run(const GameImage& image);
// Dialog_RunModal of another dialog, through its address.
int RunOther(const GameImage& image);
// A command sent to Launcher_OnCommand through its address, as the dialog would.
int SendCommand(const GameImage& image, uint32_t first, uint32_t second);

GameLauncherObject& Object();

// What the last run of the dialog came to.
struct RunRecord {
    bool ownRun = false;            // the game's own run ran
    bool dialogShown = false;       // the dialog's window was made
    int result = 0;                 // what Dialog_RunModal answered
    std::vector<uint32_t> commands; // the first words of the commands that reached the game
    std::string title;              // at the dialog's end
    std::map<int, PosixWindows::WindowState> items;
    PosixWindows::BitmapState banner;
    bool gamesBanner = false;       // the banner was still the game's own
    bool memoryDc = false;          // a memory DC had been made for it
};
RunRecord LastRun();

// The items as the game makes them: id to text.
const std::map<int, std::string>& ItemTexts();

}  // namespace Launcher

}  // namespace Standin
