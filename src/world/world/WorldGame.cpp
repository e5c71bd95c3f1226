/*
 * Calls the game's own routines and reaches its globals at fixed addresses, turning each into a
 * typed pointer first. A lookup that gives null ends the function with false before anything in
 * the game has run, so callers can treat false as nothing done. The functions keep no game state
 * of their own; the pointers they return lead straight into the game's memory, so a write through
 * one changes the running game.
 */
#include "world/world/WorldGame.h"

#include <cstring>

#include "core/frame/GameStatic.h"
#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "modhost/LoadingScreen.h"
#include "screens/shared/menus/GameMenuManager.h"

namespace {

using PauseQuery = uint8_t(__attribute__((cdecl)) *)();
using PauseSwitch = void(__attribute__((cdecl)) *)(int32_t on);
using EntryPoint = void(__attribute__((cdecl)) *)(float* vector, void* playerWord, int32_t side);
using RoomChange = void(__attribute__((thiscall)) *)(GameRun* run, float* vector, int32_t dx,
                                                     int32_t dy);
using LevelCheck = uint8_t(__attribute__((fastcall)) *)(void* list, uint32_t zero,
                                                        const char* path);
using ExitHandler = void(__attribute__((cdecl)) *)(uint32_t zero);
using RegisterPair = void(__attribute__((fastcall)) *)(void* object, uint32_t zero);
using MenuReturn = void(__attribute__((fastcall)) *)(void* manager, uint32_t zero, uint32_t datum,
                                                     uint32_t last);


}  // namespace

namespace WorldGame {

// Any non-zero byte from the game counts as paused. On false the output is left untouched, so the
// caller must not read it.
bool QueryPause(bool& paused) {
    const auto query = GameRoutineAt<PauseQuery>(kPauseQueryAddress);
    if (query == nullptr) return false;
    paused = query() != 0;
    return true;
}

bool SwitchPause(bool paused) {
    const auto pauseSwitch = GameRoutineAt<PauseSwitch>(kPauseSwitchAddress);
    if (pauseSwitch == nullptr) return false;
    pauseSwitch(paused ? 1 : 0);
    return true;
}

// Both routines are looked up before either is called, so the carry-over cannot stop halfway. The
// player and the run are not checked here and must be valid.
bool CarryOver(GameRun* run, GameEntity* player, int32_t side, int32_t dx, int32_t dy) {
    const auto entry = GameRoutineAt<EntryPoint>(kEntryPointAddress);
    const auto change = GameRoutineAt<RoomChange>(kRoomChangeAddress);
    if (entry == nullptr || change == nullptr) return false;
    float vector[3] = {0.0f, 0.0f, 0.0f};
    // The same three floats go to both calls: what the entry routine writes into them is what the
    // room change receives.
    entry(vector, &player->positionWord, side);
    change(run, vector, dx, dy);
    return true;
}

bool CheckLevel(const char* path, bool& known) {
    const auto check = GameRoutineAt<LevelCheck>(kLevelCheckAddress);
    if (check == nullptr) return false;
    // fastcall puts the first two arguments in ECX and EDX. The 0 takes up EDX so that the path
    // lands on the stack, where the routine expects it.
    known = check(reinterpret_cast<void*>(HostModule::GameAddress(kLevelListAddress)), 0, path) != 0;
    return true;
}

bool PlayFile(const char* path) {
    const auto play = GameRoutineAt<LevelPlayFileRoutine>(WorldAddresses::kLevelPlayFile);
    if (play == nullptr) return false;
    // True means only that the routine was called; whether the file loaded is not reported.
    play(path, 0);
    return true;
}

// Everything is gathered and checked up front, because the steps change the game and cannot be
// taken back midway. The manager is read through only after its own null check, earlier in the
// same condition.
bool RunExitPath() {
    auto* const handlerPointer = GameStatic<uint32_t>::Now(kExitHandlerPointerAddress);
    auto* const manager = GameStatic<uint32_t>::Now(GameMenus::kManagerPointerAddress);
    auto* const lives = GameStatic<int32_t>::Now(WorldAddresses::kLives);
    auto* const datum = GameStatic<uint32_t>::Now(kMenuReturnDatumAddress);
    auto* const dialog = GameStatic<uint32_t>::Now(LoadingScreen::kCurrentDialogAddress);
    auto* const run = GameStatic<GameRun>::Now(WorldAddresses::kGameRun);
    const auto closeAll = GameRoutineAt<RegisterPair>(kMenuCloseAllAddress);
    const auto runEnd = GameRoutineAt<RegisterPair>(kRunEndAddress);
    const auto dialogClose = GameRoutineAt<RegisterPair>(kDialogCloseAddress);
    const auto menuReturn = GameRoutineAt<MenuReturn>(kMenuReturnAddress);
    if (handlerPointer == nullptr || manager == nullptr || lives == nullptr || datum == nullptr ||
        dialog == nullptr || run == nullptr || closeAll == nullptr || runEnd == nullptr ||
        dialogClose == nullptr || menuReturn == nullptr || *manager == 0) {
        return false;
    }
    // A null handler is a normal case and skips just this step, while an unmapped pointer to it
    // has already ended the function.
    if (*handlerPointer != 0) reinterpret_cast<ExitHandler>(*handlerPointer)(0);
    void* const managerObject = reinterpret_cast<void*>(static_cast<uintptr_t>(*manager));
    closeAll(managerObject, 0);
    runEnd(run, 0);
    *lives = 0;
    // The dialog record sits at the address itself, so it is passed as it is; the manager's
    // address holds a pointer that had to be read first.
    dialogClose(dialog, 0);
    menuReturn(managerObject, 0, *datum, 0);
    return true;
}

// Both read every frame by the world's own frame work.
uint8_t* BonusLevel() {
    // The static is built on the first call and kept for later ones, while LevelTime and
    // LevelStats look their address up on each call.
    static GameStatic<uint8_t> level(kBonusLevelAddress);
    return level.Get();
}

float* BonusClock() {
    static GameStatic<float> clock(kBonusClockAddress);
    return clock.Get();
}

float* LevelTime() { return GameStatic<float>::Now(kLevelTimeAddress); }

uint8_t* LevelStats() {
    // The size covers the whole block: the furthest word in kStatsOffsets starts at 0x50 and ends
    // at byte 84, within the 88.
    return GameStatic<uint8_t>::Now(kLevelStatsAddress, kLevelStatsSize);
}

}  // namespace WorldGame
