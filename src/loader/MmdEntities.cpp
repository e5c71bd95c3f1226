#include "loader/MmdEntities.h"

#include "graphics/mmd/MmdCapability.h"
#include "graphics/mmd/MmdSlots.h"
#include "graphics/mmd/RoomModels.h"
#include "world/access/World.h"

namespace MmdEntities {

namespace {

// A negative room is the current room, never the one being built.
uint8_t* EntityOf(int32_t room, int32_t entity) {
    const int32_t index = room < 0 ? World::CurrentRoomIndex() : room;
    if (index < 0) return nullptr;
    return reinterpret_cast<uint8_t*>(World::EntityAt(index, entity));
}

// A negative room is the current room here.
uint8_t* RoomBodyOf(int32_t room) {
    const int32_t index = room < 0 ? World::CurrentRoomIndex() : room;
    if (index < 0) return nullptr;
    return reinterpret_cast<uint8_t*>(World::RoomBodyAt(index));
}

}  // namespace

bool Install() {
    Animations::UseEntities(&EntityOf);
    RoomModels::UseRooms({&RoomBodyOf, &World::LevelStamp});
    return MmdCapability::Install();
}

}  // namespace MmdEntities
