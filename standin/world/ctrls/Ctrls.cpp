// What the game's ctrl routines do, in C++: records from block text, entities from records,
// the ctrls' thinks and touches, and the free. Records and entities come from the game's
// tracked allocator, as the game's own do.
#include "Ctrls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CtrlBlockText.h"
#include "CtrlBodies.h"
#include "CtrlCalls.h"
#include "standin/world/level/Level.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"

namespace Standin::Ctrls {

namespace {

using CtrlBlocks::Layout;

using AddRoutine = void(__attribute__((cdecl)) *)(RoomBody* body, void* placement);
using AllocRoutine = GameEntity*(__attribute__((cdecl)) *)();
using ParseRoutine = void(__attribute__((cdecl)) *)(RoomBody*, RoomCell*, const char*);
using LifeRoutine = GameEntity*(__attribute__((cdecl)) *)(RoomBody*, void*);
using FreeRoutine = void(__attribute__((cdecl)) *)(void*);

// The side of a grid cell in world units. Positions, door travel, fire height and the entities'
// boxes are all scaled by it.
constexpr float kCell = 0.1f;

// The image the bodies work on, null until SetUp binds it. ParseFile and BringToLife check it on
// entry; helpers such as Append and CurrentRoomIs rely on that check and use it directly.
const GameImage*& Bound() {
    static const GameImage* image = nullptr;
    return image;
}

Ledger& Kept() {
    static Ledger ledger;
    return ledger;
}

// Addresses of the records Append has handed over, kept only to recognise them. The set owns
// nothing, so an address must leave it before its memory is released, or a later allocation there
// would pass for a parsed record.
std::set<const void*>& Made() {
    static std::set<const void*> made;
    return made;
}

// Reads or writes the record at a raw byte offset. Nothing is checked here: the type and offset
// must come from the block's layout, and the record must be of that block.
template <typename T>
T& Field(void* record, uint32_t offset) {
    return *reinterpret_cast<T*>(static_cast<uint8_t*>(record) + offset);
}

float* Where(void* record, const Layout& layout) { return &Field<float>(record, layout.whereOffset); }

// Turns a cell into the world position of its centre, with rows going down as y falls. Column 24,
// row 14 gives x = 2.4 - 2.0 + 0.05 = 0.45 and y = 1.45 - 1.4 - 0.05 = 0.
void CellCentre(int32_t column, int32_t row, float* where) {
    where[0] = static_cast<float>(column) * kCell - 2.0f + kCell / 2;
    where[1] = 1.45f - static_cast<float>(row) * kCell - kCell / 2;
    where[2] = 0.0f;
}

// Null means the layout has no such key. Read then passes over the line, and WalkGrid and
// NameEntity use it to tell whether a block has a length or a tag at all.
const CtrlBlocks::Key* KeyNamed(const Layout& layout, std::string_view name) {
    for (int32_t i = 0; i < layout.keyCount; ++i) {
        if (name == layout.keys[i].name) return &layout.keys[i];
    }
    return nullptr;
}

void WriteKey(void* record, const CtrlBlocks::Key& key, std::string_view rest) {
    // The view isn't terminated, and the C number routines need a terminator, hence the copy.
    const std::string value(rest);
    switch (key.type) {
        case 0: Field<int32_t>(record, key.offset) = std::atoi(value.c_str()); break;
        case 1: Field<uint8_t>(record, key.offset) = static_cast<uint8_t>(std::atoi(value.c_str())); break;
        case 2: Field<float>(record, key.offset) = std::strtof(value.c_str(), nullptr); break;
        case 3: {
            const char* at = value.c_str();
            for (int32_t i = 0; i < key.count; ++i) {
                char* end = nullptr;
                // Each number is read from where the last one ended. When the text runs out strtof
                // returns 0 and leaves the position alone, so "0.2 0.4" for a colour gives 0.2,
                // 0.4, 0, 0.
                Field<float>(record, key.offset + 4 * i) = std::strtof(at, &end);
                at = end;
            }
            break;
        }
        // Text longer than 63 characters is cut, so that it and its terminator stay inside the
        // 64-byte slot.
        default: std::snprintf(&Field<char>(record, key.offset), 64, "%s", value.c_str()); break;
    }
}

// What a block says beside its keys: the model it shows, the cell it stands at, the cell
// character its grid walk looks for.
struct Said {
    bool model = false;
    bool placed = false;
    int32_t column = 0, row = 0;
    char character = 0;
};

// Writes the block's keys into the record and returns what isn't stored there. The record must
// have room for the whole layout. When a key is repeated the last line wins, and a key the layout
// doesn't know is ignored.
Said Read(const Layout& layout, std::string_view body, void* record) {
    Said said;
    for (const CtrlBlockText::KeyLine& line : CtrlBlockText::KeyLines(body)) {
        if (line.key == "$model") {
            said.model = !line.rest.empty();
        } else if (line.key == "pos") {
            // Both numbers must be read for the block to count as placed; "pos 24" alone leaves it
            // unplaced.
            said.placed = std::sscanf(std::string(line.rest).c_str(), "%d %d", &said.column,
                                      &said.row) == 2;
        } else if (line.key == "char") {
            said.character = line.rest.empty() ? 0 : line.rest.front();
        } else if (const CtrlBlocks::Key* key = KeyNamed(layout, line.key)) {
            WriteKey(record, *key, line.rest);
        }
    }
    return said;
}

// Makes a zeroed record with its id and starting values. Callers run Read afterwards, so a key in
// the text overrides a starting value. Null means the allocation failed.
void* NewRecord(const Layout& layout, std::string_view name) {
    void* record = Allocator::Allocate(layout.size, "Room", 260);
    if (record == nullptr) return nullptr;
    std::memset(record, 0, layout.size);
    // The first word is how BringToLife, Think and Touch later tell which block a bare record
    // pointer belongs to.
    Field<uint32_t>(record, 0) = layout.blockId;
    // What the game starts its own blocks with, before their keys.
    switch (layout.blockId) {
        // A door keeps its block name, such as door_red, which NameEntity later gives the entity.
        // The precision is needed because the view has no terminator.
        case 2: std::snprintf(&Field<char>(record, 24), 64, "%.*s", static_cast<int>(name.size()), name.data()); break;
        case 3: Field<int32_t>(record, 64) = 1; break;
        case 4: Field<uint8_t>(record, 184) = 1; break;
        // With the zero left by the memset the lift would have no direction and stay where it was
        // placed.
        case 8: Field<float>(record, 24) = 1.0f; break;
        default: break;
    }
    return record;
}

// Hands the record to the game's own placement routine for the room, then remembers it as parsed.
void Append(RoomBody* room, void* record) {
    reinterpret_cast<AddRoutine>(Bound()->Address(kPlacementAddAddress))(room, record);
    Made().insert(record);
    ++Kept().parsed;
}

// Pipes run along a row; every other grid-walked block down a column. The record stands at
// the run's last cell and is as long as the run.
void WalkGrid(RoomBody* room, const RoomCell* grid, const Layout& layout, std::string_view name,
              std::string_view body, char character) {
    const bool along = layout.blockId == 12;
    const auto at = [grid](int32_t column, int32_t row) {
        return static_cast<char>(grid[row * kRoomColumns + column].character);
    };
    int32_t runs = 0;
    for (int32_t row = 0; row < kRoomRows; ++row) {
        for (int32_t column = 0; column < kRoomColumns; ++column) {
            if (at(column, row) != character) continue;
            // A cell starts a run only when the cell before it, in the run's direction, is
            // different or off the grid. That way a run makes one record, not one for each of its
            // cells.
            const bool starts = along ? column == 0 || at(column - 1, row) != character
                                      : row == 0 || at(column, row - 1) != character;
            if (!starts) continue;
            int32_t length = 1;
            // The bounds are tested before the cell is read, so a run touching the edge of the
            // grid stops there.
            while (along ? column + length < kRoomColumns && at(column + length, row) == character
                         : row + length < kRoomRows && at(column, row + length) == character) {
                ++length;
            }
            void* record = NewRecord(layout, name);
            if (record == nullptr) return;
            Read(layout, body, record);
            // Six ladder cells in column 15 from row 12 down give length 6 and a record at row 17,
            // which is x = -0.45, y = -0.3.
            CellCentre(along ? column + length - 1 : column, along ? row : row + length - 1,
                       Where(record, layout));
            // The fire's size is kept as a height in world units: a run of two cells gives 0.2.
            if (layout.blockId == 5) Field<float>(record, 44) = static_cast<float>(length) * kCell;
            if (layout.blockId != 5 && layout.blockId != 6) {
                const CtrlBlocks::Key* lengthKey = KeyNamed(layout, "length");
                // The run decides the length, so this comes after Read and replaces a length given
                // in the text.
                if (lengthKey != nullptr) Field<int32_t>(record, lengthKey->offset) = length;
            }
            if (layout.blockId == 13 || layout.blockId == 14) Field<int32_t>(record, 28) = length;
            Append(room, record);
            ++runs;
        }
    }
    // Counted once for the block when its character is nowhere in the grid.
    if (runs == 0) ++Kept().refused;
}

// Makes the records for one block. A name without a layout counts as skipped, while a known block
// lacking something it needs counts as refused, so the ledger tells the two apart. Grid-walked
// blocks can give several records, the others one at their pos.
void ParseBlock(RoomBody* room, const RoomCell* grid, const CtrlBlockText::Block& block) {
    const Layout* layout = CtrlBlocks::LayoutNamed(block.name.data(), block.name.size());
    if (layout == nullptr) {
        ++Kept().skipped;
        return;
    }
    // Read once into a scratch record to see what the block says.
    std::vector<uint8_t> scratch(layout->size);
    // Reading into scratch first means a refused block has allocated nothing from the game and
    // left nothing in the room.
    const Said said = Read(*layout, block.body, scratch.data());
    if (!said.model) {
        ++Kept().refused;
        return;
    }
    if (layout->gridWalked) {
        // A blank is turned away as well as no character at all; a null grid refuses only the
        // blocks that need walking.
        if (said.character == 0 || said.character == ' ' || grid == nullptr) {
            ++Kept().refused;
            return;
        }
        WalkGrid(room, grid, *layout, block.name, block.body, said.character);
        return;
    }
    // Bounds are checked on the cell, before it becomes a position, so a placed record stands
    // inside the room's grid.
    if (!said.placed || said.column < 0 || said.column >= kRoomColumns || said.row < 0 ||
        said.row >= kRoomRows) {
        ++Kept().refused;
        return;
    }
    void* record = NewRecord(*layout, block.name);
    if (record == nullptr) return;
    Read(*layout, block.body, record);
    CellCentre(said.column, said.row, Where(record, *layout));
    Append(room, record);
}

// Compares addresses, so the room must be the very body inside the level's current room, not a
// copy of it.
bool CurrentRoomIs(const RoomBody* room) {
    const GameLevel* level = Level::Object(*Bound());
    return level->currentRoom != nullptr && &level->currentRoom->body == room;
}

void Copy(char* to, const char* from) { std::snprintf(to, 64, "%.63s", from); }

// The layout's name goes in first as the fallback. A door then takes the name stored in its
// record, and a teleport its own name if it has one. The tag is set only for layouts that have
// that key.
void NameEntity(GameEntity& entity, void* record, const Layout& layout) {
    Copy(entity.name, layout.name);
    if (layout.blockId == 2) Copy(entity.name, &Field<char>(record, 24));
    if (layout.blockId == 16 && Field<char>(record, 4) != 0) Copy(entity.name, &Field<char>(record, 4));
    if (const CtrlBlocks::Key* tag = KeyNamed(layout, "tag")) {
        Copy(entity.tag, &Field<char>(record, tag->offset));
    }
}

void Show(GameEntity& entity, bool shown) {
    if (shown) entity.flags &= ~kEntityHidden;
    else entity.flags |= kEntityHidden;
}

// A value that runs up to a time and starts again, switching a state as it does.
bool Flip(float& timer, float dt, float limit) {
    // The time past the limit is dropped, not carried over. With a limit of 0.5 and steps of 0.2
    // the timer goes 0.2, 0.4, 0.6, then flips and restarts at 0. One call flips at most once,
    // however long the frame.
    timer += dt;
    if (timer < limit) return false;
    timer = 0.0f;
    return true;
}

void ThinkDoor(GameEntity& entity, DoorRecord& door, float dt) {
    // State 0 is shut, 1 opening, 2 open. Touch moves it from 0 to 1 and this step from 1 to 2.
    // With an open speed of 0.8 the door takes 1.25 seconds.
    if (door.state == 1) {
        door.opened += door.openSpeed * dt;
        if (door.opened >= 1.0f) {
            door.opened = 1.0f;
            door.state = 2;
        }
    }
    // An open door has slid up out of the way by its length.
    entity.position[1] = door.where[1] + door.opened * static_cast<float>(door.length) * kCell;
}

// Swings the lift half a unit to either side of where it was placed, resting at each end. State 0
// is moving and 1 resting. At a speed of 0.3 the first end is reached after about 1.67 seconds.
void ThinkLift(GameEntity& entity, LiftRecord& lift, float dt) {
    constexpr float kReach = 0.5f;
    if (lift.state == 0) {
        lift.travelled += lift.dir * lift.moveSpeed * dt;
        if (lift.travelled >= kReach || lift.travelled <= -kReach) {
            // Pinned to the exact end, so an overshoot doesn't add up over the trips. The
            // direction turns only after the rest, and the next step then leads away from the end.
            lift.travelled = lift.travelled > 0 ? kReach : -kReach;
            lift.state = 1;
            lift.timer = 0.0f;
        }
    } else if (Flip(lift.timer, dt, lift.stopTime)) {
        lift.state = 0;
        lift.dir = -lift.dir;
    }
    const int axis = lift.horz != 0 ? 0 : 1;
    // Worked out from the placed position and the travel each time, so the entity's position
    // doesn't drift from the record.
    entity.position[axis] = lift.where[axis] + lift.travelled;
}

}  // namespace

// ---- What the routines call (CtrlRoutines.cpp) ------------------------------------------------

namespace Bodies {

void ParseFile(RoomBody* room, RoomCell* grid, const char* text) {
    if (Bound() == nullptr || room == nullptr || text == nullptr) return;
    for (const CtrlBlockText::Block& block : CtrlBlockText::Blocks(text)) {
        ParseBlock(room, grid, block);
    }
}

// Makes the entity for a record, but only for the room the level is in now. Every refusal returns
// null, and all checks on the record come before the allocation, so a refused record leaves no
// unused entity.
GameEntity* BringToLife(RoomBody* room, void* record) {
    if (Bound() == nullptr || room == nullptr || record == nullptr || !CurrentRoomIs(room)) {
        return nullptr;
    }
    const Layout* layout = CtrlBlocks::LayoutOf(Field<uint32_t>(record, 0));
    if (layout == nullptr) return nullptr;
    auto* entity = reinterpret_cast<AllocRoutine>(Bound()->Address(kEntityAllocAddress))();
    if (entity == nullptr) return nullptr;
    entity->type = kEntityCtrl;
    NameEntity(*entity, record, *layout);
    std::memcpy(entity->position, Where(record, *layout), sizeof entity->position);
    // The old position starts equal to the new one, so the entity doesn't seem to have moved there
    // from elsewhere.
    std::memcpy(entity->oldPosition, entity->position, sizeof entity->oldPosition);
    entity->mainBox.word0 = 1;
    const float box[6] = {-kCell / 2, -kCell / 2, -kCell / 2, kCell / 2, kCell / 2, kCell / 2};
    std::memcpy(entity->mainBox.values, box, sizeof box);
    entity->touchable = layout->touchable ? 1 : 0;
    // The entity holds addresses inside the game image, not of the C++ functions; the routines
    // there jump on to Think and Touch.
    entity->think = Bound()->Address(kCtrlThinkAddress);
    entity->touch = layout->touchable ? Bound()->Address(kCtrlTouchAddress) : 0;
    // The entity shares the record, it doesn't copy it. What a think or touch changes is therefore
    // still in the record when an entity is made from it again.
    entity->placement = record;
    // Applied at birth so that a block starting hidden isn't visible before its first think.
    if (layout->blockId == 3) Show(*entity, Field<int32_t>(record, 64) != 0);
    if (layout->blockId == 4) Show(*entity, Field<uint8_t>(record, 184) != 0);
    ++Kept().born;
    return entity;
}

void FreeRecord(void* record) {
    if (record == nullptr) return;
    // Taken out of the set before the release, while the address still means this record.
    Made().erase(record);
    ++Kept().freed;
    Allocator::Release(record);
}

// Runs one frame of a ctrl by its block id. Returns 0 when there is no record to run or the ctrl
// was just taken, and 1 otherwise, even for blocks with nothing to do here.
int32_t Think(GameEntity* entity) {
    if (entity == nullptr || entity->placement == nullptr) return 0;
    ++Kept().thinks;
    // A ctrl taken away lets go of its record and is seen no more.
    if (entity->taken != 0) {
        // Only the link is dropped; the record isn't freed here. With it null, later thinks and
        // touches return at their first check.
        entity->placement = nullptr;
        Show(*entity, false);
        return 0;
    }
    void* record = entity->placement;
    const float dt = entity->frameTime;
    switch (Field<uint32_t>(record, 0)) {
        case 1: {
            auto& belt = *static_cast<ConveyerRecord*>(record);
            // A zero forward runs the belt backwards: speed 0.5 over 0.02 seconds changes travel
            // by -0.01.
            belt.travel += (belt.forward != 0 ? 1.0f : -1.0f) * belt.speed * dt;
            break;
        }
        case 2: ThinkDoor(*entity, *static_cast<DoorRecord*>(record), dt); break;
        case 3: {
            auto& plat = *static_cast<DisappPlatRecord*>(record);
            // The phase it is in picks the limit: shown for 1 second and hidden for 0.5 makes a
            // cycle of about 1.5 seconds, plus what the frames overshoot.
            if (Flip(plat.timer, dt, plat.shown != 0 ? plat.showTime : plat.hideTime)) {
                plat.shown = plat.shown != 0 ? 0 : 1;
            }
            Show(*entity, plat.shown != 0);
            break;
        }
        case 4: {
            auto& field = *static_cast<ForceFieldRecord*>(record);
            if (Flip(field.timer, dt, field.state != 0 ? field.visTime : field.invisTime)) {
                field.state = field.state != 0 ? 0 : 1;
            }
            Show(*entity, field.state != 0);
            break;
        }
        case 8: ThinkLift(*entity, *static_cast<LiftRecord*>(record), dt); break;
        default: break;
    }
    return 1;
}

// Only changes the record; a door's movement follows in its own thinks. Touches by others than the
// player are counted but have no effect.
int32_t Touch(GameEntity* entity, GameEntity* toucher, int32_t) {
    if (entity == nullptr || entity->placement == nullptr) return 0;
    ++Kept().touches;
    if (toucher == nullptr || toucher->type != kEntityPlayer) return 0;
    void* record = entity->placement;
    const uint32_t blockId = Field<uint32_t>(record, 0);
    // The player walking into a shut door opens it; into a note, reads it.
    if (blockId == 2 && Field<int32_t>(record, 4) == 0) Field<int32_t>(record, 4) = 1;
    if (blockId == 11) Field<int32_t>(record, 4) = 1;
    return 0;
}

}  // namespace Bodies

// A reference to the live counters, so values read through it go on changing and are zeroed by
// SetUp.
const Ledger& Seen() { return Kept(); }

// Must run before the bodies can do anything, since they return early while no image is bound. It
// clears the counters and the set of records without releasing any, then points the game's block
// free pointer at the free routine.
void SetUp(const GameImage& image) {
    Bound() = &image;
    Kept() = Ledger{};
    Made().clear();
    *image.At<uint32_t>(kBlockFreePointerAddress) =
        static_cast<uint32_t>(image.Address(kBlockFreeAddress));
}

// Calls through the address in the image, so the call passes through the game's routine and
// whatever is hooked there before it reaches the body. The grid is the room's own cells.
void ParseFile(const GameImage& image, RoomBody* room, const char* text) {
    reinterpret_cast<ParseRoutine>(image.Address(kEntitiesParseFileAddress))(
        room, room != nullptr ? &room->cells[0][0] : nullptr, text);
}

GameEntity* BringToLife(const GameImage& image, RoomBody* room, void* record) {
    return reinterpret_cast<LifeRoutine>(image.Address(kCtrlBringToLifeAddress))(room, record);
}

// The pointer is read at each call, so a changed one is followed; while it is zero nothing is
// freed.
void FreeRecord(const GameImage& image, void* record) {
    const uint32_t routine = *image.At<uint32_t>(kBlockFreePointerAddress);
    if (routine != 0) reinterpret_cast<FreeRoutine>(static_cast<uintptr_t>(routine))(record);
}

bool MadeByParser(const void* record) { return Made().count(record) != 0; }

// Drops the address without freeing the record, after which MadeByParser no longer knows it.
void Forget(const void* record) { Made().erase(record); }

}  // namespace Standin::Ctrls
