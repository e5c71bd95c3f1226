// The game's routines and data the world interface calls and reads at fixed addresses (not
// detoured): pause, the carry-over pair, the level check and Level_PlayFile, the exit path,
// the bonus clock, the level time and the level statistics. Each answers false or null when
// what it needs is not mapped.
#pragma once

#include <cstdint>

#include "core/game/SignatureTable.h"
#include "world/access/WorldRecords.h"

namespace WorldGame {

// Addresses at the preferred base.
constexpr uint32_t kPauseQueryAddress = 0x426750;   // () -> byte
constexpr uint32_t kPauseSwitchAddress = 0x426760;  // (int on), the caller removes it
constexpr uint32_t kEntryPointAddress = 0x43DD50;   // (vector[3], &player +0x120, side)
constexpr uint32_t kRoomChangeAddress = 0x442F80;   // GameRun in ECX; (vector, dx, dy)
constexpr uint32_t kLevelCheckAddress = 0x422F40;   // list in ECX, 0 in EDX; (path) -> byte
constexpr uint32_t kLevelListAddress = 0x67A080;
constexpr uint32_t kBonusLevelAddress = 0x694628;   // byte, non-zero on a bonus level
constexpr uint32_t kBonusClockAddress = 0x69462C;   // float seconds
constexpr uint32_t kLevelTimeAddress = 0x6946D4;    // float seconds
constexpr uint32_t kLevelStatsAddress = 0x694680;   // 88 bytes
constexpr uint32_t kLevelStatsSize = 88;

// The exit path, in the order it runs.
constexpr uint32_t kExitHandlerPointerAddress = 0x69137C;  // routine (0), may be null
// Menu_CloseAll: manager in ECX, 0 in EDX.
constexpr uint32_t kMenuCloseAllAddress =
    SignatureTable::kRows[SignatureTable::RowOf("Menu_CloseAll")].expectedAddress;
constexpr uint32_t kRunEndAddress = 0x442340;              // GameRun in ECX, 0 in EDX
// WorldAddresses::kLives, set to 0
constexpr uint32_t kDialogCloseAddress = 0x43A380;         // dialog record in ECX, 0 in EDX
// LoadingScreen::kCurrentDialogAddress, the dialog record
// GameMenus::kManagerPointerAddress
constexpr uint32_t kMenuReturnAddress = 0x43C9E0;  // manager, 0; (datum, 0) it removes
constexpr uint32_t kMenuReturnDatumAddress = 0x4CF0E8;

// The statistics words a mod's record carries, in the record's order.
constexpr uint32_t kStatsOffsets[16] = {0x24, 0x28, 0x2C, 0x30, 0x1C, 0x20, 0x10, 0x14,
                                        0x34, 0x38, 0x3C, 0x40, 0x44, 0x48, 0x4C, 0x50};

bool QueryPause(bool& paused);
bool SwitchPause(bool paused);
// Both routines of the carry-over, the room step given; false when either is not mapped.
bool CarryOver(GameRun* run, GameEntity* player, int32_t side, int32_t dx, int32_t dy);
// False when the check is not mapped; else known says whether the game has the level.
bool CheckLevel(const char* path, bool& known);
bool PlayFile(const char* path);
// The six steps of leaving the level; false, nothing run, when an address is not mapped or
// the menu manager pointer is null.
bool RunExitPath();

uint8_t* BonusLevel();
float* BonusClock();
float* LevelTime();
uint8_t* LevelStats();

}  // namespace WorldGame
