// Which of a room's lights the scene takes this frame when the room has more than the scene
// holds: the 16 nearest the player, measured in the room plane less each light's radius.
// Runs every frame, so it keeps a fixed selection: no sort, no allocation.
#pragma once

#include <cstdint>

#include "world/access/WorldRecords.h"

namespace LightPicker {

constexpr int32_t kKept = GameScene::kMaxLights;

struct Kept {
    float score;
    int32_t index;
};

// The score of one light for a player at (x, y).
float Score(const RoomLight& light, float x, float y);

// Keeps up to 16 (score, index) pairs of lights[0..count): the first 16 as they come, then a
// light replaces the kept pair of the largest score (the first such, on a tie) only when its
// own score is strictly smaller. Answers how many were kept, in kept-slot order.
int32_t Pick(const RoomLight* lights, int32_t count, float x, float y, Kept (&kept)[kKept]);

}  // namespace LightPicker
