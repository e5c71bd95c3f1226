// The walk's target and its room changes. A room put in his way by the level (the player was
// moved by someone else) makes him head for that room's first point of the walk.
#include "PlayerWalk.h"

#include <cmath>

#include "standin/world/level/Level.h"
#include "standin/world/level/LevelFrame.h"

namespace Standin::PlayerWalk {

namespace {

struct State {
    int32_t target = 0;
    bool leaving = false;  // he stands on his room's last point
    bool steer = false;    // a demo's move for the next Want
    bool steered = false;  // the last Want answered a demo's move
    int32_t steerX = 0;
    int32_t steerY = 0;
};

State& Walk() {
    static State state;
    return state;
}

int32_t After(int32_t index) { return (index + 1) % kPointCount; }
int32_t Before(int32_t index) { return (index + kPointCount - 1) % kPointCount; }

// Within half a step counts as there.
int32_t SignToward(float from, float to) {
    const float d = to - from;
    if (std::fabs(d) < LevelFrame::kStep / 2) return 0;
    return d > 0 ? 1 : -1;
}

bool GridPlace(int32_t room, int32_t& column, int32_t& row) {
    for (row = 0; row < 2; ++row) {
        for (column = 0; column < 2; ++column) {
            if (Level::kGrid[row][column] == room) return true;
        }
    }
    return false;
}

int32_t CurrentRoom(const GameImage& image) {
    const GameLevel* level = Level::Object(image);
    return level->currentRoom != nullptr ? level->currentRoom->number : -1;
}

}  // namespace

void Restart() { Walk() = State{}; }

int32_t Target() { return Walk().target; }

void Steer(int32_t dx, int32_t dy) {
    State& walk = Walk();
    walk.steer = true;
    walk.steerX = dx;
    walk.steerY = dy;
}

void Want(const GameImage& image, const GameEntity& player, int32_t& dx, int32_t& dy) {
    dx = dy = 0;
    State& walk = Walk();
    walk.steered = walk.steer;
    if (walk.steer) {
        walk.steer = false;
        dx = walk.steerX;
        dy = walk.steerY;
        return;
    }
    const int32_t room = CurrentRoom(image);
    if (kPoints[walk.target].room != room) {
        walk.leaving = false;
        int32_t found = -1;
        for (int32_t i = 0, k = walk.target; i < kPointCount && found < 0; ++i, k = After(k)) {
            if (kPoints[k].room == room) found = k;
        }
        if (found < 0) return;
        walk.target = found;
    }
    // At most one point a frame, so a leg is never skipped.
    for (int32_t hops = 0; hops < 2; ++hops) {
        const Point& point = kPoints[walk.target];
        dx = SignToward(player.position[0], point.x);
        dy = SignToward(player.position[1], point.y);
        if (dx != 0 || dy != 0) return;
        if (kPoints[After(walk.target)].room != room) {
            walk.leaving = true;
            return;
        }
        walk.target = After(walk.target);
    }
}

void Stepped(const GameEntity&, bool moved) {
    State& walk = Walk();
    if (moved || walk.leaving || walk.steered) return;
    const int32_t back = Before(walk.target);
    if (kPoints[back].room == kPoints[walk.target].room) walk.target = back;
}

bool LeaveRoom(const GameImage& image, GameEntity& player) {
    State& walk = Walk();
    if (!walk.leaving) return false;
    walk.leaving = false;
    const int32_t next = After(walk.target);
    int32_t fromColumn = 0, fromRow = 0, toColumn = 0, toRow = 0;
    if (!GridPlace(CurrentRoom(image), fromColumn, fromRow) ||
        !GridPlace(kPoints[next].room, toColumn, toRow) ||
        Level::ActivateRoom(image, toColumn - fromColumn, toRow - fromRow) == 0) {
        walk.target = Before(walk.target);
        return false;
    }
    player.position[0] = player.oldPosition[0] = kPoints[next].x;
    player.position[1] = player.oldPosition[1] = kPoints[next].y;
    walk.target = next;
    return true;
}

}  // namespace Standin::PlayerWalk
