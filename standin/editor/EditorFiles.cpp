// The stand-in's level and room files. The savers print through the game's fopen, fprintf and
// fclose at their addresses; the room saver names its file only after closing it, as the
// game's does. The reader is the game's: a level's blocks in order, each room file read into
// a room of its own.
#include "standin/editor/EditorFiles.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "standin/editor/Editor.h"
#include "standin/editor/MazeEditor.h"
#include "standin/files/CRuntime.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"

namespace Standin {

namespace {

using Fopen = std::FILE*(__attribute__((cdecl))*)(const char*, const char*);
using Fprintf = int(__attribute__((cdecl))*)(std::FILE*, const char*, ...);
using Fclose = int(__attribute__((cdecl))*)(std::FILE*);
using NameAssign = char*(__attribute__((fastcall))*)(char*, uint32_t, const char*);
using LayerRoutine = void(__attribute__((fastcall))*)(BrushPalette*, uint32_t, char*, int32_t,
                                                      int32_t, std::FILE*, uint32_t, uint32_t);

// The block id the game's two groups write and read their layer's blocks under.
constexpr int32_t kGameBlockId = 1;

// What the routine bodies below share between calls, as the game calls them with no image
// argument. It is separate from the editor's own state, so the editor's SetUp and TearDown leave
// these counts as they are.
struct State {
    const GameImage* image = nullptr;
    EditorFiles::Calls calls;
    char roomName[256] = {};
};

State& TheState() {
    static State state;
    return state;
}

// The three file routines as found in one image. RuntimeOf fills them by position, so the order of
// the members has to match its braces.
struct Runtime {
    Fopen open;
    Fprintf print;
    Fclose close;
};

// Every room the game makes is a tracked block: one that is no longer live has been freed,
// and the game's routine would read freed memory. The stand-in counts it and reads nothing.
bool Freed(EditorRoom* room) {
    // A room counts as live while the allocator still finds its block. The callers test for null
    // before they ask, so a null room is not counted as a freed one.
    if (Allocator::Find(room).has_value()) return false;
    ++TheState().calls.freedRooms;
    return true;
}

// Looked up afresh for each operation and called through the image's addresses, so that whatever
// is installed there takes part in the writing and closing.
Runtime RuntimeOf(const GameImage& image) {
    return {reinterpret_cast<Fopen>(image.Address(kGameFopenAddress)),
            reinterpret_cast<Fprintf>(image.Address(kGameFprintfAddress)),
            reinterpret_cast<Fclose>(image.Address(kGameFcloseAddress))};
}

void PrintGrid(const Runtime& c, std::FILE* file, const char* name, const char* grid) {
    c.print(file, "$%s\n{\n", name);
    for (int32_t row = 0; row < kEditorGridRows; ++row) {
        // The rows of a grid lie one after another with no terminator between them, so the
        // precision of 40 is what ends each line; row 2 starts at character 80. The number has to
        // stay equal to kEditorGridColumns.
        c.print(file, "\t$row \"%.40s\"\n", grid + row * kEditorGridColumns);
    }
    c.print(file, "}\n\n");
}

// The palette's layer writer or reader for one of the room's layers: its groups' blocks.
void Layer(const GameImage& image, uint32_t address, EditorRoom* room, int32_t layer,
           std::FILE* file) {
    // The palette is read from its slot at each call. With no palette there are no groups to ask,
    // and the layer is passed over without an error.
    BrushPalette* palette = *image.At<BrushPalette*>(kBrushPalettePointerAddress);
    if (palette == nullptr) return;
    // With fastcall the first two arguments travel in ECX and EDX and the rest on the stack. A
    // member routine of the game takes its object in ECX, so the 0 merely fills EDX.
    reinterpret_cast<LayerRoutine>(image.Address(address))(
        palette, 0, room->layers[layer], layer, kGameBlockId, file,
        static_cast<uint32_t>(room->column), static_cast<uint32_t>(room->row));
}

// The unnamed second parameter stands for EDX, which a caller of a member routine does not set;
// the body must not read it. The stack is realigned on entry because 32-bit game code may call
// with it aligned to just 4 bytes. The other bodies in this file follow the same pattern. Answers
// 1 when the file was opened and written, otherwise 0.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t SaveRoomBody(EditorRoom* room,
                                                                         uint32_t,
                                                                         const char* path,
                                                                         uint32_t /*flag*/) {
    State& state = TheState();
    // Counted ahead of the checks, so a refused save shows up in the count as well.
    ++state.calls.roomSaves;
    // Freed comes last on purpose: it counts each freed room it meets, and should do so just for
    // calls that are otherwise complete.
    if (room == nullptr || path == nullptr || state.image == nullptr || Freed(room)) return 0;
    const GameImage& image = *state.image;
    const Runtime c = RuntimeOf(image);
    std::FILE* file = c.open(path, "w");
    if (file == nullptr) return 0;
    c.print(file, "%s",
            "$back_wall 1\n$light_ambient 0.3 0.3 0.3\n$tex_wall_scale 1\n$tex_floor_scale 1\n\n"
            "$ladder_cut 1\n$ladder_cross 1\n$chain_cut 1\n$chain_cross 1\n\n");
    // The two grids are written under the names that LoadRoomBody looks for, "geometry" for layer
    // 0 and "layer_1" for layer 1. Changing a name here means changing it there too.
    PrintGrid(c, file, "geometry", room->layers[0]);
    PrintGrid(c, file, "layer_1", room->layers[1]);
    // Both layers' blocks go through the palette's writer into the same open file, so they have to
    // be written before it is closed.
    Layer(image, kRoomEditWriteLayerAddress, room, 0, file);
    Layer(image, kRoomEditWriteLayerAddress, room, 1, file);
    c.print(file, "$statics\n{\n}\n\n$y_deform\n{\n}\n\n");
    c.close(file);
    // The game's own routine stores the path in the shared buffer, and lastNamed then takes what
    // that buffer holds, so the record shows the name as the routine left it.
    reinterpret_cast<NameAssign>(image.Address(kNameBufferAssignAddress))(state.roomName, 0, path);
    state.calls.lastNamed = state.roomName;
    return 1;
}

// ---- Reading: the game's block syntax, enough of it for its own files. ----

struct Node {
    // One "$name" entry: the name without its "$", the values that follow it, and the entries
    // inside its braces. The root of a file has just children.
    std::string name;
    std::vector<std::string> values;
    std::vector<Node> children;
};

// Splits the text into braces, quoted strings and bare words. A quoted string keeps its opening
// quote as a marker and loses the closing one: $row "ab" becomes the tokens $row and "ab with the
// quote in front. Thus Parse can tell a quoted brace from a real one, and an empty string is still
// a token of one character.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
            // Stops on the line break, which the next pass skips as a blank. The two slashes start
            // a comment just where a token could start; within a quoted string or a bare word they
            // are ordinary text.
            at = text.find('\n', at);
            if (at == std::string::npos) break;
        } else if (c == '{' || c == '}') {
            tokens.emplace_back(1, c);
            ++at;
        } else if (c == '"') {
            const size_t close = text.find('"', at + 1);
            // A string with no closing quote runs to the end of the text. The position then
            // becomes one past the size, which the loop's condition takes as the end.
            const size_t end = close == std::string::npos ? text.size() : close;
            tokens.push_back("\"" + text.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            size_t end = at;
            while (end < text.size() && std::strchr(" \t\r\n{}\"", text[end]) == nullptr) ++end;
            tokens.push_back(text.substr(at, end - at));
            at = end;
        }
    }
    return tokens;
}

// Items until a "}" or the end; a "{" after an item's values opens its children.
void Parse(const std::vector<std::string>& tokens, size_t& at, Node& into, int depth) {
    // The closing brace is left unread, so whoever opened the block has to step over it. Parse
    // thus also returns at a stray brace on the top level, which ParseFile handles.
    while (at < tokens.size() && tokens[at] != "}") {
        if (tokens[at].empty() || tokens[at][0] != '$') {
            // A block that belongs to no entry is read into a node that is thrown away, so its
            // entries do not end up among those of the enclosing block. The limit of 32 bounds the
            // recursion on deeply nested input.
            if (tokens[at] == "{" && depth < 32) {
                ++at;
                Node skipped;
                Parse(tokens, at, skipped, depth + 1);
            }
            // Steps over the plain token, or over the closing brace of the block just skipped.
            ++at;
            continue;
        }
        Node item;
        item.name = tokens[at++].substr(1);
        while (at < tokens.size() && tokens[at][0] == '"') item.values.push_back(tokens[at++].substr(1));
        // Bare values come after quoted ones: $cell 1 2 gives the values 1 and 2, and a quoted
        // string followed by 3 gives both. A quoted string after a bare value ends the list and is
        // skipped by the branch above.
        while (at < tokens.size() && tokens[at][0] != '$' && tokens[at] != "{" &&
               tokens[at] != "}" && tokens[at][0] != '"') {
            item.values.push_back(tokens[at++]);
        }
        if (at < tokens.size() && tokens[at] == "{" && depth < 32) {
            ++at;
            Parse(tokens, at, item, depth + 1);
            // Steps over the block's closing brace, if the text did not end first.
            if (at < tokens.size()) ++at;
        }
        // Entries of the same name are all kept, in file order; the repeated row and room entries
        // depend on this.
        into.children.push_back(std::move(item));
    }
}

// found tells a file that could not be opened from one that is empty, as both give a root without
// children. The text is read in binary, so carriage returns arrive here and are dropped as blanks
// by Tokens.
Node ParseFile(const std::string& path, bool& found) {
    std::ifstream in(CRuntime::NativePath(path), std::ios::binary);
    found = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> tokens = Tokens(text.str());
    Node root;
    size_t at = 0;
    // Parse returns at the end or at a closing brace with no opening one. Stepping over that brace
    // lets the rest of the file be read into the same root, and guarantees that each pass moves
    // forward.
    while (at < tokens.size()) {
        Parse(tokens, at, root, 0);
        ++at;  // a stray "}"
    }
    return root;
}

// The first entry of that name, or null. The pointer leads into the node's own children, so it is
// good just as long as that node lives unchanged.
const Node* Child(const Node& node, const char* name) {
    for (const Node& child : node.children) {
        if (child.name == name) return &child;
    }
    return nullptr;
}

// An empty answer has three possible causes: no such entry, an entry without values, or an empty
// string as its value. Callers that must tell them apart need Child.
std::string Value(const Node& node, const char* name) {
    const Node* child = Child(node, name);
    return child != nullptr && !child->values.empty() ? child->values[0] : std::string();
}

// 29 rows of 40 characters, short rows filled with blanks.
bool ReadGrid(const Node* block, char* grid) {
    if (block == nullptr) return false;
    int32_t row = 0;
    for (const Node& item : block->children) {
        // Other entries in the block are ignored, and rows past the last are dropped, so the
        // writes stay within the grid.
        if (item.name != "row" || row >= kEditorGridRows) continue;
        const std::string cells = item.values.empty() ? std::string() : item.values[0];
        char* at = grid + row * kEditorGridColumns;
        std::memset(at, ' ', kEditorGridColumns);
        // The row was blanked just before, so a value of "ab" gives two characters and 38 blanks,
        // and a value longer than 40 is cut.
        std::memcpy(at, cells.data(), std::min<size_t>(cells.size(), kEditorGridColumns));
        ++row;
    }
    // True just for a full set of rows. With fewer, the rows read so far have already replaced
    // those in the grid.
    return row == kEditorGridRows;
}

// Reads the file twice: our parser takes the two grids from it, then the palette's readers get it
// through the game's own fopen for their blocks. Answers 0 when the file or a complete geometry
// grid is missing.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t LoadRoomBody(EditorRoom* room, uint32_t,
                                                                        const char* path) {
    State& state = TheState();
    ++state.calls.roomReads;
    if (room == nullptr || path == nullptr || state.image == nullptr) return 0;
    bool found = false;
    const Node file = ParseFile(path, found);
    if (!found || !ReadGrid(Child(file, "geometry"), room->layers[0])) return 0;
    // The second layer is optional: without its block the room keeps the cells it had, and the
    // answer is not looked at.
    ReadGrid(Child(file, "layer_1"), room->layers[1]);
    const Runtime c = RuntimeOf(*state.image);
    std::FILE* blocks = c.open(path, "r");
    Layer(*state.image, kRoomEditReadLayerAddress, room, 0, blocks);
    Layer(*state.image, kRoomEditReadLayerAddress, room, 1, blocks);
    if (blocks != nullptr) c.close(blocks);
    return 1;
}

__attribute__((fastcall, force_align_arg_pointer)) void WriteToLevelBody(EditorRoom* room, uint32_t,
                                                                         uint32_t /*four*/,
                                                                         std::FILE* file) {
    State& state = TheState();
    ++state.calls.roomLines;
    if (room == nullptr || file == nullptr || state.image == nullptr || Freed(room)) return;
    // The cell comes from the room's own column and row, not from its place in the maze's table,
    // so the two have to agree for the level to read back properly.
    RuntimeOf(*state.image).print(file, "$editor_room\n{\n\t$cell %i %i\n}\n\n", room->column,
                                  room->row);
}

// The folder of a level's room files, beside the level itself: "levels/one.txt" gives
// "levels/rooms_one", and "one.txt" gives "rooms_one". The extension is looked for after the last
// slash, so a dot in a folder's name cuts nothing, and just the last dot counts: "a.b.txt" gives
// "rooms_a.b".
std::string Folder(const std::string& level) {
    const size_t slash = level.find_last_of("/\\");
    std::string name = slash == std::string::npos ? level : level.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return (slash == std::string::npos ? std::string() : level.substr(0, slash + 1)) + "rooms_" +
           name;
}

// The game's own F2 writer: the same file the loader writes with every part left alone.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t SaveLevelBody(EditorObject* editor,
                                                                         uint32_t,
                                                                         const char* path,
                                                                         uint32_t /*first*/,
                                                                         uint32_t /*second*/) {
    // The level is written in the order of header, rooms, maze and one $editor_room block per
    // room. The header's values are fixed texts; what varies comes from the maze and the path.
    // Each room's own file is written while the level file is still open.
    State& state = TheState();
    ++state.calls.levelSaves;
    if (editor == nullptr || editor->maze == nullptr || path == nullptr || state.image == nullptr) {
        return 0;
    }
    const GameImage& image = *state.image;
    const Runtime c = RuntimeOf(image);
    const EditorMaze& maze = *editor->maze;
    const std::string folder = Folder(path);
    std::FILE* file = c.open(path, "w");
    if (file == nullptr) return 0;
    c.print(file, "%s",
            "$header\n{\n\t$next_level \"\"\n\t$music \"\"\n\t$bonus 0\n\t$bonus_time 0\n"
            "\t$bonus_count 0\n\t$quest_list\n\t{\n\t}\n}\n\n$rooms\n{\n");
    int id = 0;
    for (int32_t y = 0; y < maze.height; ++y) {
        for (int32_t x = 0; x < maze.width; ++x) {
            EditorRoom* room = maze.rows[y][x];
            if (room == nullptr) continue;
            // Rooms are numbered from 1, row by row, and empty cells use up no number. The maze
            // section below counts again in the same order, so the two loops have to stay alike or
            // the maze would name the wrong rooms.
            ++id;
            char roomFile[1024];
            std::snprintf(roomFile, sizeof roomFile, "%s/%03i.txt", folder.c_str(), id);
            // The room is saved through the routine's address in the image. Its file ends in .txt
            // while the level names it with .room: room 1 is written to 001.txt and listed as
            // 001.room. RoomFileOnDisk turns the listed name back when the level is read.
            EditorFiles::SaveRoom(image, room, roomFile);
            c.print(file, "\t$room\n\t{\n\t\t$id %i\n\t\t$room_file \"%s/%03i.room\"\n", id,
                    folder.c_str(), id);
            c.print(file, "\t\t$floor_tex \"\"\n\t\t$wall_tex \"\"\n\n");
            c.print(file, "\t\t$active_items \"%s/%03i_ctrls.txt\"\n\n", folder.c_str(), id);
            c.print(file, "\t\t$monsters \"%s/%03i_monsters.txt\"\n", folder.c_str(), id);
            c.print(file, "\t\t$bonuses \"%s/%03i_bonuses.txt\"\n\n", folder.c_str(), id);
            c.print(file, "\t\t$type \"light\"\n\t\t$demo \"\"\n\t\t$music \"\"\n\t}\n\n");
        }
    }
    c.print(file, "}\n\n$maze\n{\n");
    // Starts over, so that the first room met gets 01 again. A row of three cells with the middle
    // one empty is written as "01,##,02".
    int number = 0;
    for (int32_t y = 0; y < maze.height; ++y) {
        c.print(file, "\t$row \"");
        for (int32_t x = 0; x < maze.width; ++x) {
            if (x > 0) c.print(file, ",");
            if (maze.rows[y][x] != nullptr) {
                c.print(file, "%02i", ++number);
            } else {
                c.print(file, "##");
            }
        }
        c.print(file, "\"\n");
    }
    c.print(file, "}\n\n");
    for (int32_t y = 0; y < maze.height; ++y) {
        for (int32_t x = 0; x < maze.width; ++x) {
            if (maze.rows[y][x] != nullptr) WriteToLevelBody(maze.rows[y][x], 0, 4, file);
        }
    }
    // Buffered text may reach the disk just at the close, so a failure there means the level is
    // incomplete, and the answer becomes 0.
    const int closed = c.close(file);
    return closed == 0 ? 1 : 0;
}

}  // namespace

// Pairs each game routine's address with the body that stands in for it. The byte patterns
// describe the opening and the jump at those addresses, so they have to match the code laid down
// there.
std::vector<Routine> EditorFileRoutines() {
    // PUSH -1 / PUSH <handler>: the exception frame's opening, undone (ADD ESP,8), then JMP.
    Routine save = JumpAfterOpening("RoomEdit_SaveRoomFile", kRoomEditSaveRoomFileAddress,
                                "6A FF 68 0B 58 4C 00 83 C4 08 E9 ?? ?? ?? ??",
                                reinterpret_cast<const void*>(&SaveRoomBody));
    // The one place where this state learns its image. The load, line and level bodies use the
    // same pointer and refuse their work while it is null, so they depend on the save routine's
    // entry.
    save.continuation = [](CodeWriter&, const GameImage& image) { TheState().image = &image; };
    return {
        save,
        JumpAfterOpening("RoomEdit_LoadRoomFile", kRoomEditLoadRoomFileAddress,
                     "6A FF 68 4B 58 4C 00 83 C4 08 E9 ?? ?? ?? ??",
                     reinterpret_cast<const void*>(&LoadRoomBody)),
        JumpRoutine("RoomEdit_WriteToLevel", kRoomEditWriteToLevelAddress, &WriteToLevelBody),
        // SUB ESP,0x320 / ADD ESP,0x320, then JMP.
        JumpAfterOpening("LevelEditor_SaveLevelFile", kLevelEditorSaveLevelFileAddress,
                     "81 EC 20 03 00 00 81 C4 20 03 00 00 E9 ?? ?? ?? ??",
                     reinterpret_cast<const void*>(&SaveLevelBody)),
    };
}

namespace EditorFiles {

// Calls the routine at its address in the image and not the body directly, so a detour placed
// there runs as it would in the game. SaveRoom and LoadRoom do the same. The path's characters
// belong to the caller's string and are good for the length of the call.
uint8_t SaveLevel(const GameImage& image, const std::string& path, uint32_t first,
                  uint32_t second) {
    using Save = uint8_t(__attribute__((fastcall))*)(EditorObject*, uint32_t, const char*, uint32_t,
                                                     uint32_t);
    return reinterpret_cast<Save>(image.Address(kLevelEditorSaveLevelFileAddress))(
        Editor::Object(image), 0, path.c_str(), first, second);
}

uint32_t SaveRoom(const GameImage& image, EditorRoom* room, const std::string& path) {
    using Save = uint32_t(__attribute__((fastcall))*)(EditorRoom*, uint32_t, const char*, uint32_t);
    return reinterpret_cast<Save>(image.Address(kRoomEditSaveRoomFileAddress))(room, 0,
                                                                                path.c_str(), 0);
}

uint8_t LoadRoom(const GameImage& image, EditorRoom* room, const std::string& path) {
    using Load = uint8_t(__attribute__((fastcall))*)(EditorRoom*, uint32_t, const char*);
    return reinterpret_cast<Load>(image.Address(kRoomEditLoadRoomFileAddress))(room, 0,
                                                                                path.c_str());
}

// Just an ending is replaced: "rooms_one/001.room" becomes "rooms_one/001.txt", while "a.room.txt"
// comes back unchanged. The 5 is the length of ".room".
std::string RoomFileOnDisk(const std::string& named) {
    const size_t dot = named.rfind(".room");
    return dot != std::string::npos && dot + 5 == named.size() ? named.substr(0, dot) + ".txt"
                                                              : named;
}

ReadLevel Read(const GameImage& image, const std::string& path) {
    ReadLevel level;
    bool found = false;
    const Node file = ParseFile(path, found);
    const Node* header = Child(file, "header");
    const Node* rooms = Child(file, "rooms");
    const Node* maze = Child(file, "maze");
    // All three blocks are required. When one is missing the level comes back with read false and
    // its lists empty, and no room file is touched.
    level.read = found && header != nullptr && rooms != nullptr && maze != nullptr;
    if (!level.read) return level;
    level.nextLevel = Value(*header, "next_level");
    for (const Node& entry : rooms->children) {
        if (entry.name != "room") continue;
        ReadRoom room;
        // A missing or non-numeric id gives 0, which the level writer itself does not hand out, as
        // it counts from 1.
        room.id = std::atoi(Value(entry, "id").c_str());
        room.roomFile = Value(entry, "room_file");
        room.floor = Value(entry, "floor_tex");
        room.wall = Value(entry, "wall_tex");
        // Each room file is read into a temporary room. If none can be made, the entry is still
        // listed with its names, so the list keeps as many rooms as the level has.
        if (EditorRoom* read = MazeEditor::Construct(image)) {
            room.loaded = LoadRoom(image, read, RoomFileOnDisk(room.roomFile)) != 0;
            // The cells are copied by count because the grid has no terminator, and before the
            // delete below, which ends the life of the room they lie in. They are copied whether
            // or not the load succeeded, so check loaded before relying on them.
            room.layers[0].assign(read->layers[0], kEditorGridCells);
            room.layers[1].assign(read->layers[1], kEditorGridCells);
            MazeEditor::Delete(read);
        }
        level.rooms.push_back(std::move(room));
    }
    for (const Node& row : maze->children) {
        // A row without a value is kept as an empty text, so that the index of a row stays its y
        // in the maze. The commas lie inside the quotes, so a whole row such as "01,##,02" arrives
        // as one value.
        if (row.name == "row") level.mazeRows.push_back(row.values.empty() ? "" : row.values[0]);
    }
    return level;
}

// A reference to the running counts, which later saves and reads go on changing; copy them to
// compare.
const Calls& Seen() { return TheState().calls; }

}  // namespace EditorFiles

}  // namespace Standin
