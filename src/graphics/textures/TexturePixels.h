// Textures made from a mod's pixels, and pixels put into and read out of a texture. Every
// mod buffer is checked for its size and for memory that may be read or written before it
// is touched; the game's buffers come from the game's allocator, since the game frees them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/shared/GameTexture.h"

struct ModHandle;

namespace TexturePixels {

// width x height x 4 when both sides are 1 to 4096; 0 otherwise.
size_t BufferBytes(int32_t width, int32_t height);

// A new texture from width x height R, G, B, A pixels, linked in front of the game's list;
// null when the arguments are refused, memory runs out or the game's upload fails.
GameTexture* Create(int32_t width, int32_t height, const uint8_t* rgba, bool flag,
                    bool keepAlpha);
// Replaces a listed texture's pixels, backing up its first state for owner when no mod has
// changed it before. False, the texture as it was, when refused or the upload fails.
bool SetPixels(ModHandle* owner, GameTexture* texture, int32_t width, int32_t height,
               const uint8_t* rgba);
// The bytes copied into buffer (at most length), or the size needed when buffer is null;
// 0 for a texture without pixels here or a buffer that cannot be written.
int32_t GetPixels(const GameTexture* texture, void* buffer, int32_t length);

}  // namespace TexturePixels
