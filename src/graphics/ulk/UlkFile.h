// Where the bytes of a model a mod names come from: a file a switched-on mod serves, else the
// game's folder. A path that could reach anything else is refused.
#pragma once

#include <cstdint>
#include <vector>

namespace UlkFile {

// The file's bytes; true when there are any. Refuses (one WARN line) absolute paths, "..",
// device names and anything else that would leave the game's folder.
bool Load(const char* path, std::vector<uint8_t>& bytes);

}  // namespace UlkFile
