// The pixels a texture had before a mod first changed them: one backup per texture, owned by
// the first mod that changed it, whose unload puts the texture back as it was. A later change
// by another mod saves nothing, so the game's own state is what comes back.
#pragma once

#include <cstdint>

#include "graphics/shared/GameTexture.h"

struct ModHandle;

namespace PixelBackups {

bool Has(const GameTexture* texture);
// oldPixels: the buffer of a texture made from pixels, kept from now on; null for a texture
// read from a file, which its file gives back. May throw std::bad_alloc, nothing kept.
void Add(ModHandle* owner, GameTexture* texture, uint8_t* oldPixels, int32_t oldWidth,
         int32_t oldHeight);
// Forgets the texture's backup without touching its buffer.
void Forget(const GameTexture* texture);

// Puts back every texture owner changed first that is still in the game's list, freeing the
// mod's buffer; of a texture the game has released since, only the saved buffer is freed.
void DropMod(const ModHandle* owner);
// Forgets every backup, for the capability's removal once no mod is loaded.
void Clear();

}  // namespace PixelBackups
