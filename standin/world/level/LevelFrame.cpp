// The level's frame: every read goes through the level's records as they stand, so what a
// mod changed (cells, boxes, lights, a hidden entity) is what the game walks, lights and draws.
#include "LevelFrame.h"

#include <algorithm>
#include <cmath>

#include "Level.h"
#include "standin/world/player/PlayerRoutines.h"
#include "standin/world/player/PlayerWalk.h"
#include "SceneLights.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

namespace Standin::LevelFrame {

namespace {

Ledger& Kept() {
    static Ledger ledger;
    return ledger;
}

// The game's time of this frame, which each entity is handed before it thinks.
float FrameTime(const GameImage& image) { return *image.At<float>(kFrameTimeAddress); }

// Each entity of the room through its own think pointer. The list is taken before the first
// think: a think never frees an entity, and room changes wait until every entity has thought.
void Think(const GameImage& image, Ledger& ledger) {
    for (GameEntity* entity : Level::Entities(image)) {
        if (entity->think == 0) continue;
        entity->frameTime = FrameTime(image);
        ++ledger.thinks;
        reinterpret_cast<EntityThink>(entity->think)(entity);
    }
}

bool Near(const GameEntity& one, const GameEntity& other) {
    return std::fabs(one.position[0] - other.position[0]) < PlayerGame::kTouchReach &&
           std::fabs(one.position[1] - other.position[1]) < PlayerGame::kTouchReach;
}

// The player meets what stands near him: its touch routine hears of him.
void Touch(const GameImage& image, GameEntity& player, Ledger& ledger) {
    if (player.collision == 0) return;
    for (GameEntity* entity : Level::Entities(image)) {
        if ((player.stateFlags & kEntityDead) != 0) return;
        if (entity == &player || entity->touch == 0 || (entity->flags & kEntityHidden) != 0 ||
            !Near(player, *entity)) {
            continue;
        }
        ++ledger.touches;
        reinterpret_cast<EntityTouch>(entity->touch)(entity, &player, 0);
    }
}

uint32_t& DeadFrames() {
    static uint32_t frames = 0;
    return frames;
}

// A dead player with lives left comes back where he fell after a while.
void Revive(const GameImage& image, GameEntity& player, Ledger& ledger) {
    if ((player.stateFlags & kEntityDead) == 0) {
        DeadFrames() = 0;
        return;
    }
    // Counted from the frame he died in.
    if (++DeadFrames() <= PlayerGame::kReviveFrames || *image.At<int32_t>(kLivesAddress) <= 0) {
        return;
    }
    player.stateFlags &= ~(kEntityDead | kEntityKilled | kEntityBurning | 0x8u);
    player.flags &= ~kEntityHidden;
    DeadFrames() = 0;
    ++ledger.revives;
}

}  // namespace

const Ledger& Seen() { return Kept(); }

const GameImage*& BoundImage() {
    static const GameImage* image = nullptr;
    return image;
}

void SetUp(const GameImage& image) {
    BoundImage() = &image;
    Kept() = Ledger{};
    DeadFrames() = 0;
}

void Tick() {
    if (BoundImage() != nullptr) Play(*BoundImage());
}

int32_t CellColumn(float x) { return static_cast<int32_t>(std::floor((x + 2.0f) / 0.1f)); }

int32_t CellRow(float y) { return static_cast<int32_t>(std::floor((1.45f - y) / 0.1f)); }

void Play(const GameImage& image) {
    GameLevel* level = Level::Object(image);
    if (level->roomCount <= 0 || level->currentRoom == nullptr) return;
    Ledger& ledger = Kept();
    ++ledger.frames;
    ledger.room = level->currentRoom->number;
    GameEntity* player = Level::Run(image)->player;
    float before[2] = {};
    if (player != nullptr) {
        std::copy(player->position, player->position + 3, player->oldPosition);
        std::copy(player->position, player->position + 2, before);
    }
    Think(image, ledger);
    if (player != nullptr) {
        if (player->position[0] != before[0] || player->position[1] != before[1]) {
            ++ledger.steps;
        }
        if (PlayerWalk::LeaveRoom(image, *player)) ++ledger.roomChanges;
        Touch(image, *player, ledger);
        Revive(image, *player, ledger);
        ledger.playerX = player->position[0];
        ledger.playerY = player->position[1];
    }
    ledger.room = level->currentRoom != nullptr ? level->currentRoom->number : -1;
    SceneLightCalls::Sort(image);
    if (player != nullptr && (player->flags & kEntityOwnLight) != 0) {
        SceneLightCalls::Add(image, player->lightPosition, player->lightColour,
                             player->lightRadius);
    }
    const SceneLights* scene = Level::Scene(image);
    ledger.sceneLights = scene->count;
    ledger.addedLights = scene->added;
    ledger.drawn = 0;
    ledger.hidden = 0;
    for (const GameEntity* entity : Level::Entities(image)) {
        if ((entity->flags & kEntityHidden) != 0) ++ledger.hidden;
        else ++ledger.drawn;
    }
}

}  // namespace Standin::LevelFrame
