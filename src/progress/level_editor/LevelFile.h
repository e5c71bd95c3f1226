// The level file's text: the header, one entry a room, the maze rows and the trailer, with
// the mods' parts where they supply them and the game's own lines where the game writes them.
// Pure: the game and the files are reached only through Sources and the sink, so the text can
// be checked, fuzzed and timed apart from both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "progress/level_editor/TextSink.h"

namespace LevelFile {

// The level's parts a mod may write, as LevelWriteInfo numbers them.
enum Part : uint32_t { kHeader = 0, kRoomEntry = 1, kTrailer = 2 };

// The rooms folder of a level file: its parent folder joined with "rooms_" and the file's
// name without its extension ("levels/a.lvl" gives "levels/rooms_a").
std::string RoomsFolder(std::string_view levelPath);

// What the write asks of its surroundings, in file order. The maze is asked for as it stands
// each time: the mods' handlers run between the pieces and may grow it, free a room or make
// one, so nothing read before a handler ran is used after it.
class Sources {
public:
    virtual ~Sources() = default;
    // A mod's text for the part, or null for the default (the trailer has none). id, column
    // and row are 0 outside room entries.
    virtual const char* Part(Part part, uint32_t id, int32_t column, int32_t row) = 0;
    // The maze's columns and rows, asked once the header is written; 0 by 0 without a maze.
    virtual void MazeSize(int32_t& width, int32_t& height) = 0;
    // The cell's room now, or null for an empty cell.
    virtual const void* RoomAt(int32_t column, int32_t row) = 0;
    // The game writes the room's own file at roomFile, before the room's entry.
    virtual void SaveRoom(const void* room, const char* roomFile) = 0;
    // The game's own lines for a room after the maze; rooms get none when this answers false.
    virtual bool HasRoomLines() = 0;
    virtual void RoomLines(const void* room) = 0;
};

struct Textures {
    std::string floor;
    std::string wall;
};

void Write(const std::string& roomsFolder, const Textures& textures, Sources& sources,
           LevelEditorFiles::TextSink& sink);

}  // namespace LevelFile
