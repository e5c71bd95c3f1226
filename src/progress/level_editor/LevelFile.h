// The level file's text: the header, one entry a room, the maze rows and the trailer, with
// the mods' parts where they supply them and the game's own lines where the game writes them.
// Pure: the game and the files are reached only through Sources and the sink, so the text can
// be checked, fuzzed and timed apart from both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progress/level_editor/TextSink.h"

namespace LevelFile {

// The level's parts a mod may write, as LevelWriteInfo numbers them.
enum Part : uint32_t { kHeader = 0, kRoomEntry = 1, kTrailer = 2 };

// The rooms folder of a level file: its parent folder joined with "rooms_" and the file's
// name without its extension ("levels/a.lvl" gives "levels/rooms_a").
std::string RoomsFolder(std::string_view levelPath);

// What the write asks of its surroundings, in file order.
class Sources {
public:
    virtual ~Sources() = default;
    // A mod's text for the part, or null for the default (the trailer has none). id, column
    // and row are 0 outside room entries.
    virtual const char* Part(Part part, uint32_t id, int32_t column, int32_t row) = 0;
    // The game writes the room's own file at roomFile, before the room's entry.
    virtual void SaveRoom(const void* room, const char* roomFile) = 0;
    // The game's own lines for a room after the maze; rooms get none when this answers false.
    virtual bool HasRoomLines() = 0;
    virtual void RoomLines(const void* room) = 0;
};

struct Maze {
    int32_t width = 0;
    int32_t height = 0;
    // width x height cells, row by row from the top: the room, or null for an empty cell.
    std::vector<const void*> cells;
};

struct Textures {
    std::string floor;
    std::string wall;
};

void Write(const Maze& maze, const std::string& roomsFolder, const Textures& textures,
           Sources& sources, LevelEditorFiles::TextSink& sink);

}  // namespace LevelFile
