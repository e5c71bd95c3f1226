// The game's level control routines, called by the loader at their fixed addresses: the pause
// query and switch, the carry-over pair (the room change really moves into the neighbour room
// of the level), the level check and Level_PlayFile (which really loads the named level
// through Level_Load), the exit path's routines, and the level's clocks and statistics in the
// data section. Each reads every argument the game's would, so a bad one fails a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

namespace LevelControl {

// A freshly mapped image: not paused, no exit handler, nothing recorded; the routines bound
// to it.
void SetUp(const GameImage& image);

bool Paused();
// The level paths Level_PlayFile was given, and the calls of the exit path's routines, each a
// short name with its arguments ("close menus", "end run", "close dialog", "return to menu
// 7"), in order.
std::vector<std::string> PlayedFiles();
std::vector<std::string> ExitCalls();
// The entry point the carry-over's first routine computed last: x, y, z.
std::vector<float> LastEntryPoint();

// The level paths the game's level list knows.
constexpr const char* kKnownLevels[] = {"levels/level1.lvl", "levels/bonus1.lvl"};

}  // namespace LevelControl

}  // namespace Standin
