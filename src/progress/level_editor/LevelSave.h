// The level file written by the loader: on a mod's request (SaveLevel) and in place of the
// game's F2 writer while some mod has a level-write handler.
#pragma once

namespace LevelSave {

// The level file at path, the maze's rooms saved beside it in its rooms folder; force lets
// an existing file be replaced, flag goes to every room save. False when the path is null,
// the editor holds no maze, a routine is missing, the file exists without force, or the file
// could not be written whole (the old one then stays).
bool Write(const char* path, bool force, bool flag);

void PlaceHook();
void RemoveHook();

}  // namespace LevelSave
