// The hooks the player capability places on demand and keeps until shutdown: the four
// Player_Update state routines (on the first StandInForState, all four or none) and
// Player_AdjustMove (on the first SetMoveHandler). Each is tried once; later asks answer the
// first outcome. While nobody holds a state or the move handler the detours pass straight
// through to the game's routines.
#pragma once

namespace PlayerHooks {

bool EnsureStates();
bool EnsureAdjustMove();
// Every hook removed and marked not attempted.
void Uninstall();

}  // namespace PlayerHooks
