// A room's active objects (ctrls) as the game makes and plays them: Entities_ParseFile turns a
// room file's `$name { ... }` blocks into block records appended to the room's placement array
// (placed blocks at the cell their `pos` names, grid-walked ones on every run of cells of their
// `char`), the bring-to-life routine makes a record's ctrl entity (type 4) in the current room,
// each ctrl thinks through its think pointer every level frame (doors open, lifts travel,
// platforms and force fields come and go, belts run) and the free routine the game keeps a
// pointer to lets a record go. Every routine is reached at its address.
#pragma once

#include <cstdint>

#include "standin/world/level/LevelRecords.h"

namespace Standin {

class GameImage;

namespace Ctrls {

struct Ledger {
    uint32_t parsed = 0;    // block records Entities_ParseFile made
    uint32_t skipped = 0;   // blocks whose name the game does not know
    uint32_t refused = 0;   // known blocks that made nothing (no $model, no pos, no cells)
    uint32_t born = 0;      // ctrl entities brought to life
    uint32_t thinks = 0;
    uint32_t touches = 0;
    uint32_t freed = 0;     // records let go through the free routine
};
const Ledger& Seen();

// A freshly mapped image: the routines bound to it, the free routine's pointer set, the
// ledger emptied.
void SetUp(const GameImage& image);

// The game's routines, called at their addresses.
void ParseFile(const GameImage& image, RoomBody* room, const char* text);
GameEntity* BringToLife(const GameImage& image, RoomBody* room, void* record);
// Through the pointer the game keeps (the loader may have changed neither).
void FreeRecord(const GameImage& image, void* record);

// Whether Entities_ParseFile made this record (the level builder brings those to life when
// their room is entered), and forgetting one a room lets go of.
bool MadeByParser(const void* record);
void Forget(const void* record);

// The level whose room files hold ctrl blocks, one of them the sample mod's kind; a room's
// file ("" for none) and the cells it paints before its blocks are read.
constexpr char kCtrlLevelPath[] = "levels/ctrls.lvl";
const char* RoomFileOf(int32_t roomNumber);
void PaintCells(RoomBody& body, int32_t roomNumber);

// The parts of a record the game's own play changes (a door's opening, a lift's travel,
// timers), cleared from the bytes so a comparison sees only what a mod could have changed.
void ClearPlay(uint32_t blockId, uint8_t* bytes, uint32_t size);

}  // namespace Ctrls

}  // namespace Standin
