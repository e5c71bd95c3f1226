// The launcher dialog as an area of the image: the routines it offers and what it writes into a
// freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/launcher/LauncherArea.h"
#include "standin/launcher/LauncherRoutines.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    Launcher::SetUp(image);
}

const AreaRegistration kArea({"launcher", 15, {&LauncherRoutines}, &SetUp, nullptr});

}  // namespace

}  // namespace Standin
