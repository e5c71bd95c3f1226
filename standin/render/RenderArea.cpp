// The game's renderer and its text as an area of the image: the routines it offers and what it
// writes into a freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/render/FontRoutines.h"
#include "standin/render/RenderArea.h"
#include "standin/render/RenderRoutines.h"
#include "standin/render/Renderer2D.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    Renderer::SetUp(image);
    FontDraws::Reset();
    TwoDPhase::Reset();
    Decorations::Reset();
}

const AreaRegistration kArea({"render", 8, {&RenderRoutines, &FontRoutines}, &SetUp, nullptr});

}  // namespace

}  // namespace Standin
