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

// numbers: the id each cell's room was written with, 0 for a cell written as empty.
void WriteMazeRow(const std::vector<uint32_t>& numbers, int32_t width, int32_t row,
                  TextSink& sink) {
    std::string line = "\t$row \"";
    for (int32_t column = 0; column < width; ++column) {
        if (column > 0) line += ',';
        const uint32_t number = numbers[static_cast<size_t>(row) * width + column];
        if (number == 0) {
            line += "##";
            continue;
        }
        char cell[16];
        std::snprintf(cell, sizeof cell, "%02i", static_cast<int>(number));
        line += cell;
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
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<uint32_t> numbers(cells, 0);
    std::vector<const void*> written(cells, nullptr);
    uint32_t id = 0;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const void* room = sources.RoomAt(column, row);
            if (room == nullptr) continue;
            ++id;
            const size_t cell = static_cast<size_t>(row) * columns + column;
            numbers[cell] = id;
            written[cell] = room;
            const std::string roomFile =
                Formatted("%s/%03i.txt", roomsFolder.c_str(), static_cast<int>(id));
            sources.SaveRoom(room, roomFile.c_str());
            WriteRoomEntry(roomsFolder, textures, id, column, row, sources, sink);
        }
    }

    sink.Print("}\n\n$maze\n{\n");
    for (int32_t row = 0; row < rows; ++row) WriteMazeRow(numbers, columns, row, sink);
    sink.Print("}\n\n");

    if (id > 0 && sources.HasRoomLines()) {
        for (size_t cell = 0; cell < cells; ++cell) {
            // A room freed since it was written is not handed back to the game.
            const int32_t row = static_cast<int32_t>(cell / columns);
            const int32_t column = static_cast<int32_t>(cell % columns);
            if (written[cell] != nullptr && sources.RoomAt(column, row) == written[cell]) {
                sources.RoomLines(written[cell]);
            }
        }
    }
    if (const char* trailer = sources.Part(kTrailer, 0, 0, 0)) sink.Print(trailer);
}

}  // namespace LevelFile
