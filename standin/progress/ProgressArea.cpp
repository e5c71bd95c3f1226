// The game's saves, packs, scores and demos as an area of the image: the routines it offers and
// what it writes into a freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/progress/Demo.h"
#include "standin/progress/GamePacks.h"
#include "standin/progress/ProgressArea.h"
#include "standin/progress/SaveRoutines.h"
#include "standin/progress/Scores.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    Saves::SetUp(image);
    Demo::SetUp(image);
    // The game's packs, the first level of the first pack open until packs.sav is read.
    Packs::SetUp(image);
    // The castles' levels; the score table is built at the game's start.
    Scores::SetUp(image);
}

const AreaRegistration kArea({"progress", 13,
                              {&DemoRoutines, &SaveRoutines, &PackRoutines, &ScoreRoutines},
                              &SetUp, nullptr});

}  // namespace

}  // namespace Standin
