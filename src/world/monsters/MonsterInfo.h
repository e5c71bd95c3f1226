// The MonsterInfo of a living monster and of a placement, as Get and GetPlaced answer them.
#pragma once

#include "api/OxelHost.h"
#include "world/monsters/MonsterRecords.h"

namespace MonsterInfos {

MonsterInfo OfLiving(GameEntity* entity, int32_t livingIndex);
MonsterInfo OfPlacement(const MonsterPlacement* placement, int32_t placedIndex);

}  // namespace MonsterInfos
