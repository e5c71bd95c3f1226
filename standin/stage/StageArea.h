// The routine groups of the game state, its loading screen and its scene, each defined in the
// file of the routines it offers and gathered by StageArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Loading_SetProgress.
std::vector<Routine> LoadingRoutines();
// The game state's getter and routines (GameStateRoutines.h).
std::vector<Routine> GameStateRoutines();
// The scene, matrix and music routines (SceneRoutines.h).
std::vector<Routine> SceneRoutines();

}  // namespace Standin
