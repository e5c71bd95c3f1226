// The two descriptions a mod gets of a monster.
#include "world/monsters/MonsterInfo.h"

#include <cstring>

#include "world/monsters/LivingMonsters.h"

namespace {

// The record starts zeroed, so whatever the two callers leave unset reads as 0. The species starts
// as an empty text, which spares a reader a null check.
MonsterInfo Common(const MonsterPlacement* placement) {
    MonsterInfo info{};
    info.size = sizeof info;
    info.name = LivingMonsters::Printable(placement->name);
    info.tag = LivingMonsters::Printable(placement->tag);
    info.species = "";
    info.level = placement->level;
    info.spawnSpeed = placement->spawnSpeed;
    // Levels 1 and 3 give 1; 0, 2 and 5 give 0, so this is not a test for odd numbers.
    info.levelFlag = placement->level == 1 || placement->level == 3 ? 1 : 0;
    info.decor = placement->decor != 0 ? 1 : 0;
    return info;
}

// The names are compared exactly, and a monster of unknown species (null) has no state.
bool HasState(const MonsterSpecies::Row* species) {
    return species != nullptr &&
           (std::strcmp(species->name, "mummy") == 0 || std::strcmp(species->name, "mummy2") == 0);
}

}  // namespace

namespace MonsterInfos {

MonsterInfo OfLiving(GameEntity* entity, int32_t livingIndex) {
    const MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
    MonsterInfo info = Common(placement);
    const MonsterSpecies::Row* species = MonsterSpecies::Of(entity);
    if (species != nullptr) info.species = species->name;
    // The entity's own position is used here, since it may have left the spot its placement names.
    std::memcpy(info.position, entity->position, sizeof info.position);
    info.facing = entity->facing;
    info.hasState = HasState(species) ? 1 : 0;
    // For other species state and timeLeft stay 0, so read them only when hasState is 1.
    if (info.hasState != 0) {
        info.state = placement->state;
        info.timeLeft = placement->timeLeft;
    }
    info.handle = LivingMonsters::HandleOf(entity);
    info.livingIndex = livingIndex;
    info.placedIndex = LivingMonsters::PlacedIndexOf(placement);
    return info;
}

// Describes the placement whether or not a monster stands on it: species stays empty, and handle
// and hasState stay 0.
MonsterInfo OfPlacement(const MonsterPlacement* placement, int32_t placedIndex) {
    MonsterInfo info = Common(placement);
    std::memcpy(info.position, placement->position, sizeof info.position);
    // A dir of -3 gives -1, while 0 and 4 give 1.
    info.facing = placement->dir < 0 ? -1 : 1;
    GameEntity* standing = LivingMonsters::StandingOn(placement);
    // Index 0 belongs to the first living monster, so an empty placement needs -1.
    info.livingIndex = standing != nullptr ? LivingMonsters::IndexOf(standing) : -1;
    info.placedIndex = placedIndex;
    return info;
}

}  // namespace MonsterInfos
