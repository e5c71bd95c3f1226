// A path a mod hands the editor's files, as the game is then given it: resolved under the game
// folder by text, never climbing out of it nor naming a device, and handed on whole so the
// game's working folder does not change where it lands.
#pragma once

#include <string>

struct ModHandle;

namespace ModPaths {

// For a file the game will write: false, WARN logged and code 2 set, when the path leaves the
// game folder or goes through a link.
bool ForWrite(ModHandle* handle, const char* path, std::string& gamePath);
// For a file the game will read: false with code 2 set when the path leaves the game folder.
bool ForRead(ModHandle* handle, const char* path, std::string& gamePath);

}  // namespace ModPaths
