// The touch and kill detours' side: the species touches ask the touch listeners before the
// game's touch, Monster_Kill asks the kill listeners, who may take the monster out themselves
// or spare it. Both run in the game's frame and are guarded.
#include "core/crash/Guard.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterListeners.h"
#include "world/monsters/SpawnHooks.h"

namespace {

// What a kill listener may answer beyond "the game kills".
constexpr int32_t kTakenOut = OXEL_KILL_TAKEN;
constexpr int32_t kSpared = OXEL_KILL_SPARED;

}  // namespace

namespace MonsterTouches {

int32_t Ask(GameEntity* entity, GameEntity* toucher, int32_t word) {
    return Guard::Run("the mods hearing a monster touch", 0,
                      [&] { return MonsterListeners::AskTouch(entity, toucher, word); });
}

}  // namespace MonsterTouches

namespace MonsterDetours {

int32_t Kill(GameEntity* entity) {
    const int32_t answer = Guard::Run("the mods hearing a monster die", 0, [&]() -> int32_t {
        const int32_t heard = MonsterListeners::AskKill(entity);
        if (heard == kTakenOut) {
            MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
            entity->taken = 1;
            if (placement != nullptr) placement->live = 0;
        }
        return heard;
    });
    if (answer == kTakenOut || answer == kSpared) return 0;
    const SpawnHooks::KillRoutine original = SpawnHooks::OriginalKill();
    return original != nullptr ? original(entity) : 0;
}

}  // namespace MonsterDetours
