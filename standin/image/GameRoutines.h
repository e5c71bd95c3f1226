// The game routines the stand-in offers, one group per subsystem of the game.
#pragma once

#include <vector>

#include "Routine.h"

namespace Standin {

// Mem_AllocTracked, Mem_FreeTracked, Mem_ReallocTracked and NameBuffer_Assign.
std::vector<Routine> MemoryRoutines();

// Game_FrameTick, the per-frame routine.
std::vector<Routine> FrameRoutines();

// The fatal-error routine.
std::vector<Routine> FatalRoutines();

// Menu_RegisterAll.
std::vector<Routine> MenuRoutines();

// Menu_Register, Menu_FindByMenuId, CBaseMenu_Construct, Menu_LoadFromScript,
// Menu_ParseScript and Menu_TakeClickResult.
std::vector<Routine> MenuObjectRoutines();

// Menu_EnterMenu, Menu_ShowBox, Menu_GoBack and Menu_CloseAll.
std::vector<Routine> MenuNavigationRoutines();

// Parser_CreateFromBuffer, Parser_Destroy, Parser_EnterBlock, Parser_NextBlock and
// Parser_LeaveBlock.
std::vector<Routine> ParserRoutines();

// Loading_SetProgress.
std::vector<Routine> LoadingRoutines();

// The launcher dialog's routines and the launcher's own run.
std::vector<Routine> LauncherRoutines();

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

// The HUD's image reader and its image array's append (standin/world/hud/Hud.h).
std::vector<Routine> HudRoutines();

// The camera's routines and the game's look-at (Camera.h).
std::vector<Routine> CameraRoutines();

// The sound and music routines and a room's sound append (Sound.h).
std::vector<Routine> SoundRoutines();

// The particle pools' routines, the trail spawner and the particle text (Particles.h).
std::vector<Routine> ParticleRoutines();

// The player's think and kill, his state routines, Player_AdjustMove, the step, the place and
// its questions, and the monsters' touch (PlayerRoutines.h).
std::vector<Routine> PlayerRoutines();

// Bonus_OnTouch, Bonuses_FreeResources, Bonus_Spawn, BonusRes_FindByResId, the bonus table's
// grow, the placement copier and adder and the entity allocator (standin/world/bonuses/Bonuses.h).
std::vector<Routine> BonusRoutines();

// Monster_ParseSpawn, Monster_SpawnPlacement, Monster_Kill, the six species' touches and the
// script block's key finder and float reader (standin/world/monsters/MonsterSpawns.h).
std::vector<Routine> MonsterSpawnRoutines();

// The inventory's walks over the player's slots and Inventory_ClearSlot (InventoryRoutines.h).
std::vector<Routine> InventoryRoutines();

// Entities_ParseFile, the ctrl bring-to-life routine, the block record free routine and the
// ctrls' think and touch (standin/world/ctrls/Ctrls.h).
std::vector<Routine> CtrlRoutines();

// Monsters_FreeResources, MonsterRes_FindByName, MonsterTable_Grow, the nine species' thinks,
// the movement kinds' spawns and the jump keys (standin/world/monsters/Monsters.h).
std::vector<Routine> MonsterRoutines();

// The inventory's walks over the player's slots and Inventory_ClearSlot (InventoryRoutines.h).
std::vector<Routine> InventoryRoutines();

// Bonus_PointsFor and its points table.
std::vector<Routine> ScoringRoutines();

// Package_OpenFile and the routine that closes what it opened.
std::vector<Routine> PackageRoutines();

// Render_Begin, Render_Present, Menu_DrawDecorations and Menu_FindFont.
std::vector<Routine> RenderRoutines();
// LoadOrFindTexture, Texture_Construct, Texture_Upload and Texture_Release.
std::vector<Routine> TextureRoutines();
// Font_Draw, Font_Measure and the game's 2-D phase.
std::vector<Routine> FontRoutines();

// GameConsoleWrite, Cmd_Register, Console_Execute and Console_FindCommand.
std::vector<Routine> ConsoleRoutines();
// Cvar_Find, Cvar_SetString, Cvar_SetFloat, Cvar_Add and Config_Write.
std::vector<Routine> CvarRoutines();
// Cursor_Get, Cursor_Set and Cursor_Hide.
std::vector<Routine> CursorRoutines();
// Input_Unbind, Input_BindCvar and Input_BindCommand (KeyBindings.h).
std::vector<Routine> BindingRoutines();

// The game state's getter and routines (GameStateRoutines.h).
std::vector<Routine> GameStateRoutines();
// The scene, matrix and music routines (SceneRoutines.h).
std::vector<Routine> SceneRoutines();

// LoadOrFindModel, Model_Release, the mesh routines, Model_BuildRenderData and
// Model_CreateFromMesh (standin/models/ModelRoutines.h).
std::vector<Routine> ModelRoutines();
// The scene's model drawing (standin/models/SceneDrawRoutines.h).
std::vector<Routine> SceneDrawRoutines();
// SaveGame_Write, SaveGame_Read and SaveGame_ReadHeader (standin/progress/SaveRoutines.h).
std::vector<Routine> SaveRoutines();

// Demo_Active, Demo_GetMove, Demo_Break, Demo_LoadList, Demo_Next, DemoScript_Read and
// DemoScript_Free (standin/progress/Demo.h).
std::vector<Routine> DemoRoutines();

// App_Shutdown, the game's exit.
std::vector<Routine> ExitRoutines();

// Every row of the loader's signature table that provided does not already name, as its
// signature bytes alone (wildcards filled with non-zero bytes), at its expected address.
std::vector<Routine> SignatureRoutines(const std::vector<Routine>& provided);

// Every group, then the signature rows none of them runs: what a mapped image holds unless
// a test says otherwise.
std::vector<Routine> StandardRoutines();

}  // namespace Standin
