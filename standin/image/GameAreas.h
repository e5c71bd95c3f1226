// The game's areas as the image takes them in. An area (the allocator, the menus, the level, ...)
// offers groups of routines and writes its globals into a freshly mapped image; each registers
// itself from a file of its own (<area>/<Area>Area.cpp), so the image names none of them.
#pragma once

#include <vector>

#include "Routine.h"

namespace Standin {

class GameImage;

struct GameArea {
    using RoutineGroup = std::vector<Routine> (*)();

    const char* name;
    // Areas are set up in the order of their ranks, lowest first, and an area includes only
    // areas of lower rank: its set-up may rely on theirs.
    int rank;
    std::vector<RoutineGroup> routines;
    // What the area writes into a freshly mapped image, and lets go of when it is unmapped;
    // either may be null.
    void (*setUp)(const GameImage& image);
    void (*tearDown)();
};

// Registers an area, from a namespace-scope object of the area's own file.
class AreaRegistration {
public:
    explicit AreaRegistration(GameArea area);
};

// Every registered area, by rank.
const std::vector<GameArea>& GameAreas();

// Every area's routines, then the signature rows none of them runs: what a mapped image holds
// unless a test says otherwise.
std::vector<Routine> StandardRoutines();

// Every area set up in rank order; torn down in the reverse order.
void SetUpAreas(const GameImage& image);
void TearDownAreas();

}  // namespace Standin
