// The game's level and room files in the stand-in: the room saver and reader, a room's own
// lines in the level file, the F2 level writer, and the game's reader of a whole level. Every
// file is written through the game's C runtime at its addresses, and the savers call one
// another at their addresses, so the loader's detours take part as in the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/editor/EditorObjects.h"
#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

// RoomEdit_SaveRoomFile, RoomEdit_LoadRoomFile, RoomEdit_WriteToLevel and
// LevelEditor_SaveLevelFile.
std::vector<Routine> EditorFileRoutines();

namespace EditorFiles {

// The game's calls at their addresses.
uint8_t SaveLevel(const GameImage& image, const std::string& path, uint32_t first,
                  uint32_t second);
uint32_t SaveRoom(const GameImage& image, EditorRoom* room, const std::string& path);
uint8_t LoadRoom(const GameImage& image, EditorRoom* room, const std::string& path);

// A level as the game reads it back: every room entry with its room file read into a room
// of its own through RoomEdit_LoadRoomFile, and the maze's rows.
struct ReadRoom {
    int32_t id = 0;
    std::string roomFile;   // as the level names it
    std::string floor;
    std::string wall;
    bool loaded = false;    // the room file read as a room
    std::string layers[2];  // 29 rows of 40 characters each
};
struct ReadLevel {
    bool read = false;      // a level file with its three blocks
    std::string nextLevel;
    std::vector<ReadRoom> rooms;
    std::vector<std::string> mazeRows;  // the cells' texts of each row, joined by commas
};
ReadLevel Read(const GameImage& image, const std::string& path);

// The room file a level's "$room_file" names: the editor keeps it under ".txt".
std::string RoomFileOnDisk(const std::string& named);

// What the routines did.
struct Calls {
    uint32_t levelSaves = 0;   // the game's own F2 writer ran
    uint32_t roomSaves = 0;
    uint32_t roomReads = 0;
    uint32_t roomLines = 0;
    uint32_t freedRooms = 0;   // the saver or the room's lines were handed a freed room
    std::string lastNamed;     // the last room file the saver named after writing it
};
const Calls& Seen();

}  // namespace EditorFiles

}  // namespace Standin
