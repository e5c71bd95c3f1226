// The game's models, their drawing and animations as an area of the image: the routines it
// offers and what it writes into a freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/models/GameAnims.h"
#include "standin/models/GameModels.h"
#include "standin/models/ModelRoutines.h"
#include "standin/models/ModelsArea.h"
#include "standin/models/SceneDrawRoutines.h"
#include "standin/models/TextureByName.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    GameModels::SetUp(image);
    Models::SetUp(image);
    SceneDraw::SetUp(image);
    TextureByName::SetUp(image);
    GameAnims::SetUp(image);
}

const AreaRegistration kArea({"models", 11,
                              {&ModelRoutines, &SceneDrawRoutines, &AnimRoutines},
                              &SetUp, nullptr});

}  // namespace

}  // namespace Standin
