// The routine groups of the game's models, their drawing and animations, each defined in the
// file of the routines it offers and gathered by ModelsArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// LoadOrFindModel, Model_Release, the mesh routines, Model_BuildRenderData and
// Model_CreateFromMesh (standin/models/ModelRoutines.h).
std::vector<Routine> ModelRoutines();
// The scene's model drawing (standin/models/SceneDrawRoutines.h).
std::vector<Routine> SceneDrawRoutines();

}  // namespace Standin
