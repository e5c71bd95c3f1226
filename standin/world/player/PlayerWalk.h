// The player's walk through the level: a loop of points over all four rooms, walked one straight
// leg at a time at LevelFrame::kStep a frame. Where the next point lies in another room, the
// game moves him into that room (Level_ActivateRoom) and he comes in at that point. Whatever is
// put on a leg (a bonus, a monster) he meets as he passes.
//
// The loop runs 11 -> 12 -> 22 -> 21 -> 11; from the level's start it takes about 290 frames.
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;
struct GameEntity;

namespace PlayerWalk {

struct Point {
    int32_t room;  // the room's number
    float x;
    float y;
};

constexpr Point kPoints[] = {
    {11, -1.5f, -1.2f}, {11, 1.8f, -1.2f},                     // along room 11's floor
    {12, -1.8f, -1.2f}, {12, 1.0f, -1.2f}, {12, 1.0f, -1.3f},  // into 12 and down
    {22, 1.0f, 1.3f},   {22, 1.0f, 0.9f},  {22, -1.8f, 0.9f},  // 22 from the top, to the left
    {21, 1.8f, 0.9f},   {21, 1.8f, 0.6f},  {21, -1.5f, 0.6f},  // across 21, past its monster
    {21, -1.5f, 1.3f},  {11, -1.5f, -1.3f},                    // up into 11, back to the start
};
constexpr int32_t kPointCount = sizeof kPoints / sizeof kPoints[0];

// A fresh level: the walk starts again at its first point.
void Restart();
// The point he heads for (an index of kPoints).
int32_t Target();

// The on-foot state's question: the signs of the move toward the point he heads for in the
// current room (0, 0 when the room has no point of the walk).
void Want(const GameImage& image, const GameEntity& player, int32_t& dx, int32_t& dy);
// A demo steers him for one frame: the next Want answers this move instead of the walk's, and
// what comes of the step leaves the walk's target alone.
void Steer(int32_t dx, int32_t dy);
// What came of the step: he moved, or something stood in the way and he turns back to the
// point before. Reaching a point makes the next one the target.
void Stepped(const GameEntity& player, bool moved);
// After the thinks: when the point he reached is his room's last, the game moves him into the
// next point's room. True when it did.
bool LeaveRoom(const GameImage& image, GameEntity& player);

}  // namespace PlayerWalk

}  // namespace Standin
