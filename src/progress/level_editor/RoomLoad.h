// Every room file the game reads, told to the room-loaded handlers with where the room sits
// and its side files; while they run the room read is the one GetCell and SetCell reach.
#pragma once

#include <string>
#include <string_view>

namespace RoomLoad {

void PlaceHook();
void RemoveHook();

// A room file's side file: the path without its extension, then the ending
// ("r/001.txt", "_monsters.txt" gives "r/001_monsters.txt").
std::string SideFile(std::string_view path, const char* ending);

}  // namespace RoomLoad
