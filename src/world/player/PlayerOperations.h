// The player table's operations, in the table's order: the reads, moves and counters
// (PlayerReads.cpp) and the take-overs (PlayerTakes.cpp). Each checks the tag and clears the
// last error; a failure answers 0 (-1 for Step and Ask) with the code and text set.
#pragma once

#include "api/OxelHost.h"

namespace PlayerOps {

int OXEL_CALL IsUp(ModHandle* handle);
int OXEL_CALL Get(ModHandle* handle, PlayerRecord* out);
int OXEL_CALL SetPosition(ModHandle* handle, const float* position);
int OXEL_CALL Turn(ModHandle* handle, float heading);
int OXEL_CALL Kill(ModHandle* handle, int hard);
int OXEL_CALL Revive(ModHandle* handle);
int OXEL_CALL GetLives(ModHandle* handle);
int OXEL_CALL SetLives(ModHandle* handle, int lives);
int OXEL_CALL GetScore(ModHandle* handle);
int OXEL_CALL AddScore(ModHandle* handle, int points, const float* position);
int OXEL_CALL SetScore(ModHandle* handle, int score);
uint32_t OXEL_CALL Subscribe(ModHandle* handle, int kind, PlayerEventFunction fn, void* user);
int OXEL_CALL Drive(ModHandle* handle, int driver, PlayerDriveFunction fn, void* user);
int OXEL_CALL HandBack(ModHandle* handle);
int OXEL_CALL GetDriver(ModHandle* handle);
int OXEL_CALL Step(ModHandle* handle, int dx, int dy, int flag, float amount);
int OXEL_CALL GetPlace(ModHandle* handle, PlayerPlace* out);
int OXEL_CALL Ask(ModHandle* handle, int question);
int OXEL_CALL StandInForState(ModHandle* handle, int state, PlayerStateFunction fn, void* user);
int OXEL_CALL GiveBackState(ModHandle* handle, int state);
int OXEL_CALL StandInFrontOfDeath(ModHandle* handle, PlayerDeathFunction fn, void* user);
int OXEL_CALL GiveBackDeath(ModHandle* handle);
int OXEL_CALL SetMoveHandler(ModHandle* handle, PlayerMoveFunction fn, void* user);
int OXEL_CALL ClearMoveHandler(ModHandle* handle);
int OXEL_CALL Burn(ModHandle* handle);
int OXEL_CALL SetPositionOnly(ModHandle* handle, const float* position);
int OXEL_CALL SetCollision(ModHandle* handle, int on);
int OXEL_CALL GetCollision(ModHandle* handle);

}  // namespace PlayerOps
