// The game state, its loading screen and its scene as an area of the image: the routines it
// offers and what it writes into a freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/stage/FrameTime.h"
#include "standin/stage/GameStateRoutines.h"
#include "standin/stage/LoadingRoutines.h"
#include "standin/stage/SceneRoutines.h"
#include "standin/stage/StageArea.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    SetFrameTime(image, 0.0f);
    // The game starts with no dialog up; what a test saw of the last image's is forgotten.
    LoadingScreen::Hide(image);
    LoadingScreen::Reset();
    // The game state with its function table, and the scene.
    GameState::SetUp(image);
    Scene::SetUp(image);
}

void TearDown() {
    GameState::TearDown();
}

const AreaRegistration kArea({"stage", 4,
                              {&LoadingRoutines, &GameStateRoutines, &SceneRoutines},
                              &SetUp, &TearDown});

}  // namespace

}  // namespace Standin
