// Reads the level and room files the scripted session's editing wrote (kept in the folder
// given, as STANDIN_EDITOR_FILES named it) with the loader's block-document reader, apart from
// the game's, and prints what is not where the files' format puts it; exits 1 when anything
// is not. What the files should hold follows the session's editing: the editor's first room
// at 0,0 with the star painted at 5,5 of layer 1, three rows grown and a room made at 0,3,
// the sample editor mod's trailer block and its lamp in every room's statics.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "EditorFileBlocks.h"

namespace {

using EditorFileBlocks::Problems;

const EditorFileBlocks::Cell kRooms[] = {{0, 0}, {0, 3}};
constexpr int32_t kStarX = 5;
constexpr int32_t kStarY = 5;

struct Report {
    std::vector<std::string> problems;
    int files = 0;

    void Add(const std::string& file, const Problems& found) {
        for (const std::string& problem : found) problems.push_back(file + ": " + problem);
    }
};

bool ReadFile(const std::string& path, BlockNode& root, Report& report) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.problems.push_back(path + ": there is no such file");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    ++report.files;
    report.Add(path, EditorFileBlocks::Read(text.str(), root));
    return true;
}

// A room file the session wrote: its blocks in order, the lamp, and the star when it is the
// room the player painted.
void CheckRoomFile(const std::string& path, bool painted, Report& report) {
    BlockNode room{""};
    if (!ReadFile(path, room, report)) return;
    EditorFileBlocks::RoomShape shape;
    shape.blocks = {"geometry", "layer_1", "statics", "y_deform"};
    shape.statics = {"sample_lamp"};
    report.Add(path, EditorFileBlocks::CheckRoom(room, shape));
    if (painted && EditorFileBlocks::GridCell(room, "layer_1", kStarX, kStarY) != '*') {
        report.problems.push_back(path + ": layer 1 holds no star at 5,5");
    }
}

// The game's own block for each room after the maze names the room's cell.
void CheckGameLines(const std::string& path, const BlockNode& level, Report& report) {
    size_t index = 0;
    for (const auto& block : level.children) {
        if (block->name != "editor_room" || index >= std::size(kRooms)) continue;
        const BlockKey* cell = block->FindKey("cell");
        const EditorFileBlocks::Cell& room = kRooms[index++];
        if (cell == nullptr || cell->value.kind != OXEL_VALUE_FLOATS || cell->value.count != 2 ||
            cell->value.floats[0] != room.column || cell->value.floats[1] != room.row) {
            report.problems.push_back(path + ": the game's block for room " + std::to_string(index) +
                                      " does not name its cell");
        }
    }
}

void CheckTrailer(const std::string& path, const BlockNode& level, Report& report) {
    const BlockNode* trailer = level.FindChild("sample_editor");
    const BlockKey* written = trailer != nullptr ? trailer->FindKey("written") : nullptr;
    if (written == nullptr || written->value.kind != OXEL_VALUE_INT || written->value.intValue < 1) {
        report.problems.push_back(path + ": the mod's trailer holds no $written count");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder the session kept its editor files in>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string path = folder + "/session.lvl";
    Report report;
    BlockNode level{""};
    if (ReadFile(path, level, report)) {
        EditorFileBlocks::LevelShape shape;
        shape.roomsFolder = folder + "/rooms_session";
        shape.width = 1;
        shape.height = 4;
        shape.rooms.assign(std::begin(kRooms), std::end(kRooms));
        shape.after = {"editor_room", "editor_room", "sample_editor"};
        report.Add(path, EditorFileBlocks::CheckLevel(level, shape));
        CheckGameLines(path, level, report);
        CheckTrailer(path, level, report);
        // The game keeps under ".txt" the room files the level names with ".room".
        if (const BlockNode* rooms = level.FindChild("rooms")) {
            for (size_t i = 0; i < rooms->children.size(); ++i) {
                if (rooms->children[i]->name != "room") continue;
                std::string named = EditorFileBlocks::TextOf(*rooms->children[i], "room_file");
                const size_t ending = named.rfind(".room");
                if (ending != std::string::npos && ending + 5 == named.size()) {
                    named.replace(ending, 5, ".txt");
                }
                CheckRoomFile(named, i == 0, report);
            }
        }
    }
    CheckRoomFile(folder + "/edited.txt", true, report);
    for (const std::string& problem : report.problems) std::printf("block reader: %s\n", problem.c_str());
    if (!report.problems.empty()) return 1;
    std::printf("block reader: read %d editor file(s) whole, every block where the format puts it\n",
                report.files);
    return 0;
}
