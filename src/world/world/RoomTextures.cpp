// The room's lightmap, wall and floor textures, handed out only as textures the game's list
// holds now.
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/access/World.h"
#include "world/world/LightingOperations.h"

namespace RoomTextures {

namespace {

// The body's texture at that member when the room is there; null, with no error, when not.
// found tells a missing room (false) from a texture that does not resolve.
GameTexture* TextureOf(int room, GameTexture* RoomBody::*member, bool& found) {
    RoomBody* body = World::ResolveRoom(room);
    found = body != nullptr && Memory::IsCommitted(&(body->*member), sizeof(GameTexture*));
    return found ? TextureSnapshot::Resolve(body->*member) : nullptr;
}

GameTexture* Named(const char* what, ModHandle* handle, int room,
                   GameTexture* RoomBody::*member, const char* name) {
    return Operation::Run(what, handle, static_cast<GameTexture*>(nullptr), LastError::Clear,
                          [&]() -> GameTexture* {
        bool found = false;
        GameTexture* texture = TextureOf(room, member, found);
        if (found && texture == nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "the level named no %s for room %d",
                          name, room);
        }
        return texture;
    });
}

}  // namespace

GameTexture* OXEL_CALL GetLightmap(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetLightmap", handle,
                          static_cast<GameTexture*>(nullptr), LastError::Clear,
                          [&]() -> GameTexture* {
        bool found = false;
        GameTexture* texture = TextureOf(room, &RoomBody::lightmap, found);
        if (found && texture == nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "room %d carries no lightmap",
                          room);
        }
        return texture;
    });
}

GameTexture* OXEL_CALL GetWallTexture(ModHandle* handle, int room) {
    return Named("a mod's call of GetWallTexture", handle, room, &RoomBody::wallTexture,
                 "$wall_tex");
}

GameTexture* OXEL_CALL GetFloorTexture(ModHandle* handle, int room) {
    return Named("a mod's call of GetFloorTexture", handle, room, &RoomBody::floorTexture,
                 "$floor_tex");
}

}  // namespace RoomTextures
