// The player's take-overs, each held by one mod at a time: the driver of his think, the
// stand-in in front of his death, the four state stand-ins and the move handler; and the two
// detours the first two put into his entity (think +0x5B8, kill +0x5C4), re-applied every
// frame while held so that a new player entity is driven too. No think or kill pointer of
// the loader's may stay in a game entity once the holds are gone at uninstall.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "world/access/WorldRecords.h"
#include "world/shared/ExclusiveHold.h"

namespace PlayerHolds {

struct Driver {
    int32_t driver = 0;
    PlayerDriveFunction fn = nullptr;
    void* user = nullptr;
    uint32_t release = 0;  // the id of its ReleaseEntry on the holder
};
struct Death {
    PlayerDeathFunction fn = nullptr;
    void* user = nullptr;
    uint32_t release = 0;
};
struct State {
    PlayerStateFunction fn = nullptr;
    void* user = nullptr;
    uint32_t release = 0;
};
struct Move {
    PlayerMoveFunction fn = nullptr;
    void* user = nullptr;
};

constexpr int32_t kStates = 4;

ExclusiveHold<Driver>& DriverHold();
ExclusiveHold<Death>& DeathHold();
ExclusiveHold<State>& StateHold(int32_t state);
ExclusiveHold<Move>& MoveHold();

// The detours into the player's entity, the game's routines saved first; false when his
// slot cannot be written.
bool PutThinkDetour(GameEntity* player);
bool PutKillDetour(GameEntity* player);

// Ends a hold: the game's routine back where the detour stands, the hold cleared. What a
// ReleaseEntry, a give-back and the unload run.
void ReleaseDriver();
void ReleaseDeath();
void ReleaseState(int32_t state);
// The ReleaseEntry functions; the argument names the take, so an entry left from an earlier
// take ends nothing of a later one.
void OXEL_CALL ReleaseDriverEntry(uint32_t take);
void OXEL_CALL ReleaseDeathEntry(uint32_t take);
void OXEL_CALL ReleaseStateEntry(uint32_t stateAndTake);
// A first take of a hold: the argument its ReleaseEntry carries.
uint32_t FirstDriverTake();
uint32_t FirstDeathTake();
uint32_t FirstStateTake(int32_t state);

// The frame callback: while the driver or the death stand-in is held, the current player's
// think or kill gets its detour again when the game put another routine there.
void ReapplyDetours();

// The snapshot handed to drivers and state handlers.
PlayerSnapshot SnapshotOf(const GameEntity& entity);

// Uninstall: every hold ended, then every entity of the current room and the running game's
// player walked: a think or kill that is still a detour gets the game's routine back (none
// when the game's was never seen).
void Uninstall();
// A mod's unload: what it holds ends.
void DropMod(const ModHandle* mod);
// Every hold whose handler lies in the code ends, whoever holds it.
void DropCode(const CodeRange& code);

// Detours, as the game calls them (C calling convention).
int32_t __attribute__((cdecl)) ThinkDetour(GameEntity* entity);
int32_t __attribute__((cdecl)) KillDetour(GameEntity* entity, int32_t argument);

}  // namespace PlayerHolds
