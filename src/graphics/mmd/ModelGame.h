// The game's model and mesh routines as the loader calls them, each only where the running
// game has it mapped. The hooked ones (load, release) are entered as the hooks leave them.
#pragma once

#include <cstdint>

#include "graphics/mmd/GameModel.h"

namespace ModelGame {

// Whether each fixed-address routine is mapped.
bool HasModelDataOpen();
bool HasMeshFree();
bool HasMeshCreate();
bool HasBuildRenderData();
bool HasCreateFromMesh();
bool HasLoadOrFindModel();
bool HasModelRelease();

// LoadOrFindModel entered at its own address, so a served name is answered by the hook.
GameModel* LoadOrFindModel(const char* path);
// Model_Release through the hook's trampoline when hooked, else the game's routine itself;
// nothing when neither is there.
void ReleaseModel(GameModel* model);
// The trampoline the release detour calls, set by the hooks (null when not hooked).
void SetReleaseTrampoline(void* trampoline);

GameMesh* ModelDataOpen(const char* name);
void MeshFree(GameMesh* mesh);
GameMesh* MeshCreate();
// Mesh_Prepare, Mesh_Finish and, for more than one frame, Mesh_PrepareFrames, each when mapped.
void MeshPrepare(GameMesh* mesh, int32_t frames);
bool BuildRenderData(GameModel* model);
GameModel* CreateFromMesh(GameMesh* mesh);
// The renderer's free slot: the render data freed; nothing without a renderer.
void FreeRenderData(ModelRenderData* render);
// Whether the render data can be drawn from now: readable, usable, and its buffers refreshed
// by the game's routine where the data asks for it (false when that routine fails or is not
// mapped).
bool ReadyToDraw(ModelRenderData* render);

}  // namespace ModelGame
