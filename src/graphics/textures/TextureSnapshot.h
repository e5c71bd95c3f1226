// Whether an address a mod hands in is one of the game's textures: a sorted snapshot of the
// game's list, searched by bisection, so the check costs little on every textured draw. The
// list is walked again when its head changed, after 1000 lookups, or once when a texture record
// is missing from a snapshot that was not fresh. A listed record is checked readable once a
// frame; an address outside the snapshot is checked whole on every lookup.
// Invariant: Resolve never answers a record the game has released, even between rebuilds; a
// hit is re-checked against its neighbour's link, which the game rewrites when it releases a
// texture from the middle of the list.
#pragma once

#include "graphics/shared/GameTexture.h"

namespace TextureSnapshot {

// The texture when the address is a texture in the game's list now; null otherwise.
GameTexture* Resolve(const void* texture);

// Walks the game's list afresh.
void Rebuild();
// A rebuild, then whether the texture is in the list.
bool InListNow(const GameTexture* texture);
// Forgets the snapshot; the next Resolve rebuilds it.
void Clear();

}  // namespace TextureSnapshot
