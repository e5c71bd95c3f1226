// The room file's text: layer 0's geometry, the mods' parts, and the game's own items kept
// whatever they hold.
#include "progress/level_editor/RoomFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LevelEditorFiles::StringSink;

// Fills the whole layer with no zero byte in it, so each row runs its full width into the next
// one.
std::vector<uint8_t> Layer(char fill) {
    return std::vector<uint8_t>(RoomFile::kLayerBytes, static_cast<uint8_t>(fill));
}

// The rows carry no terminator of their own: strnlen stops at a zero byte or at kWidth, whichever
// comes first, so a full row does not run on into the next.
std::string Geometry(const std::vector<uint8_t>& layer) {
    std::string text = "$geometry\n{\n";
    for (int row = 0; row < RoomFile::kHeight; ++row) {
        const char* cells = reinterpret_cast<const char*>(layer.data()) + row * RoomFile::kWidth;
        text += "\t$row \"" + std::string(cells, strnlen(cells, RoomFile::kWidth)) + "\"\n";
    }
    return text + "}\n\n";
}

const char* const kDefaultHead =
    "$back_wall 1\n$light_ambient 0.3 0.3 0.3\n$tex_wall_scale 1\n$tex_floor_scale 1\n\n"
    "$ladder_cut 1\n$ladder_cross 1\n$chain_cut 1\n$chain_cross 1\n\n";

TEST(RoomFileText, DefaultsOverNoGameText) {
    std::vector<uint8_t> layer = Layer('.');
    layer[0] = '#';
    layer[RoomFile::kLayerBytes - 1] = 'x';
    // Cells 0 to 2 of the row stay dots and the zero at column 3 ends it, so it is written as
    // "..." and the cells after it are dropped.
    layer[5 * RoomFile::kWidth + 3] = '\0';  // row 5 ends early
    StringSink sink;
    RoomFile::Write(layer.data(), {}, "", sink);
    EXPECT_EQ(sink.Text(), kDefaultHead + Geometry(layer) + "$statics\n{\n}\n\n$y_deform\n{\n}\n\n");
    // Geometry() builds the expected text by the same cut, so the short row is also checked
    // against a literal.
    EXPECT_NE(sink.Text().find("\t$row \"...\"\n"), std::string::npos);
}

TEST(RoomFileText, PartsGoWhereTheyBelongAndTheGeometryStaysLayer0) {
    const std::vector<uint8_t> layer = Layer('o');
    RoomFile::Parts parts;
    // A head that is not empty replaces the default one whole. Each part brings its own tabs and
    // line ends.
    parts.head = "$back_wall 0\n\n";
    parts.statics = "\t$static 1\n";
    parts.yDeform = "\t$deform 2\n";
    StringSink sink;
    RoomFile::Write(layer.data(), parts, "", sink);
    EXPECT_EQ(sink.Text(), "$back_wall 0\n\n" + Geometry(layer) +
                               "$statics\n{\n\t$static 1\n}\n\n$y_deform\n{\n\t$deform 2\n}\n\n");
}

// What the game's saver wrote: its own head, geometry, layer 1, a group's blocks and the two
// trailing blocks. Its layer 1 and blocks must come through, its geometry and head must not.
const char* const kGameText =
    "$back_wall 1\n$light_ambient 0.5 0.5 0.5\n\n"
    "$geometry\n{\n\t$row \"old{row\"\n}\n\n"
    "// the game's comment\n"
    "$layer_1\n{\n\t$row \"a}b\\\"\n\t$row \"..\"\n}\n\n"
    "$block_7 { $cell 3 4 \"text with } brace\" }\n"
    "stray line\n"
    "$single value here\n"
    "$statics\n{\n\t$game_static 1\n}\n\n"
    "$y_deform\n{\n}\n";

TEST(RoomFileText, GameItemsBeyondTheLoadersAreKeptInOrder) {
    const std::vector<std::string_view> items = RoomFile::Items(kGameText);
    std::vector<std::string> names;
    for (const std::string_view item : items) names.emplace_back(RoomFile::NameOf(item));
    EXPECT_EQ(names, (std::vector<std::string>{"back_wall", "light_ambient", "geometry", "layer_1",
                                               "block_7", "single", "statics", "y_deform"}));
    // A backslash escapes nothing here: the quote after it closes the text. Taken as an escape, it
    // would leave the later quotes paired wrongly and the closing brace hidden inside a text.
    EXPECT_EQ(items[3], "$layer_1\n{\n\t$row \"a}b\\\"\n\t$row \"..\"\n}\n");
    EXPECT_EQ(items[4], "$block_7 { $cell 3 4 \"text with } brace\" }\n");

    const std::vector<uint8_t> layer = Layer('=');
    StringSink sink;
    RoomFile::Write(layer.data(), {}, kGameText, sink);
    // Statics and y_deform come from the parts, which are empty, so $game_static is gone. The
    // comment and the stray line belong to no item and go too, and a blank line follows each item
    // kept.
    EXPECT_EQ(sink.Text(), kDefaultHead + Geometry(layer) +
                               "$layer_1\n{\n\t$row \"a}b\\\"\n\t$row \"..\"\n}\n\n"
                               "$block_7 { $cell 3 4 \"text with } brace\" }\n\n"
                               "$single value here\n\n"
                               "$statics\n{\n}\n\n$y_deform\n{\n}\n\n");
}

// An unclosed text, block or comment runs to the end of the input, and surplus closing braces do
// not end an item. A name with no block ends at its own line break, even when the next line starts
// another item.
TEST(RoomFileText, CutShortGameTextEndsTheReading) {
    const struct {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"$layer_1\n{\n\t$row \"abc", {"$layer_1\n{\n\t$row \"abc"}},
        {"$a {{{{", {"$a {{{{"}},
        {"$a }}} $b 1", {"$a }}} $b 1"}},
        {"/* open comment $a 1", {}},
        {"$", {"$"}},
        {"$a\n\n\n", {"$a\n"}},
        {"$a\n$b\n{\n}", {"$a\n", "$b\n{\n}"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> items;
        // The items are views into the text read, so they are copied into strings for comparing.
        for (const std::string_view item : RoomFile::Items(c.text)) items.emplace_back(item);
        EXPECT_EQ(items, c.items) << c.text;
    }
}

}  // namespace
