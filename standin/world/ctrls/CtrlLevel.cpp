// The ctrl level's room files and cells, and what of a record the game's play changes.
#include <cstring>

#include "CtrlBodies.h"
#include "Ctrls.h"

namespace Standin::Ctrls {

namespace {

// A run of cells a room's grid holds: from (column, row), down or along.
struct Run {
    int32_t room;
    int32_t column, row, length;
    bool along;
    char character;
};

// Off the player's way along row 26, but for the door and the note he walks past.
constexpr Run kRuns[] = {
    {11, 30, 23, 3, false, 'D'},  // a red door, its foot beside his way
    {11, 15, 12, 6, false, 'H'},  // a ladder up to the ledge
    {12, 22, 18, 4, false, 'C'},  // a chain
    {12, 4, 14, 5, true, 'P'},    // a pipe
    {12, 33, 8, 2, false, 'F'},   // a fire
    {21, 36, 3, 2, false, 'E'},   // the way out
    {22, 8, 10, 3, false, 'A'},   // an airway down
};

constexpr char kFirst[] =
    "// The way in: a red door the player opens as he passes, a ladder, a lift, a belt,\n"
    "// a platform that comes and goes, a note and a mod's beacon.\n"
    "$door_red {\n  $model models/door.mdl\n  char D\n  open_speed 0.8\n  crack_speed 0.2\n"
    "  tag red_door\n}\n"
    "$ladder {\n  $model models/ladder.mdl\n  char H\n}\n"
    "$lift {\n  $model models/lift.mdl\n  pos 24 14\n  move_speed 0.3\n  stop_time 0.5\n"
    "  wait_time 0.2\n  dir 1\n}\n"
    "$conveyer {\n  $model models/belt.mdl\n  pos 12 27\n  speed 0.5\n  cell_speed 1\n"
    "  forward 1\n}\n"
    "$disapp_plat {\n  $model models/plat.mdl\n  pos 26 21\n  show_time 1\n  hide_time 0.5\n"
    "  tag flicker\n}\n"
    "$note {\n  $model models/note.mdl\n  pos 8 25\n  text Mind the gap\n  t_hint 2\n}\n"
    "$beacon {\n  pos 33 24\n  glow 0.5\n}\n";

constexpr char kSecond[] =
    "$force_field {\n  $model models/field.mdl\n  pos 18 24\n  color 0.2 0.4 1 1\n"
    "  vis_time 0.8\n  invis_time 0.4\n  tag blue_field\n}\n"
    "$chain {\n  $model models/chain.mdl\n  char C\n}\n"
    "$pipe {\n  $model models/pipe.mdl\n  char P\n}\n"
    "$fire {\n  $model models/fire.mdl\n  char F\n  part_speed 0.3\n  max_parts 40\n}\n"
    "$teleport {\n  $model models/teleport.mdl\n  pos 30 10\n  name gate_a\n  target gate_b\n"
    "  time_work 1\n}\n"
    "$restore_plat {\n  $model models/plat.mdl\n  pos 10 20\n  fall_speed 0.4\n}\n";

constexpr char kThird[] =
    "$level_exit {\n  $model models/exit.mdl\n  char E\n  part_size 0.05\n}\n"
    "$airflow {\n  $model models/air.mdl\n  pos 20 6\n  height 1.2\n  speed 0.6\n}\n";

constexpr char kFourth[] = "$airway_down {\n  $model models/airway.mdl\n  char A\n}\n";

template <typename Record>
void Clear(uint8_t* bytes, uint32_t size, uint32_t offset) {
    if (offset + sizeof(Record) <= size) std::memset(bytes + offset, 0, sizeof(Record));
}

}  // namespace

const char* RoomFileOf(int32_t roomNumber) {
    switch (roomNumber) {
        case 11: return kFirst;
        case 12: return kSecond;
        case 21: return kThird;
        case 22: return kFourth;
        default: return "";
    }
}

void PaintCells(RoomBody& body, int32_t roomNumber) {
    for (const Run& run : kRuns) {
        if (run.room != roomNumber) continue;
        for (int32_t i = 0; i < run.length; ++i) {
            const int32_t column = run.along ? run.column + i : run.column;
            const int32_t row = run.along ? run.row : run.row + i;
            body.cells[row][column].character = static_cast<uint8_t>(run.character);
        }
    }
}

void ClearPlay(uint32_t blockId, uint8_t* bytes, uint32_t size) {
    switch (blockId) {
        case 1: Clear<float>(bytes, size, 24); break;  // the belt's run
        case 2:  // shut, opening, open, and how far
            Clear<int32_t>(bytes, size, 4);
            Clear<float>(bytes, size, 8);
            break;
        case 3:
            Clear<int32_t>(bytes, size, 64);
            Clear<float>(bytes, size, 68);
            break;
        case 4:
            Clear<float>(bytes, size, 180);
            Clear<uint8_t>(bytes, size, 184);
            break;
        case 8:  // the lift turns at each end
            Clear<float>(bytes, size, 24);
            Clear<float>(bytes, size, 44);
            Clear<int32_t>(bytes, size, 76);
            Clear<float>(bytes, size, 80);
            break;
        case 11: Clear<int32_t>(bytes, size, 4); break;  // read when touched
        default: break;
    }
}

}  // namespace Standin::Ctrls
