// Which room the grid operations reach, and the rooms the loader remembers between the game's
// calls: the room the game constructed last (until it is placed), the cell LoadRoom is
// loading into, and the room made or read while its handlers run.
#pragma once

#include <cstdint>

#include "progress/level_editor/EditorGame.h"

namespace EditedRoom {

// The grid of layer 0 or 1 that GetCell and SetCell reach, or null: the layer a brush's
// write handler is writing, else the room held by a Scope, else the game's edited room
// (readable over the whole record).
char* Grid(int32_t layer);

// The room made or read stands for the edited room while its handlers run.
class Scope {
public:
    explicit Scope(EditorGame::CRoomEdit* room);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    EditorGame::CRoomEdit* Room() const { return room_; }
    const Scope* Outer() const { return outer_; }

private:
    EditorGame::CRoomEdit* room_;
    const Scope* outer_;
};

// Whether the room is being made or read: held by a Scope (its handlers, or handlers of an
// outer one, still run) or the room the game constructed last and has not placed yet. The
// game goes on with such a room after its handlers return, so it must not be freed or
// replaced before then.
bool Handed(const EditorGame::CRoomEdit* room);

EditorGame::CRoomEdit* JustMade();
void SetJustMade(EditorGame::CRoomEdit* room);
// Clears the just-made room when it is this one (any, for null).
void ClearJustMade(const EditorGame::CRoomEdit* room = nullptr);

struct Cell {
    int32_t x;
    int32_t y;
};
// The cell LoadRoom is reading a room into, while the game reads it.
bool PendingCell(Cell& cell);
void SetPendingCell(Cell cell);
void ClearPendingCell();

// Nothing remembered.
void Forget();

}  // namespace EditedRoom
