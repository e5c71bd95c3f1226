// The game's files as an area of the image: the routines it offers.
#include "standin/files/FilesArea.h"
#include "standin/image/GameAreas.h"

namespace Standin {

namespace {

const AreaRegistration kArea({"files", 2, {&PackageRoutines}, nullptr, nullptr});

}  // namespace

}  // namespace Standin
