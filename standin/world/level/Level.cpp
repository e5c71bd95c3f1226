// The level's records as tests and the session read them.
#include "Level.h"

#include "standin/world/ctrls/CtrlBodies.h"

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

namespace Standin::Level {

// Finds the level, run and scene records at fixed addresses in the image and looks rooms and
// entities up through them. Nothing is cached here, so each call reads the records as they stand,
// and a room or entity pointer is good only until the level frees it.
int32_t LightCountOf(int32_t roomNumber) {
    switch (roomNumber) {
        case 11: return 20;
        case 12: return kSceneRoomLights;
        default: return 3;
    }
}

uint32_t PlacementSize(uint32_t placementClass) {
    switch (placementClass) {
        case 9: return sizeof(BonusPlacement);
        case 10: return sizeof(MonsterPlacement);
        default: {
            const CtrlBlocks::Layout* layout = CtrlBlocks::LayoutOf(placementClass);
            // A class without a layout gives 0, which callers can tell from a real size.
            return layout != nullptr ? layout->size : 0;
        }
    }
}

GameLevel* Object(const GameImage& image) { return image.At<GameLevel>(kLevelAddress); }

GameRun* Run(const GameImage& image) { return image.At<GameRun>(kGameRunAddress); }

SceneLights* Scene(const GameImage& image) {
    return image.At<SceneLights>(kSceneAddress + kSceneLightsOffset);
}

bool Loaded(const GameImage& image) { return Object(image)->roomCount > 0; }

RoomEntry* RoomAt(const GameImage& image, int32_t index) {
    GameLevel* level = Object(image);
    // Before a load or after a free the array is null, so the pointer is tested as well as the
    // range.
    if (level->rooms == nullptr || index < 0 || index >= level->roomCount) return nullptr;
    return &level->rooms[index];
}

RoomEntry* RoomNumbered(const GameImage& image, int32_t number) {
    for (int32_t i = 0; i < Object(image)->roomCount; ++i) {
        RoomEntry* entry = RoomAt(image, i);
        if (entry != nullptr && entry->number == number) return entry;
    }
    return nullptr;
}

std::vector<GameEntity*> Entities(const GameImage& image) {
    std::vector<GameEntity*> entities;
    for (GameEntity* entity = Object(image)->firstEntity;
         entity != nullptr && entities.size() < 400; entity = entity->next) {
        entities.push_back(entity);
    }
    return entities;
}

}  // namespace Standin::Level
