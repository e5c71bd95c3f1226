// A level path as castles are looked up by: blanks and one quote before it dropped, at most 64
// characters up to a quote, backslashes as slashes, A to Z lowered, trailing blanks dropped.
#pragma once

#include <cstddef>
#include <string>

namespace LevelPath {

// text need not be zero-ended past limit characters.
std::string Normalize(const char* text, size_t limit);

}  // namespace LevelPath
