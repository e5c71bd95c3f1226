// The room parts' entry points for the world interface's install, drop and uninstall, and the
// helpers their operations share.
#include "world/world/RoomParts.h"

#include "core/memory/RangeCommitted.h"
#include "world/access/World.h"
#include "world/world/RoomArrays.h"
#include "world/world/RoomBackups.h"
#include "world/world/RoomPartSlots.h"

namespace RoomPartSlots {

Room Resolve(int32_t room) {
    Room resolved;
    resolved.body = World::ResolveRoom(room, &resolved.index);
    if (!World::IsReadableBody(resolved.body)) resolved.body = nullptr;
    return resolved;
}

bool Writable(void* buffer, uint32_t length) {
    return buffer != nullptr && RangeCommitted(buffer, length, Access::kWritableMask);
}

bool Readable(const void* buffer, uint32_t length) {
    return buffer != nullptr && RangeCommitted(buffer, length, Access::kReadMask);
}

}  // namespace RoomPartSlots

namespace RoomParts {

void FillSlots(::WorldInterface& table) {
    RoomCells::Fill(table);
    RoomBoxes::Fill(table);
    RoomLightTriangles::Fill(table);
    RoomPlacements::Fill(table);
    RoomKeeps::Fill(table);
}

void DropMod(ModHandle& handle) { RoomBackups::Restore(&handle); }

void Forget() {
    RoomBackups::Forget();
    RoomArrays::Forget();
}

}  // namespace RoomParts
