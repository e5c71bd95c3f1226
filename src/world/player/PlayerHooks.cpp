/*
 * Puts detours in front of five of the game's player routines, four for his states and one that
 * adjusts his move, so that a mod's handler can run first. Each state's number picks its row in
 * kRows, its record through StateHook and its hold in PlayerHolds, so the three must stay in the
 * same order. A state detour lets the handler replace the game's routine, while the move detour
 * only changes the two values that routine gets. The hooks go in on demand through EnsureStates
 * and EnsureAdjustMove, and stay until Uninstall.
 */
#include "world/player/PlayerHooks.h"

#include <string>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "world/player/PlayerHolds.h"
#include "world/shared/LazyHook.h"

namespace {

using PlayerHolds::kStates;

// PUSH EBX / PUSH ESI / MOV ESI,[ESP+C].
constexpr uint8_t kOnFoot[] = {0x53, 0x56, 0x8B, 0x74, 0x24, 0x0C};
// FLDZ / PUSH EBX / PUSH ESI / FST [0x6934E4].
constexpr uint8_t kLadder[] = {0xD9, 0xEE, 0x53, 0x56, 0xD9, 0x15, 0xE4, 0x34, 0x69, 0x00};
// FLDZ / PUSH EBX / PUSH EBP / FST [0x6934E4].
constexpr uint8_t kChain[] = {0xD9, 0xEE, 0x53, 0x55, 0xD9, 0x15, 0xE4, 0x34, 0x69, 0x00};
// MOV EAX,[ESP+8] / PUSH EBX.
constexpr uint8_t kPipe[] = {0x8B, 0x44, 0x24, 0x08, 0x53};
// MOV ECX,[ESP+4] / MOV EAX,[ECX+0x178].
constexpr uint8_t kAdjustMove[] = {0x8B, 0x4C, 0x24, 0x04, 0x8B, 0x81, 0x78, 0x01, 0x00, 0x00};
constexpr uint32_t kAdjustMoveAddress = 0x441ED0;

using TwoWords = int32_t(__attribute__((cdecl)) *)(GameEntity* entity, int32_t word);
using OneWord = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);
using AdjustMove = int32_t(__attribute__((cdecl)) *)(int32_t entity, int32_t* a, int32_t* b);

struct StateRow {
    const char* name;
    uint32_t address;
    const uint8_t* prologue;
    uint32_t length;
    const void* detour;
};

// Declared ahead because kRows needs the addresses of the detours, whose bodies in turn reach the
// hooks below.
template <int State>
int32_t __attribute__((cdecl)) StateDetour(GameEntity* entity, int32_t word);
// The ladder routine is called with the entity alone, so state 1 has a detour of its own instead
// of StateDetour<1>.
int32_t __attribute__((cdecl)) LadderDetour(GameEntity* entity);
int32_t __attribute__((cdecl)) AdjustMoveDetour(int32_t entity, int32_t* a, int32_t* b);

const StateRow kRows[kStates] = {
    {"on foot", 0x4428F0, kOnFoot, sizeof kOnFoot,
     reinterpret_cast<const void*>(&StateDetour<0>)},
    {"ladder", 0x441AA0, kLadder, sizeof kLadder, reinterpret_cast<const void*>(&LadderDetour)},
    {"chain", 0x442BD0, kChain, sizeof kChain, reinterpret_cast<const void*>(&StateDetour<2>)},
    {"pipe", 0x442EB0, kPipe, sizeof kPipe, reinterpret_cast<const void*>(&StateDetour<3>)},
};

// The on-foot hook is the group's own record; its outcome is the group's.
LazyHook states;
// States 1 to 3, each one place lower than its number: the pipe, state 3, is others[2].
Hook others[kStates - 1];
LazyHook adjustMove;

Hook& StateHook(int32_t state) { return state == 0 ? states.Record() : others[state - 1]; }

bool PlaceState(int32_t state) {
    const StateRow& row = kRows[state];
    void* target = reinterpret_cast<void*>(HostModule::GameAddress(row.address));
    std::string reason;
    // The opening bytes are compared before anything is written, so a game whose routine differs
    // is left as it was and the reason is logged.
    if (!HostModule::VerifyBytes(target, row.prologue, row.length, reason)) {
        Log::Write(LogLevel::Error, "Player_Update%s does not open as expected (%s)", row.name,
                   reason.c_str());
        return false;
    }
    if (!StateHook(state).Install(target, row.detour, row.prologue, row.length, reason)) {
        Log::Write(LogLevel::Error, "Cannot hook the %s state: %s", row.name, reason.c_str());
        return false;
    }
    return true;
}

// The stand-in's handler, when the state is held with one; 0 lets the game's routine run.
int32_t StandIn(int32_t state, GameEntity* entity) {
    const PlayerHolds::State* held = PlayerHolds::StateHold(state).Current();
    if (held == nullptr || held->fn == nullptr || entity == nullptr) return 0;
    // The handler sees a snapshot, not the entity itself.
    const PlayerSnapshot snapshot = PlayerHolds::SnapshotOf(*entity);
    return held->fn(&snapshot, held->user);
}

template <int State>
int32_t __attribute__((cdecl)) StateDetour(GameEntity* entity, int32_t word) {
    const int32_t answer = Guard::Run("a player state's stand-in", 0,
                                      [&] { return StandIn(State, entity); });
    // Any answer but 0 goes back to the game as the routine's own result, and the routine is
    // skipped.
    if (answer != 0) return answer;
    return reinterpret_cast<TwoWords>(StateHook(State).Trampoline())(entity, word);
}

int32_t __attribute__((cdecl)) LadderDetour(GameEntity* entity) {
    const int32_t answer = Guard::Run("a player state's stand-in", 0,
                                      [&] { return StandIn(1, entity); });
    if (answer != 0) return answer;
    return reinterpret_cast<OneWord>(StateHook(1).Trampoline())(entity);
}

int32_t __attribute__((cdecl)) AdjustMoveDetour(int32_t entity, int32_t* a, int32_t* b) {
    Guard::Run("the player's move handler", [&] {
        const PlayerHolds::Move* held = PlayerHolds::MoveHold().Current();
        if (held == nullptr || held->fn == nullptr || a == nullptr || b == nullptr) return;
        // The handler works on copies; they reach the game's two words only after it returns.
        PlayerMoveEvent move{sizeof move, *a, *b};
        held->fn(&move, held->user);
        *a = move.a;
        *b = move.b;
    });
    // Runs whether or not a handler did, with a and b passed on even when they are null.
    return reinterpret_cast<AdjustMove>(adjustMove.Record().Trampoline())(entity, a, b);
}

}  // namespace

namespace PlayerHooks {

bool EnsureStates() {
    return states.Ensure([](Hook&) {
        bool all = true;
        // PlaceState stands left of the && so that it runs for every state: after a failure the
        // rest are still tried, and each bad one gets its log line.
        for (int32_t state = 0; state < kStates; ++state) all = PlaceState(state) && all;
        if (!all) {
            for (int32_t state = 0; state < kStates; ++state) StateHook(state).Remove();
        }
        return all;
    });
}

bool EnsureAdjustMove() {
    return adjustMove.Ensure([](Hook& hook) {
        return VerifiedHook::Place(hook, "Player_AdjustMove",
                                   HostModule::GameAddress(kAdjustMoveAddress),
                                   reinterpret_cast<const void*>(&AdjustMoveDetour), kAdjustMove,
                                   sizeof kAdjustMove);
    });
}

void Uninstall() {
    // Starts at 1 because state 0 lives in the group's own record, which states.Remove takes out.
    for (int32_t state = 1; state < kStates; ++state) StateHook(state).Remove();
    states.Remove();
    adjustMove.Remove();
}

}  // namespace PlayerHooks
