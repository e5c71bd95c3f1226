// Rooms are numbered from 1 row by row, left to right, and the same numbers name the room
// files, the room entries and the maze cells, so the three always agree.
#include "progress/level_editor/LevelFile.h"

#include <cstdio>
#include <vector>

namespace LevelFile {

namespace {

using LevelEditorFiles::TextSink;

constexpr const char* kDefaultHeader =
    "\t$next_level \"\"\n"
    "\t$music \"\"\n"
    "\t$bonus 0\n"
    "\t$bonus_time 0\n"
    "\t$bonus_count 0\n"
    "\t$quest_list\n"
    "\t{\n"
    "\t}\n";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A formatted text of any length (a mod's rooms folder may be long).
template <typename... Values>
std::string Formatted(const char* format, Values... values) {
    const int length = std::snprintf(nullptr, 0, format, values...);
    if (length < 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, values...);
    text.resize(static_cast<size_t>(length));
    return text;
}

// A formatted piece, printed as one text.
template <typename... Values>
void PrintFormatted(TextSink& sink, const char* format, Values... values) {
    char stack[512];
    const int length = std::snprintf(stack, sizeof stack, format, values...);
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof stack) {
        sink.Print(stack);
        return;
    }
    sink.Print(Formatted(format, values...).c_str());
}

void WriteRoomEntry(const std::string& folder, const Textures& textures, uint32_t id,
                    int32_t column, int32_t row, Sources& sources, TextSink& sink) {
    const int n = static_cast<int>(id);
    PrintFormatted(sink, "\t$room\n\t{\n\t\t$id %i\n", n);
    PrintFormatted(sink, "\t\t$room_file \"%s/%03i.room\"\n", folder.c_str(), n);
    if (const char* text = sources.Part(kRoomEntry, id, column, row)) {
        sink.Print(text);
    } else {
        PrintFormatted(sink, "\t\t$floor_tex \"%s\"\n", textures.floor.c_str());
        PrintFormatted(sink, "\t\t$wall_tex \"%s\"\n\n", textures.wall.c_str());
        PrintFormatted(sink, "\t\t$active_items \"%s/%03i_ctrls.txt\"\n\n", folder.c_str(), n);
        PrintFormatted(sink, "\t\t$monsters \"%s/%03i_monsters.txt\"\n", folder.c_str(), n);
        PrintFormatted(sink, "\t\t$bonuses \"%s/%03i_bonuses.txt\"\n\n", folder.c_str(), n);
        sink.Print("\t\t$type \"light\"\n\t\t$demo \"\"\n\t\t$music \"\"\n");
    }
    sink.Print("\t}\n\n");
}

// A room as its entry was written; its id is its place in the list, counting from 1.
struct WrittenRoom {
    size_t cell;  // row by row from the top
    const void* room;
};

// written: the rooms in cell order; next: the first of them not yet in a row, moved past
// this row's.
void WriteMazeRow(const std::vector<WrittenRoom>& written, size_t& next, int32_t width,
                  int32_t row, TextSink& sink) {
    std::string line = "\t$row \"";
    for (int32_t column = 0; column < width; ++column) {
        if (column > 0) line += ',';
        const size_t cell = static_cast<size_t>(row) * width + column;
        if (next == written.size() || written[next].cell != cell) {
            line += "##";
            continue;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%02i", static_cast<int>(++next));
        line += text;
    }
    line += "\"\n";
    sink.Print(line.c_str());
}

}  // namespace

std::string RoomsFolder(std::string_view levelPath) {
    size_t nameStart = levelPath.size();
    while (nameStart > 0 && !IsSeparator(levelPath[nameStart - 1])) --nameStart;
    std::string_view name = levelPath.substr(nameStart);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    std::string folder(levelPath.substr(0, nameStart));
    folder += "rooms_";
    folder += name;
    return folder;
}

void Write(const std::string& roomsFolder, const Textures& textures, Sources& sources,
           TextSink& sink) {
    sink.Print("$header\n{\n");
    const char* header = sources.Part(kHeader, 0, 0, 0);
    sink.Print(header != nullptr ? header : kDefaultHeader);
    sink.Print("}\n\n");
    sink.Print("$rooms\n{\n");

    int32_t columns = 0;
    int32_t rows = 0;
    sources.MazeSize(columns, rows);
    if (columns < 1 || rows < 1) columns = rows = 0;
    // The rooms as written, so the maze's numbers and the game's lines follow the entries even
    // where a handler changed a cell after its entry was written.
    std::vector<WrittenRoom> written;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const void* room = sources.RoomAt(column, row);
            if (room == nullptr) continue;
            written.push_back({static_cast<size_t>(row) * columns + column, room});
            const int id = static_cast<int>(written.size());
            const std::string roomFile = Formatted("%s/%03i.txt", roomsFolder.c_str(), id);
            sources.SaveRoom(room, roomFile.c_str());
            WriteRoomEntry(roomsFolder, textures, static_cast<uint32_t>(id), column, row, sources,
                           sink);
        }
    }

    sink.Print("}\n\n$maze\n{\n");
    size_t next = 0;
    for (int32_t row = 0; row < rows; ++row) WriteMazeRow(written, next, columns, row, sink);
    sink.Print("}\n\n");

    if (!written.empty() && sources.HasRoomLines()) {
        for (const WrittenRoom& entry : written) {
            // A room freed since it was written is not handed back to the game.
            const int32_t row = static_cast<int32_t>(entry.cell / columns);
            const int32_t column = static_cast<int32_t>(entry.cell % columns);
            if (sources.RoomAt(column, row) == entry.room) sources.RoomLines(entry.room);
        }
    }
    if (const char* trailer = sources.Part(kTrailer, 0, 0, 0)) sink.Print(trailer);
}

}  // namespace LevelFile
