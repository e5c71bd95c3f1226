// The game's demo player: the player object the getter at its slot answers, with its list of
// scripts; the seven demo routines at their addresses (DemoRoutines.cpp); and the menus' demo,
// which loads a level's scripts through Demo_LoadList, starts the first, and each frame asks
// Demo_Active and Demo_GetMove and steers the player by the move (Demo_Next at a script's end,
// Demo_Break when the player presses the break key). So what a mod changes in a script, or
// drives itself, shows in where the player walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DemoRecords.h"

namespace Standin {

class GameImage;

using DemoActiveRoutine = DemoList*(__attribute__((cdecl))*)();
using DemoGetMoveRoutine = int32_t(__attribute__((thiscall))*)(DemoList* list, int32_t a,
                                                               int32_t* output, int32_t b);
using DemoListRoutine = int32_t(__attribute__((thiscall))*)(DemoList* list);
using DemoLoadListRoutine = uint32_t(__attribute__((thiscall))*)(DemoList* list,
                                                                 const char* const* paths);
using DemoScriptReadRoutine = int32_t(__attribute__((thiscall))*)(DemoScript* buffer,
                                                                  const char* path);
using DemoScriptFreeRoutine = void(__attribute__((thiscall))*)(DemoScript* script);
using DemoPlayerGetter = DemoPlayer*(__attribute__((cdecl))*)();
using DemoStopSetter = void(__attribute__((cdecl))*)(float fade);

namespace Demo {

// The key that breaks a playing demo in the menus (the space bar).
constexpr int kBreakKey = 0x20;

// A freshly mapped image: the player with an empty list, the getter and the stop setter in
// their slots, the flag bytes clear, the ledger empty and the menus' demo off.
void SetUp(const GameImage& image);
DemoPlayer* Player();
DemoList* List();
// The byte at kDemoPlayingFlagAddress of the bound image.
uint8_t& PlayingFlag();

// ---- What the game's routines do (DemoRoutines.cpp runs them at their addresses).

// A script starts: its clock, move, output and frames 0, its started word 1, its camera byte
// taken from the present byte, every entry cursor 0; the player and camera put at the script's
// place and camera start when it has them.
void StartScript(DemoScript& script);
// The list's playback fields 0.
void ClearPlayback(DemoList& list);
// A demo broken: no current script, the playing flag 0, the stop setter called with 1.0. (The
// camera's flags after it are the camera's own: the game leaves them.)
void Stop(DemoList& list);
// One move step of the current script (Demo_GetMove without its null check).
int32_t Step(DemoScript& script, int32_t frames, int32_t* output, int32_t peek);
// The list's scripts freed and the list emptied, then each path read and appended.
uint32_t LoadList(DemoList& list, const char* const* paths);
// Demo_Next: 1 when a next script is current (and started), 0 after the last.
int32_t Next(DemoList& list);
// DemoScript_Read: the file through Package_OpenFile; 1 when it is a script.
int32_t ReadScript(DemoScript& buffer, const char* path);
// DemoScript_Free: the script's arrays given back.
void FreeScript(DemoScript& script);

// ---- The menus' demo, as the game plays it.

// The menus show the level's demo: its scripts loaded, the first started; the list comes
// round again when it ends, until a key breaks it or the game leaves the menus. False when
// no script could be read.
bool PlayInMenus(const GameImage& image, const std::vector<std::string>& paths);
// The game leaves the menus: the demo stops through Demo_Break and does not come round again.
void LeaveMenus(const GameImage& image);
// Game_FrameTick's part.
void Tick();
// The game's exit: every script and the array freed.
void Release();

struct Ledger {
    uint32_t activeFrames = 0;   // frames Demo_Active answered a list to the menus
    uint32_t moves = 0;          // moves Demo_GetMove gave the menus
    int32_t steered[2] = {};     // the sums of their dx and dy
    int32_t lastOutput[3] = {};
    uint32_t nexts = 0;          // Demo_Next calls
    uint32_t rounds = 0;         // times the menus loaded the list again after its end
    uint32_t keyBreaks = 0;      // demos the break key broke
    uint32_t loads = 0;          // Demo_LoadList calls
    uint32_t reads = 0;          // DemoScript_Read calls
    uint32_t failedReads = 0;
    std::string lastReadError;
    uint32_t stops = 0;          // stop setter calls
    float lastFade = 0.0f;
};
const Ledger& Seen();

// A script's content, what the game read from its file and what play never moves: its value,
// place and camera start, each move's words and each entry list's entries.
std::vector<uint8_t> Contents(const DemoScript& script);
// The scripts the last Demo_LoadList read, in the list's order: each known by its moves array
// until DemoScript_Free frees it, so a later array at the same address is not taken for it.
struct MadeScript {
    const DemoMove* moves;
    std::vector<uint8_t> contents;
    bool freed = false;
};
const std::vector<MadeScript>& Made();

}  // namespace Demo

}  // namespace Standin
