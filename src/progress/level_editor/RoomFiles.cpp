// LoadRoom asks the game whether it has the file before it touches the maze, so a missing file
// never grows it; the room the game makes while reading is placed without the room-created
// handlers, since it was loaded, not made.
#include "progress/level_editor/RoomFiles.h"

#include <string>

#include "core/log/Log.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/text/WritePath.h"
#include "modhost/files/GameFiles.h"
#include "platform/Platform.h"
#include "progress/level_editor/EditedRoom.h"
#include "progress/level_editor/EditorGame.h"
#include "progress/level_editor/EditorGrid.h"
#include "progress/level_editor/GameCalls.h"
#include "progress/level_editor/MazeCells.h"
#include "progress/level_editor/MazeHooks.h"
#include "progress/shared/ModPaths.h"

namespace RoomFiles {

namespace {

using EditorGame::CRoomEdit;
using EditorGame::Maze;

// The maze is fetched afresh and the upper bounds are checked against it; LoadRoom has already
// refused negative cells. In a maze 4 wide, x 3 is selected and x 4 leaves the selection as it
// was.
void SelectInside(int x, int y) {
    Maze* maze = MazeCells::Held();
    if (maze == nullptr || x >= maze->width || y >= maze->height) return;
    maze->selectedColumn = x;
    maze->selectedRow = y;
}

}  // namespace

// Returns 1 once the room is read and 0 with an error otherwise. The checks that can refuse come
// before the game's reader, which replaces the cell's room.
int OXEL_CALL LoadRoom(ModHandle* handle, int x, int y, const char* path) {
    return Operation::Run("a mod's call of LoadRoom", handle, 0, LastError::Clear, [&]() -> int {
        if (path == nullptr || x < 0 || y < 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d,%d is not a maze cell", x,
                                 y);
        }
        ModPaths::GamePath room;
        if (!ModPaths::ForRead(handle, path, room)) return 0;
        // The record is opened only to learn that the file exists and is closed at once. When the
        // game's files cannot be reached this test is skipped, and a missing file shows only as a
        // failed read below, after the maze may have grown.
        if (GameFiles::Reachable()) {
            GameFileRecord* record = GameFiles::Open(room.game.c_str());
            if (record == nullptr) {
                return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no '%s'",
                                     room.shown.c_str());
            }
            GameFiles::Close(record);
        }
        Maze* maze = nullptr;
        // Reach supplies the maze and may enlarge it to hold the cell, so it must stay after the
        // path and file checks.
        switch (MazeCells::Reach(x, y, maze)) {
        case MazeCells::Grown::Done:
            break;
        case MazeCells::Grown::NoMaze:
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s",
                                 "the editor is holding no maze");
        case MazeCells::Grown::NotACell:
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d,%d is not a maze cell", x,
                                 y);
        }
        // The game's reader frees the room the cell held.
        if (EditedRoom::Handed(MazeCells::RoomAt(maze, x, y))) {
            // Refusing before the reader runs keeps the handed room alive for whoever holds it.
            return EditorGrid::RefuseHanded(handle, x, y);
        }
        const auto load = EditorCalls::MemberAt<uint8_t, int32_t, int32_t, const char*, uint32_t,
                                                uint32_t, uint32_t>(EditorGame::kMazeEditLoadRoom);
        if (load == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "this build cannot read a room file");
        }
        // RoomLoad's detour runs inside this call and takes the cell from here for the mods'
        // room-loaded handlers. It is cleared before the answer is looked at, so a failed read
        // cannot leave its cell behind for a later load.
        EditedRoom::SetPendingCell({x, y});
        const uint8_t read = load(maze, 0, x, y, room.game.c_str(), 0, 0, 0);
        EditedRoom::ClearPendingCell();
        if (read == 0) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "'%s' is not a room file",
                                 room.shown.c_str());
        }
        // The room is looked up again in the maze held now, since the read replaced the cell's
        // room and mods' handlers may have run during it. The just-made mark is cleared even when
        // no room is found, so it does not outlast this load.
        if (EditorGrid::RoomPlacingHooked()) {
            CRoomEdit* placed = MazeCells::RoomAt(MazeCells::Held(), x, y);
            if (placed != nullptr) MazeHooks::PlaceUnheard(placed, x, y);
            EditedRoom::ClearJustMade();
        }
        SelectInside(x, y);
        return 1;
    });
}

// The path is resolved and the room found before anything touches the disk, so a call refused for
// either leaves no new folders.
int OXEL_CALL WriteRoom(ModHandle* handle, int x, int y, const char* path, int flag) {
    return Operation::Run("a mod's call of WriteRoom", handle, 0, LastError::Clear, [&]() -> int {
        if (path == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a room needs a path to be written to");
        }
        ModPaths::GamePath file;
        if (!ModPaths::ForWrite(handle, path, file)) return 0;
        CRoomEdit* room = MazeCells::RoomAt(MazeCells::Held(), x, y);
        if (room == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no room at %d,%d", x, y);
        }
        // The answer is received as 32 bits but only its low byte counts: 0x1200 means not
        // written, 0x1201 written. The upper bits are not part of the saver's answer and must stay
        // masked off.
        const auto save =
            EditorCalls::MemberAt<uint32_t, const char*, uint32_t>(EditorGame::kRoomEditSaveRoomFile);
        if (save == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "this build cannot write a room file");
        }
        // Folders are made from the resolved file's path, before the saver runs, so that it can
        // open a file in a folder that did not exist yet.
        WritePath::MakeFolders(file.file);
        // The saver answers whether it wrote the file: a name it cannot open is not a room
        // written.
        if ((save(room, 0, file.game.c_str(), flag != 0 ? 1 : 0) & 0xFF) == 0) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "'%s' would not be written", path);
        }
        Log::Write(LogLevel::Info, "[%s] wrote the room at %d,%d to '%s'", handle->id.c_str(), x,
                   y, file.shown.c_str());
        return 1;
    });
}

}  // namespace RoomFiles
