// Textures that mods stand in for a file name: while an entry holds, the game's request for
// that name gets the mod's texture. At most one entry per name, the latest mod's.
#pragma once

#include <string>
#include <string_view>

#include "graphics/shared/GameTexture.h"

struct ModHandle;

namespace TextureStandIns {

// A texture file name as textures compare them: every backslash a slash, every character
// lowered with the C library's mapping.
std::string NormalisedName(std::string_view name);

// The entry for the name is taken over by owner with this texture, or appended. May throw
// std::bad_alloc, nothing changed.
void Set(ModHandle* owner, const std::string& name, GameTexture* texture);
// Removes owner's entry for the name; false when it has none.
bool Stop(const ModHandle* owner, const std::string& name);
// The texture standing in for the name while it is still one of the game's; else null.
GameTexture* Lookup(const std::string& name);

void DropMod(const ModHandle* owner);
void Clear();

}  // namespace TextureStandIns
