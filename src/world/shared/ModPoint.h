// A place a mod hands the world capabilities as three floats (a camera point, where a sound
// plays, where a text is drawn): checked readable before the loader or the game reads it.
#pragma once

#include <cstddef>

namespace ModPoint {

// False for null or when the floats are not all in readable memory.
bool Readable(const void* point, size_t floats = 3);

}  // namespace ModPoint
