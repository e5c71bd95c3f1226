// The species' steps (MonsterMoves.h).
#include "MonsterMoves.h"

#include <cmath>
#include <cstring>

#include "Monsters.h"

namespace Standin::MonsterMoves {

namespace {

constexpr float kTwoPi = 6.2831855f;
// How far a pacing monster goes from where it spawned before it turns.
constexpr float kPaceReach = 0.3f;
constexpr float kDefaultSpeed = 0.5f;

bool Named(const char* species, const char* name) { return std::strcmp(species, name) == 0; }

bool SkullLike(const char* species) {
    return Named(species, "skull") || Named(species, "j_skull") || Named(species, "mummy") ||
           Named(species, "mummy2");
}

// The facing lives in the entity's own bytes and comes back by reference, so a turn made in Step
// lasts into the next frame.
int32_t& Facing(GameEntity& monster) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(&monster) +
                                       Monsters::kEntityFacingOffset);
}

// A zero or negative spawn speed counts as 0.5.
float Speed(const MonsterPlacementRecord& placement) {
    return placement.spawnSpeed > 0.0f ? placement.spawnSpeed : kDefaultSpeed;
}

}  // namespace

void Step(GameEntity& monster, const char* species) {
    auto* placement = static_cast<MonsterPlacementRecord*>(monster.placement);
    // The species must be checked here, since strcmp in Named cannot take null.
    if (placement == nullptr || monster.taken != 0 || species == nullptr) return;
    // Saved before any branch moves the monster; a bat without a radius still gets this copy,
    // though it stays put.
    std::memcpy(monster.oldPosition, monster.position, sizeof monster.position);
    const float time = monster.frameTime;
    if (Named(species, "bat")) {
        if (placement->radius <= 0.0f) return;
        // The wrap at a full turn keeps the phase small. At speed 0.5 it gains 2 radians per unit
        // of frame time, a circle in about 3.14 units.
        placement->phase = std::fmod(placement->phase + time * Speed(*placement) * 4.0f, kTwoPi);
        monster.position[0] = placement->position[0] + placement->radius * std::cos(placement->phase);
        monster.position[1] = placement->position[1] + placement->radius * std::sin(placement->phase);
        return;
    }
    if (SkullLike(species)) {
        placement->phase = std::fmod(placement->phase + time * Speed(*placement) * 2.0f, kTwoPi);
        // Both axes share one sine, so the path is a straight line through the placement's
        // position, reaching one extent to either side.
        monster.position[0] = placement->position[0] + placement->extents[0] * std::sin(placement->phase);
        monster.position[1] = placement->position[1] + placement->extents[1] * std::sin(placement->phase);
        return;
    }
    int32_t& facing = Facing(monster);
    if (facing == 0) facing = 1;
    // At speed 0.5 this is 0.1 per unit of frame time.
    monster.position[0] += static_cast<float>(facing) * Speed(*placement) * time * 0.2f;
    if (std::fabs(monster.position[0] - placement->position[0]) >= kPaceReach) facing = -facing;
}

}  // namespace Standin::MonsterMoves
