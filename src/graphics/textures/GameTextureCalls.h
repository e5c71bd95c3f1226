// The loader's calls of the game's texture routines and of the device texture a record
// holds. Each routine is called only when its address is mapped; an upload runs under the
// fault guard, since the game's can raise an exception inside the driver.
#pragma once

#include <cstdint>

#include "graphics/shared/GameTexture.h"

namespace GameTextureCalls {

// Whether each routine's address is mapped in this process.
bool HasLoadOrFind();
bool HasConstruct();
bool HasUpload();
bool HasRelease();

// LoadOrFindTexture at its own address (a detour placed on it answers first), the manager as
// `this`; null without the routine or the manager.
GameTexture* LoadOrFind(const char* path, uint32_t a, uint32_t b);
void Construct(GameTexture* texture);
// False when the game's routine answered 0 or faulted.
bool Upload(GameTexture* texture);
// Texture_Release on the manager, when the texture is still in the game's list (looked up
// afresh) and tagged; false when it was not called.
bool ReleaseIfListed(GameTexture* texture);

// Releases the record's IDirect3DTexture8 and clears the pointer.
void ReleaseDeviceTexture(GameTexture* texture);
// Writes each source pixel's alpha into level 0 of the record's device texture; nothing
// when there is none or it cannot be locked.
void CopyAlphaToDevice(GameTexture* texture, const uint8_t* rgba);

}  // namespace GameTextureCalls
