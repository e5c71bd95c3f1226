// The level editor as an area of the image: the routines it offers and what it writes into a
// freshly mapped image.
#include "standin/editor/Editor.h"
#include "standin/editor/EditorFiles.h"
#include "standin/editor/MazeEditor.h"
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    Editor::Prepare(image);
}

const AreaRegistration kArea({"editor", 14,
                              {&EditorRoutines, &GameRuntimeRoutines, &MazeRoutines,
                               &EditorFileRoutines},
                              &SetUp, nullptr});

}  // namespace

}  // namespace Standin
