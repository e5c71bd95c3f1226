// The game's player routines and data the player interface calls and reads at fixed
// addresses: the step, the place and its five questions, the score routine, the lives
// counter and the score (the step, the score routine and the lives at WorldAddresses). Each
// answers false or null when what it needs is not mapped.
#pragma once

#include <cstdint>

#include "world/access/WorldRecords.h"

namespace PlayerGame {

// Addresses at the preferred base.
constexpr uint32_t kPlaceAddress = 0x40D020;  // (position, main box, place[56])
constexpr uint32_t kQuestionAddresses[5] = {0x441D70, 0x441DD0, 0x441E30, 0x441E60, 0x441E90};

// The player's state flags (+0x590) and the hidden flag (+0x48C).
constexpr uint32_t kDead = 0x1;
constexpr uint32_t kKilled = 0x2;
constexpr uint32_t kBurning = 0x4;
constexpr uint32_t kStateBit8 = 0x8;
constexpr uint32_t kHidden = 0x100;

// The 56 bytes the place routine fills: 14 words.
constexpr int32_t kPlaceWords = 14;

int32_t* Lives();
// The running game's record when readable as far as its score.
GameRun* ScoringRun();

bool Step(GameEntity* player, int32_t dx, int32_t dy, int32_t flag, float amount,
          int32_t& side);
// False when the routine is not mapped; place is filled by the game otherwise.
bool Place(GameEntity* player, int32_t (&place)[kPlaceWords]);
bool Ask(int32_t question, const int32_t (&place)[kPlaceWords], int32_t& answer);
// The game's score routine on the run; position as given (null allowed).
bool AddScore(GameRun* run, int32_t points, const float* position);

}  // namespace PlayerGame
