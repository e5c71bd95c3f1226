/*
 * Turns the text of a level or room file into a tree of blocks and compares that tree with the
 * shape a caller wants, gathering each difference as a line of text. Read fills the tree first;
 * CheckLevel and CheckRoom then walk it without changing it, handing their own problem list to the
 * small helpers, which append to it. The comparisons of names are exact, so a missing, extra,
 * doubled or misplaced block or key is reported. A block that is absent is told once by the list
 * of names, and the checks of its insides are then skipped. Nothing is kept between calls.
 */
#include "EditorFileBlocks.h"

#include <cstdio>

#include "modhost/block_expression/BlockDoc.h"
#include "modhost/block_expression/BlockDocs.h"

namespace EditorFileBlocks {

namespace {

// A grid block has exactly 29 rows, but 40 is only the most a row may hold.
constexpr int32_t kGridColumns = 40;
constexpr int32_t kGridRows = 29;

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return "[" + text + "]";
}

// Names stay in file order with repeats kept, which is what lets Expect check order and count as
// well as presence.
std::vector<std::string> KeyNames(const BlockNode& node) {
    std::vector<std::string> names;
    for (const BlockKey& key : node.keys) names.push_back(key.name);
    return names;
}

// A problem when the names are not exactly the wanted ones.
void Expect(Problems& problems, const std::string& what, const std::vector<std::string>& names,
            const std::vector<std::string>& wanted) {
    if (names != wanted) problems.push_back(what + " are " + Joined(names) + ", not " + Joined(wanted));
}

// A missing key, a key that holds something other than text and a wrong text all give the same
// message.
void ExpectText(Problems& problems, const std::string& where, const BlockNode& node,
                const char* key, const std::string& wanted) {
    const BlockKey* found = node.FindKey(key);
    if (found == nullptr || found->value.kind != OXEL_VALUE_TEXT || found->text != wanted) {
        problems.push_back(where + " has no $" + key + " \"" + wanted + "\"");
    }
}

std::string Numbered(const std::string& folder, int id, const char* ending) {
    char name[32];
    // The id is padded to three digits: folder "lv/rooms_x", id 2 and "_ctrls.txt" give
    // "lv/rooms_x/002_ctrls.txt". A name too long for the buffer would be cut, so an ending has to
    // stay short.
    std::snprintf(name, sizeof name, "/%03i%s", id, ending);
    return folder + name;
}

// The id and the room file are checked in every entry, also when mods have written lines of their
// own into it.
void CheckEntry(Problems& problems, const BlockNode& entry, int id, const LevelShape& shape) {
    const std::string where = "room entry " + std::to_string(id);
    const BlockKey* idKey = entry.FindKey("id");
    if (idKey == nullptr || idKey->value.kind != OXEL_VALUE_INT || idKey->value.intValue != id) {
        problems.push_back(where + " has no $id " + std::to_string(id));
    }
    ExpectText(problems, where, entry, "room_file", Numbered(shape.roomsFolder, id, ".room"));
    // The rest holds only for the writer's default lines; an entry with a mod's lines may have
    // other keys.
    if (!shape.defaultEntries) return;
    Expect(problems, where + "'s keys", KeyNames(entry),
           {"id", "room_file", "floor_tex", "wall_tex", "active_items", "monsters", "bonuses",
            "type", "demo", "music"});
    ExpectText(problems, where, entry, "active_items", Numbered(shape.roomsFolder, id, "_ctrls.txt"));
    ExpectText(problems, where, entry, "monsters", Numbered(shape.roomsFolder, id, "_monsters.txt"));
    ExpectText(problems, where, entry, "bonuses", Numbered(shape.roomsFolder, id, "_bonuses.txt"));
    ExpectText(problems, where, entry, "type", "light");
    if (!entry.children.empty()) problems.push_back(where + " holds blocks");
}

// The cell texts each maze row should hold: the rooms' numbers row by row, "##" elsewhere.
std::vector<std::string> MazeRows(const LevelShape& shape) {
    // Every cell starts as "##" and only those with rooms are overwritten. For a maze 3 by 2 with
    // rooms at (0,0), (2,0) and (1,1) the rows come out as "01,##,02" and "##,03,##".
    std::vector<std::vector<std::string>> cells(
        static_cast<size_t>(shape.height), std::vector<std::string>(static_cast<size_t>(shape.width), "##"));
    int number = 0;
    // The number is the room's place in the list, so the shape must name its rooms row by row, in
    // the order the writer numbers them.
    for (const Cell& room : shape.rooms) {
        char text[16];
        std::snprintf(text, sizeof text, "%02i", ++number);
        // at() throws for a cell outside the shape's size, a negative one included, since the cast
        // makes it a huge index.
        cells.at(static_cast<size_t>(room.row)).at(static_cast<size_t>(room.column)) = text;
    }
    std::vector<std::string> rows;
    for (const auto& row : cells) {
        std::string line;
        for (size_t column = 0; column < row.size(); ++column) line += (column > 0 ? "," : "") + row[column];
        rows.push_back(line);
    }
    return rows;
}

void CheckGrid(Problems& problems, const BlockNode& room, const char* grid) {
    const BlockNode* block = room.FindChild(grid);
    // No problem is added here: the caller's comparison of block names tells whether the grid
    // should have been there.
    if (block == nullptr) return;
    const std::vector<std::string> names = KeyNames(*block);
    if (names != std::vector<std::string>(kGridRows, "row") || !block->children.empty()) {
        problems.push_back(std::string("$") + grid + " does not hold 29 rows and nothing else");
        return;
    }
    for (const BlockKey& row : block->keys) {
        // Short and empty rows pass; only a row past 40 characters is wrong. The first bad row
        // ends the check, so a broken grid gives one problem and not 29.
        if (row.value.kind != OXEL_VALUE_TEXT || row.text.size() > kGridColumns) {
            problems.push_back(std::string("a row of $") + grid + " is not a text of 40 cells");
            return;
        }
    }
}

}  // namespace

Problems Read(std::string_view text, BlockNode& root) {
    Problems problems;
    // The bound is tested before parsing, so a text past it leaves root as it was.
    if (!BlockDoc::Fits(text, BlockDocs::kMaxItems)) {
        problems.push_back("the text holds more items than a document may");
        return problems;
    }
    BlockDoc::Budget budget{BlockDocs::kMaxItems};
    const BlockDoc::Outcome outcome = BlockDoc::Parse(text, root, 0, budget);
    if (outcome.exhausted || outcome.stoppedAt != text.size()) {
        size_t line = 1;
        for (size_t i = 0; i < outcome.stoppedAt && i < text.size(); ++i) line += text[i] == '\n';
        problems.push_back("the text does not read whole: the reader stopped at line " +
                           std::to_string(line));
    }
    return problems;
}

Problems CheckLevel(const BlockNode& level, const LevelShape& shape) {
    Problems problems;
    // These three blocks always come first, in this order; what follows them depends on the game
    // and the mods.
    std::vector<std::string> blocks{"header", "rooms", "maze"};
    blocks.insert(blocks.end(), shape.after.begin(), shape.after.end());
    Expect(problems, "the level's blocks", ChildNames(level), blocks);
    Expect(problems, "the level's keys outside its blocks", KeyNames(level), {});

    if (const BlockNode* header = level.FindChild("header"); header != nullptr && shape.defaultHeader) {
        Expect(problems, "the header's keys", KeyNames(*header),
               {"next_level", "music", "bonus", "bonus_time", "bonus_count"});
        Expect(problems, "the header's blocks", ChildNames(*header), {"quest_list"});
    }
    if (const BlockNode* rooms = level.FindChild("rooms")) {
        Expect(problems, "the rooms block's entries", ChildNames(*rooms),
               std::vector<std::string>(shape.rooms.size(), "room"));
        Expect(problems, "the rooms block's keys", KeyNames(*rooms), {});
        // The loop ends at the shorter of the two lists, because a wrong number of entries was
        // reported just above. Ids count from 1, so entry 0 must have id 1.
        for (size_t i = 0; i < rooms->children.size() && i < shape.rooms.size(); ++i) {
            CheckEntry(problems, *rooms->children[i], static_cast<int>(i + 1), shape);
        }
    }
    if (const BlockNode* maze = level.FindChild("maze")) {
        Expect(problems, "the maze's blocks", ChildNames(*maze), {});
        std::vector<std::string> rows;
        for (const BlockKey& key : maze->keys) {
            // A key that is not a text row goes in as its name with a $ before it. No wanted row
            // looks like that, so the comparison fails and the message names the stray key.
            rows.push_back(key.name == "row" && key.value.kind == OXEL_VALUE_TEXT ? key.text
                                                                                 : "$" + key.name);
        }
        Expect(problems, "the maze's rows", rows, MazeRows(shape));
    }
    return problems;
}

Problems CheckRoom(const BlockNode& room, const RoomShape& shape) {
    Problems problems;
    Expect(problems, "the room's blocks", ChildNames(room), shape.blocks);
    if (shape.defaultHead) {
        std::vector<std::string> head = KeyNames(room);
        // Only the first eight keys are compared, as the room may have more after them. The list
        // is never made longer, which would put empty names into the message.
        if (head.size() > 8) head.resize(8);
        Expect(problems, "the room's first keys", head,
               {"back_wall", "light_ambient", "tex_wall_scale", "tex_floor_scale", "ladder_cut",
                "ladder_cross", "chain_cut", "chain_cross"});
        const BlockKey* light = room.FindKey("light_ambient");
        if (light == nullptr || light->value.kind != OXEL_VALUE_FLOATS || light->value.count != 3) {
            problems.push_back("the room's $light_ambient is not three numbers");
        }
    }
    CheckGrid(problems, room, "geometry");
    CheckGrid(problems, room, "layer_1");
    if (const BlockNode* statics = room.FindChild("statics")) {
        Expect(problems, "the statics' keys", KeyNames(*statics), shape.statics);
    }
    if (const BlockNode* deform = room.FindChild("y_deform")) {
        // The y-deform block is wanted without any keys.
        Expect(problems, "the y-deform's keys", KeyNames(*deform), {});
    }
    return problems;
}

char GridCell(const BlockNode& room, std::string_view grid, int32_t x, int32_t y) {
    const BlockNode* block = room.FindChild(grid);
    // The row is found by its place among all the block's keys, so a key of another name before it
    // would shift the count. Negative places are refused before the casts, which would make them
    // huge.
    if (block == nullptr || y < 0 || x < 0 || static_cast<size_t>(y) >= block->keys.size()) return 0;
    const BlockKey& row = block->keys[static_cast<size_t>(y)];
    if (row.name != "row" || row.value.kind != OXEL_VALUE_TEXT) return 0;
    return static_cast<size_t>(x) < row.text.size() ? row.text[static_cast<size_t>(x)] : 0;
}

std::string TextOf(const BlockNode& node, std::string_view key) {
    const BlockKey* found = node.FindKey(key);
    return found != nullptr && found->value.kind == OXEL_VALUE_TEXT ? found->text : std::string();
}

std::vector<std::string> ChildNames(const BlockNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.children) names.push_back(child->name);
    return names;
}

}  // namespace EditorFileBlocks
