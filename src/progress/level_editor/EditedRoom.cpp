// The game's edited room is asked of the game each time: the editor swaps rooms as the player
// moves through the maze, so a room pointer kept from an earlier call may be freed.
#include "progress/level_editor/EditedRoom.h"

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "progress/level_editor/GameCalls.h"
#include "progress/level_editor/MazeCells.h"
#include "progress/level_editor/WrittenLayer.h"

namespace EditedRoom {

namespace {

using EditorGame::CRoomEdit;

const Scope* innermost = nullptr;
CRoomEdit* justMade = nullptr;
bool cellPending = false;
Cell pendingCell{0, 0};

// Only an editor that holds a maze is up: before that the game's routine has nothing to
// answer from.
CRoomEdit* GameEditedRoom() {
    auto* editor = reinterpret_cast<EditorGame::EditorObject*>(
        HostModule::GameAddress(EditorGame::kEditor));
    if (MazeCells::Held() == nullptr) return nullptr;
    const auto edited = EditorCalls::MemberAt<CRoomEdit*>(EditorGame::kEditedRoom);
    return edited != nullptr ? edited(editor, 0) : nullptr;
}

}  // namespace

char* Grid(int32_t layer) {
    if (layer != 0 && layer != 1) return nullptr;
    if (char* written = WrittenLayer::Grid(layer)) return written;
    CRoomEdit* held = innermost != nullptr ? innermost->Room() : nullptr;
    CRoomEdit* room = held != nullptr ? held : GameEditedRoom();
    if (!Memory::IsCommitted(room, EditorGame::kRoomReadable)) return nullptr;
    return room->layers[layer];
}

Scope::Scope(CRoomEdit* room) : room_(room), outer_(innermost) { innermost = this; }

Scope::~Scope() { innermost = outer_; }

bool Handed(const CRoomEdit* room) {
    if (room == nullptr) return false;
    if (room == justMade) return true;
    for (const Scope* scope = innermost; scope != nullptr; scope = scope->Outer()) {
        if (scope->Room() == room) return true;
    }
    return false;
}

CRoomEdit* JustMade() { return justMade; }

void SetJustMade(CRoomEdit* room) { justMade = room; }

void ClearJustMade(const CRoomEdit* room) {
    if (room == nullptr || room == justMade) justMade = nullptr;
}

bool PendingCell(Cell& cell) {
    if (cellPending) cell = pendingCell;
    return cellPending;
}

void SetPendingCell(Cell cell) {
    pendingCell = cell;
    cellPending = true;
}

void ClearPendingCell() { cellPending = false; }

void Forget() {
    innermost = nullptr;
    justMade = nullptr;
    cellPending = false;
}

}  // namespace EditedRoom
