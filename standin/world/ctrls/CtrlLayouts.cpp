// The game's table of block layouts: the keys its parser reads from a block's text into the
// record, per block id.
#include <cstring>

#include "CtrlBodies.h"

namespace Standin::CtrlBlocks {

namespace {

// A row holds a key's name, its byte offset in the record, a type code and a count. WriteKey in
// Ctrls.cpp reads the codes: 0 is an int32, 1 a byte, 2 a float, 3 a run of count floats, 4 text
// in a 64-byte slot. So {"speed", 16, 2, 1} fills bytes 16 to 19 with one float. The offsets must
// agree with the record structs, since the thinks read the same bytes through those.
constexpr Key kConveyer[] = {{"speed", 16, 2, 1}, {"cell_speed", 12, 2, 1}, {"forward", 20, 0, 1}};
// The text under "door" fills bytes 24 to 87 and ends just where the position starts, at 88.
// NewRecord puts the block's own name there first, so this key replaces it. The state at 4 is the
// word Touch sets to start the door opening.
constexpr Key kDoor[] = {{"state", 4, 0, 1},         {"open_speed", 12, 2, 1},
                         {"crack_speed", 16, 2, 1},  {"length", 20, 0, 1},
                         {"door", 24, 4, 1},         {"tag", 121, 4, 1},
                         {"alight", 120, 1, 1}};
// The running state, shown and timer, can be set from the text too, so a platform can start hidden
// or partway through a phase.
constexpr Key kDisappPlat[] = {{"tex_speed", 44, 2, 1}, {"show_time", 48, 2, 1},
                               {"hide_time", 52, 2, 1}, {"wait_time", 56, 2, 1},
                               {"length", 60, 2, 1},    {"shown", 64, 0, 1},
                               {"timer", 68, 2, 1},     {"tag", 72, 4, 1}};
// The colour is four floats, bytes 16 to 31. Unlike the door's, this state is a single byte, so it
// must be read and written as one.
constexpr Key kForceField[] = {{"color", 16, 3, 4},        {"vis_time", 36, 2, 1},
                               {"invis_time", 40, 2, 1},   {"wait_time", 44, 2, 1},
                               {"horz", 84, 0, 1},         {"bbox_scale", 88, 2, 1},
                               {"flash_time", 92, 2, 1},   {"flash_count", 96, 0, 1},
                               {"flash_width", 100, 2, 1}, {"flash_fps", 104, 2, 1},
                               {"shock_speed", 108, 2, 1}, {"tag", 112, 4, 1},
                               {"state", 184, 1, 1},       {"timer", 180, 2, 1}};
// A height given in the text doesn't last for a fire: WalkGrid writes the length of the cell run
// over it after the keys are read.
constexpr Key kFire[] = {{"color", 8, 3, 4},       {"part_speed", 24, 2, 1},
                         {"part_size", 28, 2, 1},  {"disperse", 32, 2, 1},
                         {"bbox_scale", 36, 2, 1}, {"max_parts", 40, 0, 1},
                         {"height", 44, 2, 1}};
constexpr Key kLevelExit[] = {{"part_size", 8, 2, 1},     {"max_parts", 12, 0, 1},
                              {"part_speed", 16, 2, 1},   {"color_top", 20, 3, 4},
                              {"color_bottom", 36, 3, 4}, {"spawn_rot", 52, 2, 1},
                              {"alight", 56, 0, 1}};
constexpr Key kRestorePlat[] = {
    {"fall_speed", 28, 2, 1}, {"elevate_speed", 32, 2, 1}, {"fall_dist", 36, 2, 1}};
// The direction is a float that multiplies the speed, so its size counts as well as its sign.
constexpr Key kLift[] = {{"move_speed", 12, 2, 1}, {"stop_time", 16, 2, 1},
                         {"wait_time", 20, 2, 1},  {"dir", 24, 2, 1},
                         {"horz", 28, 0, 1},       {"state", 76, 0, 1},
                         {"timer", 80, 2, 1}};
// Touch sets the word at 4 when the player reaches the note. The two screen keys take two floats
// each, so scr_pos ends at 331 and scr_size follows at 332.
constexpr Key kNote[] = {{"active", 4, 0, 1},      {"text", 68, 4, 1},
                         {"scr_pos", 324, 3, 2},   {"scr_size", 332, 3, 2},
                         {"t_hint", 340, 2, 1},    {"t_hide", 344, 2, 1},
                         {"time_delay", 404, 2, 1}, {"condition", 396, 0, 1}};
constexpr Key kPipe[] = {{"length", 24, 0, 1}, {"alight", 28, 0, 1}};
// Both values end up as the run's length in cells, whatever the text gives, because WalkGrid
// writes them after the keys.
constexpr Key kLadder[] = {{"length", 16, 0, 1}, {"pieces", 28, 0, 1}};
constexpr Key kChain[] = {{"length", 16, 0, 1}, {"pieces", 28, 0, 1}, {"alight", 20, 0, 1}};
constexpr Key kAirway[] = {{"length", 16, 0, 1}};
// The two texts lie back to back, 4 to 67 and 68 to 131, with the position straight after at 132.
// NameEntity takes the entity's name from the first when it isn't empty.
constexpr Key kTeleport[] = {{"name", 4, 4, 1},        {"target", 68, 4, 1},
                             {"time_start", 180, 2, 1}, {"time_work", 184, 2, 1},
                             {"time_pause", 188, 2, 1}};
// Keys are looked up by name, so the rows needn't follow the order of their offsets.
constexpr Key kAirflow[] = {{"height", 60, 2, 1},          {"speed", 64, 2, 1},
                            {"time_start", 68, 2, 1},      {"time_up", 72, 2, 1},
                            {"time_up_pause", 92, 2, 1},   {"time_down", 112, 2, 1},
                            {"time_down_pause", 132, 2, 1}, {"eject_up", 48, 0, 1},
                            {"eject_down", 56, 0, 1}};

// Takes the row count from the array's type, so adding a key to a table needs no second number
// changed.
template <size_t N>
constexpr int32_t CountOf(const Key (&)[N]) {
    return static_cast<int32_t>(N);
}

// {id, name, size, where, grid-walked, touchable, keys}
constexpr Layout kLayouts[kLayoutCount] = {
    {1, "conveyer", sizeof(ConveyerRecord), 28, false, false, kConveyer, CountOf(kConveyer)},
    {2, "door", sizeof(DoorRecord), 88, true, true, kDoor, CountOf(kDoor)},
    {3, "disapp_plat", sizeof(DisappPlatRecord), 4, false, false, kDisappPlat,
     CountOf(kDisappPlat)},
    {4, "force_field", sizeof(ForceFieldRecord), 4, false, true, kForceField,
     CountOf(kForceField)},
    {5, "fire", sizeof(FireRecord), 48, true, true, kFire, CountOf(kFire)},
    {6, "level_exit", sizeof(LevelExitRecord), 60, true, true, kLevelExit, CountOf(kLevelExit)},
    {7, "restore_plat", sizeof(RestorePlatRecord), 4, false, false, kRestorePlat,
     CountOf(kRestorePlat)},
    {8, "lift", sizeof(LiftRecord), 32, false, false, kLift, CountOf(kLift)},
    {11, "note", sizeof(NoteRecord), 8, false, true, kNote, CountOf(kNote)},
    {12, "pipe", sizeof(PipeRecord), 4, true, false, kPipe, CountOf(kPipe)},
    {13, "ladder", sizeof(ClimbRecord), 4, true, false, kLadder, CountOf(kLadder)},
    {14, "chain", sizeof(ClimbRecord), 4, true, false, kChain, CountOf(kChain)},
    {15, "airway_down", kAirwayRecordSize, 4, true, false, kAirway, CountOf(kAirway)},
    {16, "teleport", sizeof(TeleportRecord), 132, false, true, kTeleport, CountOf(kTeleport)},
    {17, "airflow", sizeof(AirflowRecord), 4, false, true, kAirflow, CountOf(kAirflow)},
};

// The length has to match as well: comparing two characters alone would let "no" pass for "note".
// The name is a slice of the block text, so its end comes from length and not from a terminator.
bool SameName(const char* known, const char* name, size_t length) {
    return std::strlen(known) == length && std::strncmp(known, name, length) == 0;
}

}  // namespace

const Layout* Layouts() { return kLayouts; }

// Searches instead of indexing because the ids have gaps: 8 is followed by 11. An id outside the
// table gives null, which callers must check.
const Layout* LayoutOf(uint32_t blockId) {
    for (const Layout& layout : kLayouts) {
        if (layout.blockId == blockId) return &layout;
    }
    return nullptr;
}

const Layout* LayoutNamed(const char* name, size_t length) {
    // A plain "door" is found in the table below. "door_" with nothing after it is exactly five
    // characters, so it misses the colour rule and matches no layout.
    if (name == nullptr) return nullptr;
    // The game's doors come in colours: door_red, door_blue...
    if (length > 5 && std::strncmp(name, "door_", 5) == 0) return LayoutOf(2);
    for (const Layout& layout : kLayouts) {
        if (SameName(layout.name, name, length)) return &layout;
    }
    return nullptr;
}

}  // namespace Standin::CtrlBlocks
