// The level's frame: every read goes through the level's records as they stand, so what a
// mod changed (cells, boxes, lights, a hidden entity) is what the game walks, lights and draws.
#include "LevelFrame.h"

#include <algorithm>
#include <cmath>

#include "Level.h"
#include "SceneLights.h"
#include "standin/image/GameImage.h"

namespace Standin::LevelFrame {

namespace {

Ledger& Kept() {
    static Ledger ledger;
    return ledger;
}

// The direction the player walks in: +1 to the right, -1 back.
float& Heading() {
    static float heading = 1.0f;
    return heading;
}

bool CellBlocks(const RoomBody& body, float x, float y) {
    const int32_t column = CellColumn(x), row = CellRow(y);
    if (column < 0 || column >= kRoomColumns || row < 0 || row >= kRoomRows) return true;
    return body.cells[row][column].character != ' ';
}

// A box stands in the way when the point lies inside its extent in the room plane: words
// 1, 2 its one corner, 4, 5 the other.
bool BoxBlocks(const RoomBody& body, float x, float y) {
    for (int32_t i = 0; body.boxes != nullptr && i < body.boxCount; ++i) {
        const float* v = body.boxes[i].values;
        const float left = std::fmin(v[0], v[3]), right = std::fmax(v[0], v[3]);
        const float bottom = std::fmin(v[1], v[4]), top = std::fmax(v[1], v[4]);
        if (x >= left && x <= right && y >= bottom && y <= top) return true;
    }
    return false;
}

void Walk(const RoomBody& body, GameEntity& player, Ledger& ledger) {
    std::copy(player.position, player.position + 3, player.oldPosition);
    const float x = player.position[0] + kStep * Heading(), y = player.position[1];
    if (CellBlocks(body, x, y)) {
        ++ledger.stoppedByCell;
        Heading() = -Heading();
    } else if (BoxBlocks(body, x, y)) {
        ++ledger.stoppedByBox;
        Heading() = -Heading();
    } else {
        player.position[0] = x;
        ++ledger.steps;
    }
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
    Heading() = 1.0f;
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
    if (player != nullptr) {
        Walk(level->currentRoom->body, *player, ledger);
        ledger.playerX = player->position[0];
        ledger.playerY = player->position[1];
    }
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
