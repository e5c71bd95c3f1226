// The mods' section of a save: after the game wrote a slot, every save handler's bytes and
// the level changes appended to it in one checked write; after the game read one, the level
// changes put back and every load handler handed its mod's bytes.
#pragma once

#include <cstdint>

namespace SaveSection {

// Runs the save handlers and appends what they and the level changes make, capped so the
// file stays below the size a slot is read at. Nothing is written when there is nothing.
void Write(const char* path, int32_t slot);
// Reads the file's section: the level changes replaced (emptied without a section of them)
// and each load handler called with its mod's first section, or null and 0.
void Read(const char* path, int32_t slot);

}  // namespace SaveSection
