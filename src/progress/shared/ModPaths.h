// A path a mod hands the editor's files or the demo scripts, as the game is then given it:
// resolved under the game folder by text, never climbing out of it nor naming a device, and
// handed on whole so the game's working folder does not change where it lands. The game's
// file routines read 8-bit names, so the path reaches them in the code page they read.
#pragma once

#include <string>

struct ModHandle;

namespace ModPaths {

struct GamePath {
    std::string game;     // the text the game's routines are given
    std::string shown;    // the same path in UTF-8, for the log and the mod's errors
    std::u16string file;  // the file, as the loader's own calls name it
};

// For a file the game will write: false, WARN logged and code 2 set, when the path leaves the
// game folder or goes through a link; code 2 when the game's code page has no form of it.
bool ForWrite(ModHandle* handle, const char* path, GamePath& out);
// For a file the game will read: false with code 2 set when the path leaves the game folder
// or the game's code page has no form of it. A name a mod serves (a file of a mod's files/
// tree, or one served through the files interface) is handed on as the relative name it is
// served under, since the game's package routine finds served files by that name.
bool ForRead(ModHandle* handle, const char* path, GamePath& out);

}  // namespace ModPaths
