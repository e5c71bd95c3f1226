// The level and room writers' text read back by the block-document reader: each file reads
// whole and holds its blocks where the format puts them, with the mods' parts and the game's
// own lines and layers in their places; and a text cut short of a brace is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFileBlocks.h"
#include "progress/level_editor/LevelFile.h"
#include "progress/level_editor/RoomFile.h"

namespace {

using EditorFileBlocks::Problems;
using LevelEditorFiles::StringSink;
using LevelEditorFiles::TextSink;

// A maze 3 wide and 2 high with rooms at (0,0), (2,0) and (1,1); the game's own lines for a
// room are a block of its own.
class Game : public LevelFile::Sources {
public:
    // The sink and the three parts are held by reference, so both must outlive the Game.
    Game(TextSink& sink, const char* const (&parts)[3]) : sink_(sink), parts_(parts) {}

    // The part's value is the index: 0 is inside the header, 1 inside a room entry and 2 after the
    // maze. A null answer leaves the writer's default text in place.
    const char* Part(LevelFile::Part part, uint32_t, int32_t, int32_t) override { return parts_[part]; }
    void MazeSize(int32_t& width, int32_t& height) override {
        width = 3;
        height = 2;
    }
    // Cells lie row by row: (1,1) is index 1 * 3 + 1 = 4, which is "C". The pointers only tell a
    // room from an empty cell.
    const void* RoomAt(int32_t column, int32_t row) override { return cells_[row * 3 + column]; }
    void SaveRoom(const void*, const char*) override {}
    bool HasRoomLines() override { return true; }
    void RoomLines(const void*) override { sink_.Print("$game_room\n{\n\t$cell 1\n}\n\n"); }

private:
    TextSink& sink_;
    const char* const (&parts_)[3];
    const char* const cells_[6] = {"A", nullptr, "B", nullptr, "C", nullptr};
};

// The game and the writer print to the same sink, so the game's room lines land wherever the
// writer has got to when it asks for them.
std::string LevelText(const char* const (&parts)[3]) {
    StringSink sink;
    Game game(sink, parts);
    LevelFile::Write("lv/rooms_x", {"stone", "brick"}, game, sink);
    return sink.Text();
}

Problems LevelProblems(const std::string& text, bool modParts) {
    BlockNode root{""};
    // The reader's problems and the shape's are joined, since a brace fault may show in either:
    // the text may read to its end and still have its blocks in the wrong place.
    Problems problems = EditorFileBlocks::Read(text, root);
    EditorFileBlocks::LevelShape shape;
    shape.roomsFolder = "lv/rooms_x";
    shape.width = 3;
    shape.height = 2;
    shape.rooms = {{0, 0}, {2, 0}, {1, 1}};
    // With mod parts the header and the entries hold the mod's lines, so the lists of default keys
    // no longer apply.
    shape.defaultHeader = !modParts;
    shape.defaultEntries = !modParts;
    // One block from the game for each of the three rooms; the mod's trailer follows the last of
    // them.
    shape.after = {"game_room", "game_room", "game_room"};
    if (modParts) shape.after.push_back("mod_trailer");
    const Problems found = EditorFileBlocks::CheckLevel(root, shape);
    problems.insert(problems.end(), found.begin(), found.end());
    return problems;
}

TEST(BlockReadBack, TheLevelFileReadsWholeWithEveryBlockInPlace) {
    const char* const defaults[3] = {nullptr, nullptr, nullptr};
    EXPECT_EQ(LevelProblems(LevelText(defaults), false), Problems{});
    const char* const mods[3] = {"\t$music \"m.ogg\"\n", "\t\t$mine 1\n",
                                 "$mod_trailer\n{\n\t$written 1\n}\n\n"};
    const std::string text = LevelText(mods);
    EXPECT_EQ(LevelProblems(text, true), Problems{});
    BlockNode root{""};
    EditorFileBlocks::Read(text, root);
    EXPECT_EQ(EditorFileBlocks::TextOf(*root.FindChild("header"), "music"), "m.ogg");
    const BlockNode* entry = root.FindChild("rooms")->FindChild("room");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->FindKey("mine"), nullptr);
    EXPECT_EQ(entry->FindKey("mine")->value.intValue, 1);
}

TEST(BlockReadBack, ALevelTextCutAtABraceIsCaught) {
    const char* const defaults[3] = {nullptr, nullptr, nullptr};
    const std::string text = LevelText(defaults);
    // Each cut is a writer's slip: a closing brace lost or doubled at one place.
    const struct {
        const char* what;
        std::string from;
        std::string to;
    } cuts[] = {
        {"the quest list left open", "\t{\n\t}\n}\n\n$rooms", "\t{\n}\n\n$rooms"},
        {"the header left open", "\t}\n}\n\n$rooms", "\t}\n\n$rooms"},
        {"a room entry left open", "\t}\n\n\t$room", "\n\t$room"},
        {"the rooms block left open", "}\n\n$maze", "\n$maze"},
        {"the maze left open", "\"\n}\n\n$game_room", "\"\n\n$game_room"},
        {"a brace too many", "}\n\n$maze", "}\n}\n\n$maze"},
    };
    // Only the first place that matches is changed. The ASSERT before the replacement makes sure
    // the pattern is still in the writer's text, so a change of format cannot turn a cut into no
    // cut.
    for (const auto& cut : cuts) {
        std::string broken = text;
        const size_t at = broken.find(cut.from);
        ASSERT_NE(at, std::string::npos) << cut.what;
        broken.replace(at, cut.from.size(), cut.to);
        EXPECT_NE(LevelProblems(broken, false), Problems{}) << cut.what;
    }
}

TEST(BlockReadBack, TheRoomFileKeepsTheGamesLayerBetweenTheLoadersBlocks) {
    std::vector<uint8_t> layer0(RoomFile::kLayerBytes, '#');
    // The cell at x 7, y 2. The game's text below has only '#' in its geometry, so finding '='
    // there proves that the geometry came from layer0.
    layer0[2 * RoomFile::kWidth + 7] = '=';
    std::string game = "$back_wall 1\n\n$geometry\n{\n";
    for (int i = 0; i < RoomFile::kHeight; ++i) game += "\t$row \"" + std::string(40, '#') + "\"\n";
    game += "}\n\n$layer_1\n{\n";
    for (int i = 0; i < RoomFile::kHeight; ++i) {
        // Row 5 alone has text: five dots, then a star at x 5. The other rows are empty, and a row
        // shorter than the grid is allowed.
        game += "\t$row \"" + std::string(i == 5 ? ".....*" : "") + "\"\n";
    }
    // The cells line stands between two blocks, so it must come through as a key of the room
    // itself. Its two values, "*" and 1, read back as the one text "* 1".
    game += "}\n\n\t$cells \"*\" 1\n$block_1\n{\n\t$cell 3 4 \"lamp\"\n}\n\n$statics\n{\n}\n\n";
    RoomFile::Parts parts;
    parts.statics = "\t$lamp 3 4\n";
    StringSink sink;
    RoomFile::Write(layer0.data(), parts, game, sink);

    BlockNode room{""};
    EXPECT_EQ(EditorFileBlocks::Read(sink.Text(), room), Problems{});
    EditorFileBlocks::RoomShape shape;
    // The game's text has an empty statics block and no y_deform. The result must have the mod's
    // statics in place of the first and the second added at the end, with layer_1 and block_1 kept
    // between.
    shape.blocks = {"geometry", "layer_1", "block_1", "statics", "y_deform"};
    shape.statics = {"lamp"};
    EXPECT_EQ(EditorFileBlocks::CheckRoom(room, shape), Problems{}) << sink.Text();
    EXPECT_EQ(EditorFileBlocks::GridCell(room, "geometry", 7, 2), '=');
    EXPECT_EQ(EditorFileBlocks::GridCell(room, "layer_1", 5, 5), '*');
    ASSERT_NE(room.FindKey("cells"), nullptr);
    EXPECT_EQ(room.FindKey("cells")->text, "* 1");
}

}  // namespace
