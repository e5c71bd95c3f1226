// The console and its variables as an area of the image: the routines it offers and what it
// writes into a freshly mapped image.
#include "standin/console/ConsoleArea.h"
#include "standin/console/CvarRoutines.h"
#include "standin/console/GameConsole.h"
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    // No console until the game makes it during its start-up.
    Console::SetUp(image);
    Cvars::Reset();
}

const AreaRegistration kArea({"console", 3, {&ConsoleRoutines, &CvarRoutines}, &SetUp, nullptr});

}  // namespace

}  // namespace Standin
