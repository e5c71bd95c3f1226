// Where the bytes of a model a mod names come from: a file a switched-on mod serves, else the
// game's folder. A path that could reach anything else is refused.
#pragma once

#include <cstdint>
#include <vector>

namespace UlkFile {

// The file's bytes; true when there are any. Refuses (one WARN line) what a mod's write would
// be refused for: climbing out of the game's folder, an absolute path elsewhere, a device, a
// stream, a name no file can have.
bool Load(const char* path, std::vector<uint8_t>& bytes);

}  // namespace UlkFile
