// The code rows and size rows, checked all first, then written one at a time; a refusal
// walks back over what was written. Each write changes the protection of its own bytes and
// flushes them (BytePatch), as the rewritten bytes are code the game runs.
#include "world/inventory/SlotCountPatch.h"

#include <cstring>
#include <vector>

#include "core/game/HostModule.h"
#include "core/hooks/BytePatch.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "world/access/BonusTable.h"
#include "world/access/World.h"
#include "world/inventory/InventorySlots.h"

namespace {

constexpr size_t kMaxRowLength = 7;

// An instruction that adds 0x2AC to the player's address, and the instruction that loads the
// array's address (plus the row's offset) in its place: template, address, NOPs to the end.
struct CodeRow {
    uint32_t address;
    uint8_t length;
    uint8_t templateLength;
    uint8_t templateBytes[2];
    uint32_t arrayOffset;
    uint8_t expected[kMaxRowLength];
};

constexpr CodeRow kCodeRows[] = {
    {0x4303DD, 6, 1, {0xBE}, 0x00, {0x81, 0xC6, 0xAC, 0x02, 0x00, 0x00}},  // ADD ESI / MOV ESI
    {0x43043E, 6, 1, {0xBF}, 0x00, {0x8D, 0xBD, 0xAC, 0x02, 0x00, 0x00}},  // LEA EDI / MOV EDI
    {0x430489, 7, 1, {0x05}, 0x00, {0x8D, 0x84, 0x28, 0xAC, 0x02, 0x00, 0x00}},  // / ADD EAX
    {0x4304AE, 6, 1, {0xBE}, 0x00, {0x8D, 0xB5, 0xAC, 0x02, 0x00, 0x00}},
    {0x430500, 7, 2, {0x8D, 0x81}, 0x00, {0x8D, 0x84, 0x29, 0xAC, 0x02, 0x00, 0x00}},
    {0x430516, 6, 1, {0xB9}, 0x00, {0x8D, 0x8A, 0xAC, 0x02, 0x00, 0x00}},
    {0x430541, 7, 1, {0x05}, 0x00, {0x8D, 0x84, 0x10, 0xAC, 0x02, 0x00, 0x00}},
    {0x431708, 6, 1, {0xBE}, 0x00, {0x8D, 0xB7, 0xAC, 0x02, 0x00, 0x00}},
    {0x44E730, 6, 1, {0xBF}, 0x00, {0x81, 0xC7, 0xAC, 0x02, 0x00, 0x00}},
    {0x443FFA, 6, 1, {0xB9}, 0x00, {0x81, 0xC1, 0xAC, 0x02, 0x00, 0x00}},
    {0x444013, 7, 2, {0x8D, 0x8B}, 0x00, {0x8D, 0x8C, 0x18, 0xAC, 0x02, 0x00, 0x00}},
    // Stores into the slot's icon, use sound and type: the array's field, indexed by EBX.
    {0x444030, 7, 2, {0x89, 0x8B}, 0x40, {0x89, 0x8C, 0x1A, 0xEC, 0x02, 0x00, 0x00}},
    {0x444040, 7, 2, {0x89, 0x8B}, 0x48, {0x89, 0x8C, 0x1A, 0xF4, 0x02, 0x00, 0x00}},
    {0x44404A, 7, 2, {0x89, 0x83}, 0x4C, {0x89, 0x84, 0x1A, 0xF8, 0x02, 0x00, 0x00}},
    {0x444058, 7, 2, {0x8D, 0x8B}, 0x00, {0x8D, 0x8C, 0x18, 0xAC, 0x02, 0x00, 0x00}},
};
constexpr size_t kCodeRowCount = sizeof kCodeRows / sizeof kCodeRows[0];
static_assert(kCodeRowCount == 15, "fifteen instructions use the player's slots");

// An immediate holding the slot count, and the byte before it that must read as reversed.
struct SizeRow {
    uint32_t immediate;
    uint8_t tested;  // at immediate - 1
};

constexpr SizeRow kSizeRows[] = {
    {0x430416, 0xFF}, {0x430477, 0xFE}, {0x4304E4, 0xFF},
    {0x43052B, 0xF8}, {0x43170F, 0xBB}, {0x44E737, 0xBD},
};

// One run of bytes to write and what stood there before.
struct Write {
    uint8_t* at;
    uint8_t length;
    uint8_t bytes[kMaxRowLength];
    uint8_t before[kMaxRowLength];
};

uint8_t saved[kCodeRowCount][kMaxRowLength] = {};
ModHandle* owner = nullptr;

uint8_t* GameBytes(uint32_t address) {
    return reinterpret_cast<uint8_t*>(HostModule::GameAddress(address));
}

bool CodeRowsHold() {
    for (const CodeRow& row : kCodeRows) {
        const uint8_t* at = GameBytes(row.address);
        if (!Memory::IsCommitted(at, row.length) || std::memcmp(at, row.expected, row.length) != 0) {
            Log::Write(LogLevel::Error,
                       "The slots cannot be moved: 0x%08X does not hold what it was reversed as",
                       row.address);
            return false;
        }
    }
    return true;
}

bool SizeRowsHold() {
    for (const SizeRow& row : kSizeRows) {
        const uint8_t* tested = GameBytes(row.immediate - 1);
        if (!Memory::IsCommitted(tested, 2) || *tested != row.tested) {
            Log::Write(LogLevel::Error,
                       "The inventory size at 0x%08X is not where it was reversed",
                       row.immediate);
            return false;
        }
    }
    return true;
}

Write CodeWrite(const CodeRow& row) {
    Write write{GameBytes(row.address), row.length, {}, {}};
    std::memset(write.bytes, 0x90, sizeof write.bytes);
    std::memcpy(write.bytes, row.templateBytes, row.templateLength);
    const auto address = static_cast<uint32_t>(
        reinterpret_cast<uintptr_t>(InventorySlots::Array()) + row.arrayOffset);
    std::memcpy(write.bytes + row.templateLength, &address, sizeof address);
    std::memcpy(write.before, write.at, row.length);
    return write;
}

std::vector<Write> SizeWrites(int32_t count) {
    std::vector<Write> writes;
    for (const SizeRow& row : kSizeRows) {
        Write write{GameBytes(row.immediate), 1, {static_cast<uint8_t>(count)}, {}};
        write.before[0] = *write.at;
        writes.push_back(write);
    }
    return writes;
}

// Writes each in order; on a refusal, puts back those written, last first. False when the
// refusal came; undone then says whether everything written was put back.
bool WriteAll(const std::vector<Write>& writes, bool& undone) {
    undone = true;
    for (size_t i = 0; i < writes.size(); ++i) {
        if (BytePatch::Write(writes[i].at, writes[i].bytes, writes[i].length)) continue;
        while (i-- > 0) undone &= BytePatch::Write(writes[i].at, writes[i].before, writes[i].length);
        return false;
    }
    return true;
}

// The game's own bytes back into every code row that does not hold them; false when one
// could not be written (the rows are then still known as moved, for a later try).
bool Unpatch() {
    if (!InventorySlots::Moved()) return true;
    bool all = true;
    for (size_t i = 0; i < kCodeRowCount; ++i) {
        uint8_t* at = GameBytes(kCodeRows[i].address);
        if (std::memcmp(at, saved[i], kCodeRows[i].length) == 0) continue;
        all &= BytePatch::Write(at, saved[i], kCodeRows[i].length);
    }
    if (all) InventorySlots::SetMoved(false);
    return all;
}

void WriteSizeBytes(int32_t count) {
    bool undone = true;
    if (SizeRowsHold() && !WriteAll(SizeWrites(count), undone)) {
        Log::Write(LogLevel::Error, "The inventory size could not be written back to %d", count);
    }
}

// A slot whose type record is gone would send the game's code into freed or zeroed memory.
void CopyBack(const InventorySlot* from, InventorySlot* to) {
    for (int32_t i = 0; i < InventorySlots::kGameSlots; ++i) {
        const bool keep = InventorySlots::Named(from[i]) &&
                          BonusTable::IsLiveType(reinterpret_cast<const void*>(
                              static_cast<uintptr_t>(from[i].type)));
        to[i] = keep ? from[i] : InventorySlot{};
    }
}

void PutBack() {
    if (InventorySlots::Moved()) {
        if (InventorySlot* player = InventorySlots::PlayerSlots()) {
            CopyBack(InventorySlots::Array(), player);
        }
        for (int32_t i = 0; i < InventorySlots::kMaxSlots; ++i) {
            InventorySlots::Array()[i] = InventorySlot{};
        }
        if (!Unpatch()) {
            Log::Write(LogLevel::Error, "The inventory code could not be put back in full");
        }
    }
    WriteSizeBytes(InventorySlots::kGameSlots);
    InventorySlots::SetCount(InventorySlots::kGameSlots);
    owner = nullptr;
}

// The array takes over the player's five slots, then the code rows point at it.
bool MoveSlots(const std::vector<Write>& sizes, int32_t count) {
    std::vector<Write> writes;
    for (size_t i = 0; i < kCodeRowCount; ++i) {
        writes.push_back(CodeWrite(kCodeRows[i]));
        std::memcpy(saved[i], writes.back().before, kCodeRows[i].length);
    }
    writes.insert(writes.end(), sizes.begin(), sizes.end());
    if (const InventorySlot* player = InventorySlots::PlayerSlots()) {
        std::memcpy(InventorySlots::Array(), player,
                    sizeof(InventorySlot) * InventorySlots::kGameSlots);
    }
    bool undone = true;
    if (WriteAll(writes, undone)) {
        InventorySlots::SetMoved(true);
        return true;
    }
    if (!undone) {
        // Some code still uses the array: keep it known, so the owner's unload puts it back.
        InventorySlots::SetMoved(true);
        Log::Write(LogLevel::Error, "The slots were moved in part and could not all be put back");
    }
    Log::Write(LogLevel::Error, "The slots cannot be moved to %d: the code could not be written",
               count);
    return false;
}

}  // namespace

namespace SlotCountPatch {

int32_t SetCount(ModHandle* handle, int32_t count) {
    if (count < 1 || count > InventorySlots::kMaxSlots) {
        Log::Write(LogLevel::Error,
                   "An inventory of %d is refused; 1 to %d is what there is room for", count,
                   InventorySlots::kMaxSlots);
        return 0;
    }
    const bool move = count > InventorySlots::kGameSlots && !InventorySlots::Moved();
    if ((move && !CodeRowsHold()) || !SizeRowsHold()) return 0;
    const std::vector<Write> sizes = SizeWrites(count);
    if (move) {
        if (!MoveSlots(sizes, count)) {
            if (InventorySlots::Moved()) owner = handle;
            return 0;
        }
    } else {
        bool undone = true;
        if (!WriteAll(sizes, undone)) {
            Log::Write(LogLevel::Error, "The inventory size could not be written");
            return 0;
        }
    }
    for (int32_t i = count; i < InventorySlots::Bound(); ++i) {
        if (InventorySlot* slot = InventorySlots::At(i)) *slot = InventorySlot{};
    }
    InventorySlots::SetCount(count);
    owner = handle;
    return 1;
}

ModHandle* Owner() { return owner; }

void DropOwner(const ModHandle* handle) {
    if (owner == nullptr || owner != handle) return;
    PutBack();
}

void Restore() {
    if (InventorySlots::Moved() || InventorySlots::Count() != InventorySlots::kGameSlots ||
        owner != nullptr) {
        PutBack();
    }
}

}  // namespace SlotCountPatch
