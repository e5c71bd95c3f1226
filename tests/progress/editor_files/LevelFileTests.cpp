// The level file's text: numbering, the default parts, the mods' parts and where the game's
// own writing falls between the pieces.
#include "progress/level_editor/LevelFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LevelEditorFiles::StringSink;

// width x height cells, row by row from the top: the room, or null for an empty cell.
struct Maze {
    int32_t width = 0;
    int32_t height = 0;
    // Need not match width times height; some tests hold rooms here while the size says there are
    // none.
    std::vector<const void*> cells;
};

// Records the writer's questions into the same text, so their place in the file shows.
class Recorder : public LevelFile::Sources {
public:
    // Keeps references only, so the sink and the maze must outlive the recorder.
    Recorder(StringSink& sink, const Maze& maze) : sink_(sink), maze_(maze) {}
    // Indexed by part: 0 for the header, 1 for a room's entry, 2 for the trailer. Null leaves the
    // writer to its default.
    const char* parts[3] = {nullptr, nullptr, nullptr};
    bool roomLines = false;
    std::vector<std::string> asked;

    // Notes every question as part:id@column,row, even when the answer is null, so a test can
    // check the order and number of the questions apart from the text.
    const char* Part(LevelFile::Part part, uint32_t id, int32_t column, int32_t row) override {
        asked.push_back(std::to_string(part) + ":" + std::to_string(id) + "@" +
                        std::to_string(column) + "," + std::to_string(row));
        return parts[part];
    }
    void MazeSize(int32_t& width, int32_t& height) override {
        width = maze_.width;
        height = maze_.height;
    }
    const void* RoomAt(int32_t column, int32_t row) override {
        // Row by row: in a maze 3 wide, column 1 of row 1 is index 4. An index past the list
        // counts as an empty cell.
        const size_t cell = static_cast<size_t>(row) * maze_.width + column;
        return cell < maze_.cells.size() ? maze_.cells[cell] : nullptr;
    }
    // Leaves a marker in place of a saved room, in the sink the writer itself prints to, so the
    // marker's position shows when the call came.
    void SaveRoom(const void* room, const char* roomFile) override {
        sink_.Print(("<save " + Name(room) + " " + roomFile + ">").c_str());
    }
    bool HasRoomLines() override { return roomLines; }
    void RoomLines(const void* room) override {
        sink_.Print(("<lines " + Name(room) + ">").c_str());
    }

private:
    // The cast holds because every room in these tests is really a C string; a room of another
    // kind would break it.
    static std::string Name(const void* room) { return static_cast<const char*>(room); }
    StringSink& sink_;
    const Maze& maze_;
};

const char* const kA = "A";
const char* const kB = "B";
const char* const kC = "C";

// The folder name is rooms_ plus the level's name without its last extension, set after the last
// separator, whichever slash that is. The dot in a.b/castle belongs to the folder and cuts
// nothing, and castle.old.lvl loses only .lvl.
TEST(LevelFileText, RoomsFolderBesideTheLevel) {
    const struct {
        const char* level;
        const char* folder;
    } cases[] = {
        {"levels/castle.lvl", "levels/rooms_castle"},
        {"levels\\castle.lvl", "levels\\rooms_castle"},
        {"castle.lvl", "rooms_castle"},
        {"a.b/castle", "a.b/rooms_castle"},
        {"a/castle.old.lvl", "a/rooms_castle.old"},
        {"", "rooms_"},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelFile::RoomsFolder(c.level), c.folder) << c.level;
}

TEST(LevelFileText, EveryPartDefaultedForOneRoom) {
    StringSink sink;
    const Maze maze{1, 1, {kA}};
    Recorder sources(sink, maze);
    LevelFile::Write("lv/rooms_x", {"stone", "brick"}, sources, sink);
    // The room's file is saved before its entry is opened. The number 1 is written three ways: 001
    // in file names, plain 1 as the id and 01 in the maze row.
    const std::string expected =
        "$header\n{\n"
        "\t$next_level \"\"\n\t$music \"\"\n\t$bonus 0\n\t$bonus_time 0\n\t$bonus_count 0\n"
        "\t$quest_list\n\t{\n\t}\n"
        "}\n\n$rooms\n{\n"
        "<save A lv/rooms_x/001.txt>"
        "\t$room\n\t{\n\t\t$id 1\n"
        "\t\t$room_file \"lv/rooms_x/001.room\"\n"
        "\t\t$floor_tex \"stone\"\n\t\t$wall_tex \"brick\"\n\n"
        "\t\t$active_items \"lv/rooms_x/001_ctrls.txt\"\n\n"
        "\t\t$monsters \"lv/rooms_x/001_monsters.txt\"\n"
        "\t\t$bonuses \"lv/rooms_x/001_bonuses.txt\"\n\n"
        "\t\t$type \"light\"\n\t\t$demo \"\"\n\t\t$music \"\"\n"
        "\t}\n\n"
        "}\n\n$maze\n{\n\t$row \"01\"\n}\n\n";
    EXPECT_EQ(sink.Text(), expected);
    // The header and the trailer are asked for with id 0 at 0,0; only a room's question carries
    // its number and cell.
    EXPECT_EQ(sources.asked, (std::vector<std::string>{"0:0@0,0", "1:1@0,0", "2:0@0,0"}));
}

TEST(LevelFileText, RoomsNumberedRowByRowInEntriesCellsAndGameLines) {
    StringSink sink;
    // Rooms at (0,0), (2,0) and (1,1) of a maze 3 wide and 2 high.
    const Maze maze{3, 2, {kA, nullptr, kB, nullptr, kC, nullptr}};
    Recorder sources(sink, maze);
    sources.roomLines = true;
    LevelFile::Write("r", {}, sources, sink);
    const std::string& text = sink.Text();
    EXPECT_NE(text.find("\t$row \"01,##,02\"\n\t$row \"##,03,##\"\n}\n\n"), std::string::npos);
    const size_t a = text.find("<save A r/001.txt>\t$room\n\t{\n\t\t$id 1\n");
    const size_t b = text.find("<save B r/002.txt>\t$room\n\t{\n\t\t$id 2\n");
    const size_t c = text.find("<save C r/003.txt>\t$room\n\t{\n\t\t$id 3\n");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // The game's own lines follow the maze, in the same order.
    EXPECT_EQ(text.substr(text.size() - 30), "}\n\n<lines A><lines B><lines C>");
    // The trailer's question comes last, after those of all three rooms.
    EXPECT_EQ(sources.asked, (std::vector<std::string>{"0:0@0,0", "1:1@0,0", "1:2@2,0",
                                                        "1:3@1,1", "2:0@0,0"}));
}

TEST(LevelFileText, ModsPartsReplaceTheDefaultsAndTheTrailerEnds) {
    StringSink sink;
    const Maze maze{1, 1, {kA}};
    Recorder sources(sink, maze);
    // Each part is written exactly as given, so it must bring its own tabs and line ends.
    sources.parts[0] = "\t$music \"m.ogg\"\n";
    sources.parts[1] = "\t\t$mine 1\n";
    sources.parts[2] = "$trailer\n";
    LevelFile::Write("r", {"f", "w"}, sources, sink);
    const std::string& text = sink.Text();
    EXPECT_EQ(text.find("$header\n{\n\t$music \"m.ogg\"\n}\n\n$rooms\n{\n"), 0u);
    // A mod's part takes the place of everything after $room_file, which is why the textures f and
    // w don't appear.
    EXPECT_NE(text.find("\t\t$room_file \"r/001.room\"\n\t\t$mine 1\n\t}\n\n"),
              std::string::npos);
    EXPECT_EQ(text.find("$floor_tex"), std::string::npos);
    // With roomLines off nothing stands between the maze and the trailer: 3 characters and then 9
    // make the 12 compared.
    EXPECT_EQ(text.substr(text.size() - 12), "}\n\n$trailer\n");
}

TEST(LevelFileText, MazeWithoutRowsOrColumnsWritesNoRoom) {
    // Three of the mazes hold rooms that their size denies. RoomAt would hand out A for cell 0,0,
    // so a writer that asked without checking both dimensions would leave a marker. In the maze of
    // 0 by 2, rows without columns must give no $row line either.
    const Maze mazes[] = {{0, 0, {}}, {2, 0, {kA, kB}}, {0, 2, {kA, kB}}, {-1, -2, {kA}}};
    for (const Maze& maze : mazes) {
        StringSink sink;
        Recorder sources(sink, maze);
        sources.roomLines = true;
        LevelFile::Write("r", {}, sources, sink);
        const std::string& text = sink.Text();
        EXPECT_NE(text.find("$rooms\n{\n}\n\n$maze\n{\n}\n\n"), std::string::npos) << text;
        // Each marker starts with <, so its absence rules out saved rooms and game lines alike,
        // although roomLines is on.
        EXPECT_EQ(text.find("<"), std::string::npos);
    }
}

TEST(LevelFileText, LongRoomsFolderIsWrittenWhole) {
    StringSink sink;
    // Long enough to show up a path cut to a short fixed buffer. The check covers both the name
    // handed to SaveRoom and a path printed inside the entry.
    const std::string folder(2000, 'f');
    const Maze maze{1, 1, {kA}};
    Recorder sources(sink, maze);
    LevelFile::Write(folder, {}, sources, sink);
    EXPECT_NE(sink.Text().find("<save A " + folder + "/001.txt>"), std::string::npos);
    EXPECT_NE(sink.Text().find("$bonuses \"" + folder + "/001_bonuses.txt\""),
              std::string::npos);
}

}  // namespace
