// The bonus type table read in place. Its two words are read once a walk, and its records are
// checked as one range, once a frame while frames are marked: a mod that looks a type up every
// frame costs a query for neither.
#include "world/access/BonusTable.h"

#include <cstring>

#include "core/frame/CheckedThisFrame.h"
#include "core/frame/GameStatic.h"
#include "core/memory/CommittedMemory.h"

namespace {

struct Table {
    uint8_t* records = nullptr;
    int32_t count = 0;
};

// The table's pointer and, after it, its count.
GameStatic<const uint32_t> tableWords(BonusTable::kTableAddress, 8);
CheckedThisFrame recordsChecked;

// The table's pointer and count when both words are readable and the count says loaded.
Table Loaded() {
    static_assert(BonusTable::kCountAddress == BonusTable::kTableAddress + 4,
                  "the count follows the table's pointer");
    const uint32_t* words = tableWords.Get();
    if (words == nullptr) return {};
    const auto count = static_cast<int32_t>(words[1]);
    if (words[0] == 0 || count < 1 || count >= BonusTable::kCountLimit) return {};
    return {reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(words[0])), count};
}

// The whole table's records, checked as one range; a table with an unreadable stretch is
// then checked record by record.
bool WholeReadable(const Table& table) {
    return recordsChecked.Check(table.records,
                                static_cast<size_t>(table.count) * BonusTable::kTypeSize);
}

uint8_t* Record(const Table& table, int32_t index, bool wholeReadable) {
    uint8_t* type = table.records + static_cast<size_t>(index) * BonusTable::kTypeSize;
    return wholeReadable || Memory::IsCommitted(type, BonusTable::kTypeSize) ? type : nullptr;
}

}  // namespace

namespace BonusTable {

int32_t Count() { return Loaded().count; }

uint8_t* TypeAt(int32_t index) {
    const Table table = Loaded();
    if (index < 0 || index >= table.count) return nullptr;
    return Record(table, index, WholeReadable(table));
}

int32_t IndexOfText(uint32_t offset, const char* text) {
    size_t length = 0;
    if (offset > kTypeSize - kTextBytes || !Memory::IsCommittedText(text, kTextBytes, length)) {
        return -1;
    }
    const Table table = Loaded();
    const bool whole = table.count > 0 && WholeReadable(table);
    for (int32_t i = 0; i < table.count; ++i) {
        const uint8_t* type = Record(table, i, whole);
        // The zero included: the field holds this text and nothing after it.
        if (type != nullptr && std::memcmp(type + offset, text, length + 1) == 0) return i;
    }
    return -1;
}

int32_t IndexOfId(const char* id) { return IndexOfText(kResIdOffset, id); }

bool IsLiveType(const void* type) {
    const Table table = Loaded();
    const auto at = reinterpret_cast<uintptr_t>(type);
    const auto first = reinterpret_cast<uintptr_t>(table.records);
    if (table.count == 0 || at < first) return false;
    const uintptr_t offset = at - first;
    if (offset % kTypeSize != 0 || offset / kTypeSize >= static_cast<uintptr_t>(table.count)) {
        return false;
    }
    const uint8_t* record =
        Record(table, static_cast<int32_t>(offset / kTypeSize), WholeReadable(table));
    return record != nullptr && (record[kNameOffset] != 0 || record[kResIdOffset] != 0);
}

}  // namespace BonusTable
