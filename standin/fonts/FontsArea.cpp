// The game's fonts as an area of the image: the routines it offers and what it writes into a
// freshly mapped image.
#include "standin/fonts/GameFonts.h"
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    GameFonts::SetUp(image);
}

const AreaRegistration kArea({"fonts", 7, {}, &SetUp, nullptr});

}  // namespace

}  // namespace Standin
