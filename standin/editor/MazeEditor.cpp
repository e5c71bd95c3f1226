// Rows and row arrays come from the tracked allocator, as the game's do, so the loader's
// readability checks meet real blocks; a room belongs to the maze cell it was placed in.
#include "standin/editor/MazeEditor.h"

#include <cstring>

#include "standin/editor/Editor.h"
#include "standin/editor/EditorState.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"

namespace Standin {

namespace {

// Stands in for the game's maze routines: the bodies grow a maze's row arrays and construct,
// place, load and empty its rooms. The functions after them mostly call through addresses in the
// image, and some bodies call those functions in turn, so making a room passes through the
// constructor's and the placing routine's addresses. The bodies are handed no image and take it
// from shared state, which must be set before rooms can be made, placed or loaded. That state also
// holds the call records that Make clears.
constexpr const char* kSource = "MazeEdit.cpp";
// Limits a side that is being grown. At 65536 cells of 4 bytes a block is 262144 bytes, so the
// 32-bit size sums cannot overflow.
constexpr int32_t kMaxSide = 1 << 16;

// The image is borrowed, so it has to outlive the calls that reach these bodies.
struct State {
    const GameImage* image = nullptr;
    MazeEditor::Calls calls;
};

// Separate from Editor::TheState(), which FreeGrown uses for the editor's first maze.
State& TheState() {
    static State state;
    return state;
}

// The zero fill is what makes new cells empty: a null cell means no room, and a new maze starts
// with height 0 and null rows.
void* Allocate(uint32_t size, uint32_t line) {
    void* block = Allocator::Allocate(size, kSource, line);
    if (block != nullptr) std::memset(block, 0, size);
    return block;
}

// The editor's first maze keeps its rows in the stand-in's own memory, not the allocator's.
void ReleaseOwn(void* block) {
    // Looking the block up tells the two kinds apart, so callers can replace an array without
    // knowing where it came from.
    if (block != nullptr && Allocator::Find(block).has_value()) Allocator::Release(block);
}

// Placing receives a room and a cell but no maze, so the maze is found through the editor object.
// Null when the image, the object or its maze is absent.
EditorMaze* HeldMaze() {
    const GameImage* image = TheState().image;
    EditorObject* editor = image != nullptr ? Editor::Object(*image) : nullptr;
    return editor != nullptr ? editor->maze : nullptr;
}

// ---- The routines' bodies: fastcall, the object in ECX, 0 (or what the prologue left) in
// EDX, the stack arguments removed here. ----

__attribute__((fastcall, force_align_arg_pointer)) uint8_t AddRowsBody(EditorMaze* maze, uint32_t,
                                                                       int32_t count) {
    // Noted before the checks, so refused counts are listed too.
    TheState().calls.addRows.push_back(count);
    // Written as a subtraction so that height + count is not computed before it is known to fit:
    // height 10 takes 65526 more rows, but not 65527.
    if (maze == nullptr || count < 1 || maze->height > kMaxSide - count || maze->width < 0) {
        return 0;
    }
    const int32_t height = maze->height + count;
    // Only the array of row pointers is replaced. Going from 4 rows to 7 allocates 28 bytes,
    // copies the first 16 and makes rows 4 to 6, while the old rows keep their addresses and
    // rooms.
    auto** rows = static_cast<EditorRoom***>(Allocate(static_cast<uint32_t>(height) * 4, 40));
    if (rows == nullptr) return 0;
    if (maze->rows != nullptr) std::memcpy(rows, maze->rows, static_cast<size_t>(maze->height) * 4);
    for (int32_t y = maze->height; y < height; ++y) {
        // A maze of width 0 still gets a 4-byte block per row; adding columns later replaces it.
        rows[y] = static_cast<EditorRoom**>(
            Allocate(static_cast<uint32_t>(maze->width > 0 ? maze->width : 1) * 4, 44));
    }
    ReleaseOwn(maze->rows);
    maze->rows = rows;
    maze->height = height;
    return 1;
}

// Unlike adding rows, this moves each row to a wider block, so a pointer to a cell does not
// survive it.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t AddColumnsBody(EditorMaze* maze,
                                                                          uint32_t,
                                                                          int32_t count) {
    TheState().calls.addColumns.push_back(count);
    if (maze == nullptr || count < 1 || maze->width > kMaxSide - count) return 0;
    const int32_t width = maze->width + count;
    for (int32_t y = 0; y < maze->height; ++y) {
        auto** row = static_cast<EditorRoom**>(Allocate(static_cast<uint32_t>(width) * 4, 56));
        // The width is still the old one here, and rows already replaced are merely longer than it
        // says.
        if (row == nullptr) return 0;
        if (maze->rows[y] != nullptr) {
            std::memcpy(row, maze->rows[y], static_cast<size_t>(maze->width) * 4);
        }
        ReleaseOwn(maze->rows[y]);
        maze->rows[y] = row;
    }
    maze->width = width;
    return 1;
}

// The game's own growth asks for every row at once.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t GrowRowsBody(EditorMaze* maze,
                                                                        uint32_t edx,
                                                                        int32_t count) {
    // One call lands in both growRows and addRows, because the body below is called directly.
    TheState().calls.growRows.push_back(count);
    return AddRowsBody(maze, edx, count);
}

__attribute__((fastcall, force_align_arg_pointer)) EditorRoom* ConstructBody(EditorRoom* room,
                                                                            uint32_t) {
    ++TheState().calls.constructed;
    // Delete calls through this table, so it must be set before a room can be deleted.
    room->table = Editor::RoomTable();
    std::memset(room->layers, ' ', sizeof room->layers);
    // -1 marks a room that has not been placed; PlaceBody writes the real cell.
    room->column = -1;
    room->row = -1;
    return room;
}

// Places the room in its maze cell; a room already there is deleted.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t PlaceBody(EditorRoom* room, uint32_t,
                                                                      int32_t x, int32_t y) {
    ++TheState().calls.placed;
    EditorMaze* maze = HeldMaze();
    if (room == nullptr || maze == nullptr || x < 0 || y < 0 || x >= maze->width ||
        y >= maze->height) {
        return 0;
    }
    EditorRoom*& cell = maze->rows[y][x];
    // Placing a room in the cell it already occupies must not delete it. LoadRoomBody relies on
    // this: it fills the cell first and the caller places the same room afterwards.
    if (cell != nullptr && cell != room) MazeEditor::Delete(cell);
    cell = room;
    room->column = x;
    room->row = y;
    return 1;
}

__attribute__((fastcall, force_align_arg_pointer)) uint32_t MakeRoomBody(EditorMaze* maze,
                                                                         uint32_t, int32_t x,
                                                                         int32_t y) {
    // The cell is checked before construction, so no room is built for a place outside the maze.
    if (maze == nullptr || TheState().image == nullptr || x < 0 || y < 0 || x >= maze->width ||
        y >= maze->height) {
        return 0;
    }
    EditorRoom* room = MazeEditor::Construct(*TheState().image);
    return room != nullptr && MazeEditor::Place(*TheState().image, room, x, y) != 0 ? 1 : 0;
}

__attribute__((fastcall, force_align_arg_pointer)) void EmptyBody(EditorRoom* room, uint32_t) {
    ++TheState().calls.emptied;
    // Only the layers are blanked; the room keeps its table, column and row, and stays in its
    // cell.
    if (room != nullptr) std::memset(room->layers, ' ', sizeof room->layers);
}

// Reads the file into a new room and puts it in the cell without placing it: the caller
// places a loaded room itself.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t LoadRoomBody(
    EditorMaze* maze, uint32_t, int32_t x, int32_t y, const char* path, uint32_t, uint32_t,
    uint32_t) {
    // The three unnamed trailing arguments are unused but must stay declared: the callee removes
    // the stack arguments, here six of 4 bytes, 24 in all.
    const GameImage* image = TheState().image;
    if (maze == nullptr || image == nullptr || path == nullptr || x < 0 || y < 0 ||
        x >= maze->width || y >= maze->height) {
        return 0;
    }
    EditorRoom* room = MazeEditor::Construct(*image);
    if (room == nullptr) return 0;
    using Read = uint8_t(__attribute__((fastcall))*)(EditorRoom*, uint32_t, const char*);
    // The file is read before the cell is touched, so a failed load deletes only the new room and
    // leaves the old one in place.
    if (reinterpret_cast<Read>(image->Address(kRoomEditLoadRoomFileAddress))(room, 0, path) == 0) {
        MazeEditor::Delete(room);
        return 0;
    }
    EditorRoom*& cell = maze->rows[y][x];
    if (cell != nullptr) MazeEditor::Delete(cell);
    cell = room;
    return 1;
}

}  // namespace

// Where a byte pattern is given, those opening instructions run before the jump. They must leave
// ECX and the stack as the body expects, while EDX may hold anything.
std::vector<Routine> MazeRoutines() {
    Routine growRows = JumpAfterOpening(
        // PUSH ESI / MOV ESI,ECX / MOV ECX,[ESI+4], undone (MOV ECX,ESI / POP ESI), then JMP.
        "MazeEdit_GrowRows", kMazeEditGrowRowsAddress, "56 8B F1 8B 4E 04 8B CE 5E E9 ?? ?? ?? ??",
        reinterpret_cast<const void*>(&GrowRowsBody));
    // The routines reach one another at their addresses in the image they were placed in.
    growRows.continuation = [](CodeWriter&, const GameImage& image) {
        // Writes no code, only remembers the image; a later image replaces an earlier one.
        TheState().image = &image;
    };
    return {
        growRows,
        JumpRoutine("MazeEdit_AddRows", kMazeAddRowsAddress, &AddRowsBody),
        JumpRoutine("MazeEdit_AddColumns", kMazeAddColumnsAddress, &AddColumnsBody),
        JumpRoutine("MazeEdit_MakeRoom", kMazeMakeRoomAddress, &MakeRoomBody),
        JumpRoutine("MazeEdit_LoadRoom", kMazeEditLoadRoomAddress, &LoadRoomBody),
        JumpRoutine("RoomEdit_Empty", kRoomEmptyAddress, &EmptyBody),
        // MOV EAX,[ESP+4] / MOV EDX,[ESP+8], then JMP: EDX is the row by now.
        JumpAfterOpening("RoomEdit_Place", kRoomPlaceAddress, "8B 44 24 04 8B 54 24 08 E9 ?? ?? ?? ??",
                     reinterpret_cast<const void*>(&PlaceBody)),
        // PUSH ESI / MOV ESI,ECX / MOV [ESI],0x4CC078, undone as far as ESI goes, then JMP.
        JumpAfterOpening("CRoomEdit_Construct", kRoomEditConstructorAddress,
                     "56 8B F1 C7 06 78 C0 4C 00 8B CE 5E E9 ?? ?? ?? ??",
                     reinterpret_cast<const void*>(&ConstructBody)),
    };
}

namespace MazeEditor {

// Make(image, 3, 2) gives an 8-byte row array and two 12-byte rows. A height below 1 is refused by
// AddRowsBody, leaving a maze without rows.
EditorMaze* Make(const GameImage& image, int32_t width, int32_t height) {
    EditorObject* editor = Editor::Object(image);
    if (editor == nullptr) return nullptr;
    TheState().image = &image;
    // Only a maze made here is freed: the editor's first maze is the game's own.
    EditorMaze* old = editor->maze;
    if (old != nullptr && Allocator::Find(old).has_value()) {
        for (int32_t y = 0; y < old->height; ++y) {
            for (int32_t x = 0; x < old->width; ++x) {
                // Freed from the inside out, since each pointer is read from the block released
                // after it.
                if (old->rows[y][x] != nullptr) Delete(old->rows[y][x]);
            }
            Allocator::Release(old->rows[y]);
        }
        Allocator::Release(old->rows);
        Allocator::Release(old);
    }
    auto* maze = static_cast<EditorMaze*>(Allocate(sizeof(EditorMaze), 200));
    // Stored even when null, so the editor does not keep pointing at the maze just freed.
    editor->maze = maze;
    if (maze == nullptr) return nullptr;
    // Must come before the rows are added, whose size is taken from it.
    maze->width = width;
    AddRowsBody(maze, 0, height);
    // Cleared last, so the rows added here do not show in the record.
    TheState().calls = Calls{};
    return maze;
}

void FreeGrown(const GameImage& image) {
    EditorObject* editor = Editor::Object(image);
    EditorMaze* maze = editor != nullptr ? editor->maze : nullptr;
    Editor::State& first = Editor::TheState();
    // A maze that came from Make is left alone.
    if (maze == nullptr || maze != &first.maze) return;
    for (int32_t y = 0; y < maze->height; ++y) {
        for (int32_t x = 0; x < maze->width; ++x) {
            EditorRoom* room = maze->rows[y][x];
            bool own = false;
            // Rooms the editor opened with are recognised by pointer, whichever cell they are in,
            // and are not deleted.
            for (EditorRoom* kept : first.row) own = own || kept == room;
            if (room != nullptr && !own) Delete(room);
        }
        ReleaseOwn(maze->rows[y]);
    }
    ReleaseOwn(maze->rows);
    maze->rows = first.rows.data();
    maze->width = static_cast<int32_t>(first.row.size());
    maze->height = static_cast<int32_t>(first.rows.size());
}

// Null also stands for an empty cell inside the maze.
EditorRoom* At(const GameImage& image, int32_t x, int32_t y) {
    EditorObject* editor = Editor::Object(image);
    EditorMaze* maze = editor != nullptr ? editor->maze : nullptr;
    if (maze == nullptr || x < 0 || y < 0 || x >= maze->width || y >= maze->height) {
        return nullptr;
    }
    return maze->rows[y][x];
}

EditorRoom* Construct(const GameImage& image) {
    auto* room = static_cast<EditorRoom*>(Allocate(sizeof(EditorRoom), 220));
    if (room == nullptr) return nullptr;
    using Constructor = EditorRoom*(__attribute__((fastcall))*)(EditorRoom*, uint32_t);
    // ECX carries the object and the spare second parameter fills EDX, so any further arguments go
    // on the stack, as a thiscall routine expects.
    return reinterpret_cast<Constructor>(image.Address(kRoomEditConstructorAddress))(room, 0);
}

uint8_t GrowRows(const GameImage& image, int32_t count) {
    EditorObject* editor = Editor::Object(image);
    using Grow = uint8_t(__attribute__((fastcall))*)(EditorMaze*, uint32_t, int32_t);
    return reinterpret_cast<Grow>(image.Address(kMazeEditGrowRowsAddress))(editor->maze, 0, count);
}

uint32_t MakeRoom(const GameImage& image, int32_t x, int32_t y) {
    EditorObject* editor = Editor::Object(image);
    using Make = uint32_t(__attribute__((fastcall))*)(EditorMaze*, uint32_t, int32_t, int32_t);
    return reinterpret_cast<Make>(image.Address(kMazeMakeRoomAddress))(editor->maze, 0, x, y);
}

// With PlaceBody behind the address, 0 means the cell was left unchanged.
uint32_t Place(const GameImage& image, EditorRoom* room, int32_t x, int32_t y) {
    using PlaceRoutine = uint32_t(__attribute__((fastcall))*)(EditorRoom*, uint32_t, int32_t,
                                                              int32_t);
    return reinterpret_cast<PlaceRoutine>(image.Address(kRoomPlaceAddress))(room, 0, x, y);
}

void Delete(EditorRoom* room) {
    using Destructor = void*(__attribute__((fastcall))*)(EditorRoom*, uint32_t, uint32_t);
    // The last argument, 1, asks the destructor to free the memory as well. The maze cell is not
    // cleared here; that is the caller's part.
    reinterpret_cast<Destructor>(room->table[6])(room, 0, 1);
}

// A reference to the live record: copy it to compare before and after a call.
const Calls& Seen() { return TheState().calls; }

}  // namespace MazeEditor

}  // namespace Standin
