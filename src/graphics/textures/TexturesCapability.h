// The textures capability's table (TexturesInterface; its operations live in Textures,
// since the table has that name): mods enumerate, find, load, make, change, read back and
// save the game's textures, and stand a texture of theirs in for a file name the game loads.
// Every texture a mod hands in passes TextureSnapshot::Resolve first. What a mod loads or
// makes is given back to the game when it unloads, and the textures it changed first get
// their pixels back.
#pragma once

#include "api/OxelHost.h"

namespace TexturesCapability {

// Boot: fills the table when the texture manager is mapped (false otherwise, nothing
// logged), then hooks LoadOrFindTexture for the two stand-in slots, logging at WARN what is
// lost when it cannot.
bool Install();
// Shutdown, once no mod is loaded: the hook removed, every list emptied, the table zeroed.
void Uninstall();

const ::TexturesInterface& Table();

// A mod's unload: its stand-ins go, the textures it changed first get their pixels back,
// and its loads and made textures are given back to the game.
void DropMod(ModHandle* handle);

}  // namespace TexturesCapability
