// A room's cell grid: 40 x 29 cells of 8 bytes, the first the cell's character. Reads are
// plain and see only the room being built for a negative index; changes follow the room rule
// and back the grid up first.
#include <algorithm>
#include <cstring>

#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/world/RoomBackups.h"
#include "world/world/RoomPartSlots.h"

namespace {

using RoomPartSlots::Room;

// Reads and writes a room's cells one character, one whole record or one whole grid at a time. The
// single-cell setters find their target through CellToChange, and every setter checks its
// arguments, takes the grid's backup through RoomBackups and only then writes. Cells are stored
// row first, as cells[y][x], so InGrid has to pass before a cell is indexed. Getters leave the
// mod's last error alone and report failure by 0, while setters clear it and set a reason.
bool InGrid(int32_t x, int32_t y) {
    return x >= 0 && x < kRoomColumns && y >= 0 && y < kRoomRows;
}

// The cell of a room for a change, or null after the error naming the room as given.
RoomCell* CellToChange(ModHandle* handle, int32_t room, int32_t x, int32_t y, Room& resolved) {
    // The caller gets the resolved room too, because the backup needs its index and body; both are
    // meant for use only when the returned cell is not null.
    resolved = RoomPartSlots::Resolve(room);
    if (resolved.body == nullptr || !InGrid(x, y)) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no cell %d,%d", room, x, y);
        return nullptr;
    }
    return &resolved.body->cells[y][x];
}

char OXEL_CALL GetRoomCell(ModHandle* handle, int room, int x, int y) {
    return Operation::Run("a mod's call of GetRoomCell", handle, '\0', LastError::Keep,
                          [&]() -> char {
                              const RoomBody* body = World::ReadableRoomBodyAt(room);
                              // The 0 for a missing room or cell looks the same as a cell whose
                              // character is 0, which SetRoomCellRecord can write.
                              if (body == nullptr || !InGrid(x, y)) return '\0';
                              return static_cast<char>(body->cells[y][x].character);
                          });
}

int OXEL_CALL GetRoomGrid(ModHandle* handle, int room, char* buffer, int capacity) {
    return Operation::Run("a mod's call of GetRoomGrid", handle, 0, LastError::Keep, [&]() -> int {
        const RoomBody* body = World::ReadableRoomBodyAt(room);
        // A larger buffer is accepted, but only the grid's own bytes are checked and written, with
        // no terminating 0 after them.
        if (body == nullptr || capacity < kRoomCells ||
            !RoomPartSlots::Writable(buffer, kRoomCells)) {
            return 0;
        }
        for (int32_t y = 0; y < kRoomRows; ++y) {
            for (int32_t x = 0; x < kRoomColumns; ++x) {
                // Rows follow one another without separators: x = 5, y = 2 lands at 2 * 40 + 5 =
                // 85. SetRoomGrid reads the same layout.
                buffer[y * kRoomColumns + x] = static_cast<char>(body->cells[y][x].character);
            }
        }
        return kRoomCells;
    });
}

int OXEL_CALL GetRoomCellRecord(ModHandle* handle, int room, int x, int y, void* out, int size) {
    return Operation::Run("a mod's call of GetRoomCellRecord", handle, 0, LastError::Keep,
                          [&]() -> int {
                              // The room is found through Resolve, as in the setters, not through
                              // ReadableRoomBodyAt as in the two getters above.
                              const RoomBody* body = RoomPartSlots::Resolve(room).body;
                              // The record's size is cast to int so that a negative size compares
                              // as too small; left unsigned, it would pass as a huge one.
                              if (body == nullptr || !InGrid(x, y) ||
                                  size < static_cast<int>(sizeof(RoomCell)) ||
                                  !RoomPartSlots::Writable(out, sizeof(RoomCell))) {
                                  return 0;
                              }
                              std::memcpy(out, &body->cells[y][x], sizeof(RoomCell));
                              return 1;
                          });
}

int OXEL_CALL SetRoomCell(ModHandle* handle, int room, int x, int y, int character) {
    return Operation::Run("a mod's call of SetRoomCell", handle, 0, LastError::Clear, [&]() -> int {
        Room resolved;
        RoomCell* cell = CellToChange(handle, room, x, y, resolved);
        if (cell == nullptr) return 0;
        // Only the low byte counts: 0x141 writes 0x41, and 0x100 becomes 0 and is refused below.
        const auto written = static_cast<uint8_t>(character & 0xFF);
        if (written == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a cell is a character; ' ' is the empty one");
        }
        // Taken after the last refusal, so a rejected character leaves no backup behind.
        RoomBackups::TakeCells(handle, resolved.index, *resolved.body);
        cell->character = written;
        return 1;
    });
}

int OXEL_CALL SetRoomCellRecord(ModHandle* handle, int room, int x, int y, const void* bytes,
                                int length) {
    return Operation::Run(
        "a mod's call of SetRoomCellRecord", handle, 0, LastError::Clear, [&]() -> int {
            Room resolved;
            RoomCell* cell = CellToChange(handle, room, x, y, resolved);
            if (cell == nullptr) return 0;
            // Lengths below 1 are sorted out before the cast, which would turn -1 into a huge
            // number and so into a full cell. A length of 3 writes the first three bytes and keeps
            // the other five; 20 is cut to 8.
            const uint32_t written =
                length < 1 ? 0 : std::min(static_cast<uint32_t>(length), uint32_t{sizeof *cell});
            if (written == 0 || !RoomPartSlots::Readable(bytes, written)) {
                return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                     "SetRoomCellRecord was given no bytes to write");
            }
            RoomBackups::TakeCells(handle, resolved.index, *resolved.body);
            // The bytes go in as given, character first, without the test for 0 that SetRoomCell
            // makes.
            std::memcpy(cell, bytes, written);
            // Answers the bytes really written, which may be fewer than the mod offered.
            return static_cast<int>(written);
        });
}

int OXEL_CALL SetRoomGrid(ModHandle* handle, int room, const char* cells, int count) {
    return Operation::Run("a mod's call of SetRoomGrid", handle, 0, LastError::Clear, [&]() -> int {
        const Room resolved = RoomPartSlots::Resolve(room);
        if (resolved.body == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no room %d to write", room);
        }
        // The count must match exactly, unlike the capacity in GetRoomGrid: a partial write is a
        // full grid with zeros in the cells to keep.
        if (count != kRoomCells || !RoomPartSlots::Readable(cells, kRoomCells)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a room grid is %d cells and %d were given", kRoomCells, count);
        }
        // One backup covers the whole grid, and it is taken even if all the given cells turn out
        // to be 0.
        RoomBackups::TakeCells(handle, resolved.index, *resolved.body);
        for (int32_t y = 0; y < kRoomRows; ++y) {
            for (int32_t x = 0; x < kRoomColumns; ++x) {
                // A 0 keeps the cell, so a mod can write part of a grid.
                const char given = cells[y * kRoomColumns + x];
                // Only the character changes; the cell's other seven bytes stay as they were.
                if (given != '\0') resolved.body->cells[y][x].character = static_cast<uint8_t>(given);
            }
        }
        return 1;
    });
}

}  // namespace

namespace RoomCells {

// The functions above are local to this file, so these slots are how the rest of the program
// reaches them.
void Fill(::WorldInterface& table) {
    table.GetRoomCell = &GetRoomCell;
    table.GetRoomGrid = &GetRoomGrid;
    table.GetRoomCellRecord = &GetRoomCellRecord;
    table.SetRoomCell = &SetRoomCell;
    table.SetRoomCellRecord = &SetRoomCellRecord;
    table.SetRoomGrid = &SetRoomGrid;
}

}  // namespace RoomCells
