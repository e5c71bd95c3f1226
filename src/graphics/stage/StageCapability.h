// The "stage" capability: the StageInterface table through which one mod at a time takes
// over a half of the game's frame (the game state's update, draw, third routine or its data
// read), claims the mouse, clears the target, sets a camera, drives the game's loading screen
// and pumps its music. The operations live in Stage, since StageInterface is the table's own
// name.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace StageCapability {

// Finds the game state and writes its four slots; false, with a WARN or an ERROR, when its
// function table is not the expected one or cannot be written. INFO "Stage interface
// installed".
bool Install();
// Every claim freed, the slots put back while they hold ours, the table zeroed.
void Uninstall();
// A mod's unload: the claims it holds are freed (its mouse claim is the input's to drop).
void DropMod(ModHandle& handle);
// Each claim whose routine lies in the code, whichever mod holds it.
void DropCode(const CodeRange& code);

// The table as it stands (its size word 0 while not installed).
const ::StageInterface& Table();

int OXEL_CALL TakeUpdate(ModHandle* handle, OxelStageUpdateFunction fn, void* user);
int OXEL_CALL TakeDraw(ModHandle* handle, OxelStageDrawFunction fn, void* user);
int OXEL_CALL GiveBack(ModHandle* handle, uint32_t flags);
int OXEL_CALL IsTaken(ModHandle* handle, uint32_t flags);
int OXEL_CALL RunGameUpdate(ModHandle* handle, float value);
int OXEL_CALL RunGameDraw(ModHandle* handle);
int OXEL_CALL Clear(ModHandle* handle, uint32_t colour);
int OXEL_CALL SetCamera(ModHandle* handle, const float eye[3], const float at[3],
                        const float up[3], float fovDegrees, float zNear, float zFar);
int OXEL_CALL TakeMouse(ModHandle* handle, int take);
int OXEL_CALL TakeThird(ModHandle* handle, OxelStageStepFunction fn, void* user);
int OXEL_CALL RunGameThird(ModHandle* handle);
int OXEL_CALL TakeDataRead(ModHandle* handle, OxelStageStepFunction fn, void* user);
int OXEL_CALL RunGameDataRead(ModHandle* handle);
int OXEL_CALL PumpMusic(ModHandle* handle);
int OXEL_CALL LoadingScreenUp(ModHandle* handle);
int OXEL_CALL SetLoadingText(ModHandle* handle, const char* text);
int OXEL_CALL SetLoadingProgress(ModHandle* handle, int percent, const char* text);
int OXEL_CALL DrawLoadingFrame(ModHandle* handle, OxelFrameCallback fn, void* user);

}  // namespace StageCapability
