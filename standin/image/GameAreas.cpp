// The areas' registry. Registration runs while the program's statics are made, in no order
// between files, so the list is kept sorted by rank as it grows.
#include "GameAreas.h"

#include <algorithm>

#include "SignatureRoutines.h"

namespace Standin {

namespace {

std::vector<GameArea>& Registered() {
    static std::vector<GameArea> areas;
    return areas;
}

}  // namespace

AreaRegistration::AreaRegistration(GameArea area) {
    std::vector<GameArea>& areas = Registered();
    const auto after = std::upper_bound(
        areas.begin(), areas.end(), area.rank,
        [](int rank, const GameArea& other) { return rank < other.rank; });
    areas.insert(after, std::move(area));
}

const std::vector<GameArea>& GameAreas() { return Registered(); }

std::vector<Routine> StandardRoutines() {
    std::vector<Routine> routines;
    for (const GameArea& area : GameAreas()) {
        for (GameArea::RoutineGroup group : area.routines) {
            std::vector<Routine> more = group();
            routines.insert(routines.end(), more.begin(), more.end());
        }
    }
    // Decided by name here, so a group that comes to run a row takes it over from the
    // signature bytes without any other change.
    std::vector<Routine> rest = SignatureRoutines(routines);
    routines.insert(routines.end(), rest.begin(), rest.end());
    return routines;
}

void SetUpAreas(const GameImage& image) {
    for (const GameArea& area : GameAreas()) {
        if (area.setUp != nullptr) area.setUp(image);
    }
}

void TearDownAreas() {
    const std::vector<GameArea>& areas = GameAreas();
    for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
        if (area->tearDown != nullptr) area->tearDown();
    }
}

}  // namespace Standin
