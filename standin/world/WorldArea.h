// The routine groups of the game's level and everything in it, each defined in the file of the
// routines it offers and gathered by WorldArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Room_BuildObjects and Placement_Create, the game's routine of the placement slot.
std::vector<Routine> RoomRoutines();
// A room's light append and its statics' add and destroy (LightingRoutines.h).
std::vector<Routine> LightingRoutines();
// Level_Load, Level_Free, Level_ActivateRoom and the stack probe Level_Load calls.
std::vector<Routine> LevelRoutines();
// The pause, carry-over, level check, Level_PlayFile and exit-path routines
// (LevelControlRoutines.h).
std::vector<Routine> LevelControlRoutines();
// Scene_SortObjects and Scene_AddLight (SceneLights.h).
std::vector<Routine> SceneLightRoutines();
// The player's think and kill, his state routines, Player_AdjustMove, the step, the place and
// its questions, and the monsters' touch (PlayerRoutines.h).
std::vector<Routine> PlayerRoutines();
// Bonus_PointsFor and its points table.
std::vector<Routine> ScoringRoutines();
// Bonus_OnTouch, Bonuses_FreeResources, Bonus_Spawn, BonusRes_FindByResId, the bonus table's
// grow, the placement copier and adder and the entity allocator (standin/world/bonuses/Bonuses.h).
std::vector<Routine> BonusRoutines();
// The inventory's walks over the player's slots and Inventory_ClearSlot (InventoryRoutines.h).
std::vector<Routine> InventoryRoutines();
// Monster_ParseSpawn, Monster_SpawnPlacement, Monster_Kill, the six species' touches and the
// script block's key finder and float reader (standin/world/monsters/MonsterSpawns.h).
std::vector<Routine> MonsterSpawnRoutines();
// Entities_ParseFile, the ctrl bring-to-life routine, the block record free routine and the
// ctrls' think and touch (standin/world/ctrls/Ctrls.h).
std::vector<Routine> CtrlRoutines();
// The camera's routines and the game's look-at (Camera.h).
std::vector<Routine> CameraRoutines();
// The HUD's image reader and its image array's append (standin/world/hud/Hud.h).
std::vector<Routine> HudRoutines();
// The sound and music routines and a room's sound append (Sound.h).
std::vector<Routine> SoundRoutines();
// The particle pools' routines, the trail spawner and the particle text (Particles.h).
std::vector<Routine> ParticleRoutines();
// Monsters_FreeResources, MonsterRes_FindByName, MonsterTable_Grow, the nine species' thinks,
// the movement kinds' spawns and the jump keys (standin/world/monsters/Monsters.h).
std::vector<Routine> MonsterRoutines();

}  // namespace Standin
