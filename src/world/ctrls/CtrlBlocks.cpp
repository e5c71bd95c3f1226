// The fifteen key tables. Offsets are from the block record. Texts have capacity 0: readable,
// and a write of one fails, since nothing says how much room the game gave it.
#include "world/ctrls/CtrlBlocks.h"

#include <cstring>

namespace CtrlBlocks {

namespace {

// Short names that keep the tables below narrow enough to compare row by row.
constexpr uint32_t kInt = PropertyRow::kInt32;
constexpr uint32_t kByte = PropertyRow::kByte;
constexpr uint32_t kFloat = PropertyRow::kFloat;
constexpr uint32_t kFloats = PropertyRow::kFloats;
constexpr uint32_t kText = PropertyRow::kText;

// A text's count is forced to 0 whatever the caller passes, which is how the zero capacity gets
// in. Rw("speed", 16, kFloat) keeps the default count of 1, while a kText row gets 0. The last
// member, true here and false in Ro, is all that sets the two helpers apart.
constexpr PropertyRow Rw(const char* key, uint32_t offset, uint32_t type, uint32_t count = 1) {
    return {key, offset, type, type == kText ? 0u : count, 0, 0, true};
}
constexpr PropertyRow Ro(const char* key, uint32_t offset, uint32_t type, uint32_t count = 1) {
    return {key, offset, type, type == kText ? 0u : count, 0, 0, false};
}

constexpr PropertyRow kConveyer[] = {
    Rw("speed", 16, kFloat), Rw("cell_speed", 12, kFloat), Rw("forward", 20, kInt)};
constexpr PropertyRow kDoor[] = {
    Rw("state", 4, kInt),     Rw("open_speed", 12, kFloat), Rw("crack_speed", 16, kFloat),
    Ro("length", 20, kInt),   Ro("door", 24, kText),        Ro("tag", 121, kText),
    Rw("alight", 120, kInt)};
constexpr PropertyRow kDisappPlat[] = {
    Rw("tex_speed", 44, kFloat), Rw("show_time", 48, kFloat), Rw("hide_time", 52, kFloat),
    Rw("wait_time", 56, kFloat), Ro("length", 60, kFloat),    Rw("shown", 64, kInt),
    Rw("timer", 68, kFloat),     Ro("tag", 72, kText)};
// A kFloats row spans its count times four bytes: color starts at 16 with 4 floats and so covers
// bytes 16 to 31. Keep that in mind when adding a row behind one.
constexpr PropertyRow kForceField[] = {
    Rw("color", 16, kFloats, 4),   Rw("vis_time", 36, kFloat),    Rw("invis_time", 40, kFloat),
    Rw("wait_time", 44, kFloat),   Ro("horz", 84, kInt),          Rw("bbox_scale", 88, kFloat),
    Rw("flash_time", 92, kFloat),  Rw("flash_count", 96, kInt),   Rw("flash_width", 100, kFloat),
    Rw("flash_fps", 104, kFloat),  Rw("shock_speed", 108, kFloat), Ro("tag", 112, kText),
    Rw("state", 184, kByte),       Rw("timer", 180, kFloat)};
constexpr PropertyRow kFire[] = {
    Rw("color", 8, kFloats, 4),  Rw("part_speed", 24, kFloat), Rw("part_size", 28, kFloat),
    Rw("disperse", 32, kFloat),  Rw("bbox_scale", 36, kFloat), Rw("max_parts", 40, kInt),
    Ro("height", 44, kFloat)};
// The two colours lie back to back: color_top fills 20 to 35, color_bottom 36 to 51, and spawn_rot
// follows at 52.
constexpr PropertyRow kLevelExit[] = {
    Rw("part_size", 8, kFloat),        Rw("max_parts", 12, kInt),
    Rw("part_speed", 16, kFloat),      Rw("color_top", 20, kFloats, 4),
    Rw("color_bottom", 36, kFloats, 4), Rw("spawn_rot", 52, kFloat),
    Rw("alight", 56, kInt)};
constexpr PropertyRow kRestorePlat[] = {
    Rw("fall_speed", 28, kFloat), Rw("elevate_speed", 32, kFloat), Rw("fall_dist", 36, kFloat)};
constexpr PropertyRow kLift[] = {
    Rw("move_speed", 12, kFloat), Rw("stop_time", 16, kFloat), Rw("wait_time", 20, kFloat),
    Rw("dir", 24, kFloat),        Ro("horz", 28, kInt),        Rw("state", 76, kInt),
    Rw("timer", 80, kFloat)};
// Rows are looked up by key, so they need not follow the offsets: time_delay at 404 stands before
// condition at 396.
constexpr PropertyRow kNote[] = {
    Rw("active", 4, kInt),          Rw("text", 68, kText),          Rw("scr_pos", 324, kFloats, 2),
    Rw("scr_size", 332, kFloats, 2), Rw("t_hint", 340, kFloat),     Rw("t_hide", 344, kFloat),
    Rw("time_delay", 404, kFloat),  Rw("condition", 396, kInt)};
constexpr PropertyRow kPipe[] = {Ro("length", 24, kInt), Rw("alight", 28, kInt)};
constexpr PropertyRow kLadder[] = {Ro("length", 16, kInt), Ro("pieces", 28, kInt)};
constexpr PropertyRow kChain[] = {
    Ro("length", 16, kInt), Ro("pieces", 28, kInt), Rw("alight", 20, kInt)};
constexpr PropertyRow kAirwayDown[] = {Ro("length", 16, kInt)};
// Keeps its own text under "name" and not "tag", so TagRow finds nothing for this block.
constexpr PropertyRow kTeleport[] = {
    Ro("name", 4, kText),          Rw("target", 68, kText),     Rw("time_start", 180, kFloat),
    Rw("time_work", 184, kFloat),  Rw("time_pause", 188, kFloat)};
constexpr PropertyRow kAirflow[] = {
    Rw("height", 60, kFloat),           Rw("speed", 64, kFloat),
    Rw("time_start", 68, kFloat),       Rw("time_up", 72, kFloat),
    Rw("time_up_pause", 92, kFloat),    Rw("time_down", 112, kFloat),
    Rw("time_down_pause", 132, kFloat), Ro("eject_up", 48, kInt),
    Ro("eject_down", 56, kInt)};

// The length is taken from the array type, so a row added to a table is counted without a second
// number to update. The block only points at the rows, which must therefore be static tables like
// those above.
template <size_t N>
constexpr Block Of(uint32_t id, const PropertyRow (&rows)[N]) {
    return {id, rows, N};
}

// Each id is written out because 9 and 10 have no table, so the place in this list is not the id:
// id 11 is the ninth entry.
constexpr Block kBlocks[] = {
    Of(1, kConveyer),   Of(2, kDoor),      Of(3, kDisappPlat), Of(4, kForceField),
    Of(5, kFire),       Of(6, kLevelExit), Of(7, kRestorePlat), Of(8, kLift),
    Of(11, kNote),      Of(12, kPipe),     Of(13, kLadder),    Of(14, kChain),
    Of(15, kAirwayDown), Of(16, kTeleport), Of(17, kAirflow)};

// Ordered by id starting at 1, with 9 and 10 included although they have no table. A name put in
// the middle would shift every name behind it.
constexpr const char* kNames[] = {
    "conveyer", "door", "disapp_plat", "force_field", "fire",   "level_exit",
    "restore_plat", "lift", "bonus",   "monster",     "note",   "pipe",
    "ladder",   "chain", "airway_down", "teleport",   "airflow"};

}  // namespace

// Compares ids one by one instead of indexing, because of the gap at 9 and 10. The pointer refers
// to a static table and stays valid.
const Block* Find(uint32_t blockId) {
    for (const Block& block : kBlocks) {
        if (block.id == blockId) return &block;
    }
    return nullptr;
}

const char* NameOf(uint32_t blockId) {
    // Id 0 must be refused before the subtraction below, which would wrap it round to a huge
    // index. With 17 names, 17 is the last id let through.
    if (blockId < 1 || blockId > sizeof kNames / sizeof kNames[0]) return nullptr;
    return kNames[blockId - 1];
}

// Only door, disapp_plat and force_field have a "tag" row; for the other blocks this is null, and
// SetTag refuses them on that ground.
const PropertyRow* TagRow(const Block& block) {
    return PropertyRow::Find(block.rows, block.count, "tag");
}

}  // namespace CtrlBlocks
