/*
 * Wraps the game's player routines and counters as typed calls. Each call looks its routine up by
 * address first and answers false when there is none, leaving the caller's output untouched. Place
 * fills the words that Ask then takes for one of its questions.
 */
#include "world/player/PlayerGame.h"

#include <cstddef>

#include "core/frame/GameStatic.h"
#include "core/game/GameRoutine.h"

namespace {

using PlaceRoutine = void(__attribute__((cdecl)) *)(const float* position, const void* box,
                                                    int32_t* place);
using QuestionRoutine = int32_t(__attribute__((cdecl)) *)(const int32_t* place);

}  // namespace

namespace PlayerGame {

int32_t* Lives() {
    // Built on the first call and kept, so later calls reuse the same lookup object.
    static GameStatic<int32_t> lives(WorldAddresses::kLives);
    return lives.Get();
}

GameRun* ScoringRun() {
    static GameStatic<GameRun> run(WorldAddresses::kGameRun, kGameRunSize);
    return run.Get();
}

bool Step(GameEntity* player, int32_t dx, int32_t dy, int32_t flag, float amount,
          int32_t& side) {
    const auto step = GameRoutineAt<EntityStepRoutine>(WorldAddresses::kEntityStep);
    if (step == nullptr) return false;
    side = step(&player->positionWord, dx, dy, flag, amount, 0);
    return true;
}

bool Place(GameEntity* player, int32_t (&place)[kPlaceWords]) {
    const auto fill = GameRoutineAt<PlaceRoutine>(kPlaceAddress);
    if (fill == nullptr) return false;
    // Cleared first so that a word the game's routine does not write reads as 0, not as leftover
    // stack contents.
    for (int32_t& word : place) word = 0;
    fill(player->position, &player->mainBox, place);
    return true;
}

bool Ask(int32_t question, const int32_t (&place)[kPlaceWords], int32_t& answer) {
    // The bound is the length of kQuestionAddresses and has to be tested before the array is
    // indexed.
    if (question < 0 || question >= 5) return false;
    const auto ask = GameRoutineAt<QuestionRoutine>(kQuestionAddresses[question]);
    if (ask == nullptr) return false;
    answer = ask(place);
    return true;
}

bool AddScore(GameRun* run, int32_t points, const float* position) {
    const auto score = GameRoutineAt<ScoreAddRoutine>(WorldAddresses::kScoreAdd);
    if (score == nullptr) return false;
    score(run, points, position);
    return true;
}

}  // namespace PlayerGame
