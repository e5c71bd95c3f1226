// Stands in for the room parts until their own file is merged; deleted then.
#include "world/world/RoomParts.h"

namespace RoomParts {

void FillSlots(::WorldInterface&) {}
void DropMod(ModHandle&) {}
void Forget() {}

}  // namespace RoomParts
