// A level's open state kept in the mod's kept settings (section "packs", the level id as the
// key, "open" or "closed" as the value): put back at the mod's next load before its OxelInit,
// and following the level's live state when the mod unloads.
#pragma once

#include <string>

struct ModHandle;

namespace KeptPacks {

// The Keep operation's work: 1, or 0 with the error set on the handle.
int Keep(ModHandle* handle, const std::string& level, bool keep, bool sealed);
// At the mod's load: each kept state opened or closed as the mod's own change.
void PutBack(ModHandle* handle);
// At its unload: a kept state of the level takes the level's live state.
void Follow(ModHandle* handle, const std::string& level);

}  // namespace KeptPacks
