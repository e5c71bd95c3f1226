// The game's textures as an area of the image: the routines it offers and what it writes into a
// freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/textures/TexturesArea.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    Textures::Reset(image);
}

const AreaRegistration kArea({"textures", 6, {&TextureRoutines}, &SetUp, nullptr});

}  // namespace

}  // namespace Standin
