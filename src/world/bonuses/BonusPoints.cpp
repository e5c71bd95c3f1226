// The score routine and the game's chain: a count and a total that run while the chain clock
// is above 0, each take within the window worth one point more than the one before.
#include "world/bonuses/BonusPoints.h"

#include "core/frame/GameStatic.h"
#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"
#include "world/bonuses/BonusGame.h"

namespace {

constexpr size_t kPositionBytes = 3 * sizeof(float);

bool Acceptable(const float* position) {
    return position == nullptr || Memory::IsCommitted(position, kPositionBytes);
}

}  // namespace

namespace BonusPoints {

int Add(int32_t points, float* position) {
    if (!Acceptable(position)) return 0;
    return BonusGame::AddScore(points, position) ? 1 : 0;
}

int AddChained(int32_t points, float* position) {
    GameRun* run = World::Run();
    int32_t* count = GameStatic<int32_t>::Now(WorldAddresses::kChainCount);
    float* clock = GameStatic<float>::Now(WorldAddresses::kChainClock);
    int32_t* total = GameStatic<int32_t>::Now(WorldAddresses::kChainTotal);
    const float* window = GameStatic<float>::Now(WorldAddresses::kChainWindow);
    if (!Acceptable(position) || run == nullptr || !Memory::IsCommitted(run, kGameRunSize) ||
        count == nullptr || clock == nullptr || total == nullptr || window == nullptr) {
        return 0;
    }
    if (*clock <= 0.0f) {
        *total = 0;
        *count = 1;
    } else {
        points += *count;
        *count += 1;
    }
    *total += points;
    *clock = *window;
    void* sound = nullptr;
    float volume = 0.0f;
    const float* at = position;
    if (at == nullptr && run->player != nullptr &&
        Memory::IsCommitted(run->player, kGameEntitySize)) {
        at = run->player->position;
    }
    if (at != nullptr && BonusGame::ChainSound(*count, sound, volume)) {
        BonusGame::PlaySound(sound, at, volume);
    }
    Add(points, position);
    return points;
}

}  // namespace BonusPoints
