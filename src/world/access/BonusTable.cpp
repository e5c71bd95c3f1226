// The bonus type table read in place: the count first, then the one record asked for.
#include "world/access/BonusTable.h"

#include <cstring>

#include "core/Api.h"
#include "core/HostModule.h"

namespace {

struct Table {
    uint8_t* records;
    int32_t count;
};

// The table's pointer and count when both words are readable and the count says loaded.
Table Loaded() {
    const auto* words =
        reinterpret_cast<const uint32_t*>(HostModule::GameAddress(BonusTable::kTableAddress));
    static_assert(BonusTable::kCountAddress == BonusTable::kTableAddress + 4,
                  "the count follows the table's pointer");
    if (!Api::IsCommitted(words, 8)) return {nullptr, 0};
    const auto count = static_cast<int32_t>(words[1]);
    if (words[0] == 0 || count < 1 || count >= BonusTable::kCountLimit) return {nullptr, 0};
    return {reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(words[0])), count};
}

}  // namespace

namespace BonusTable {

int32_t Count() { return Loaded().count; }

uint8_t* TypeAt(int32_t index) {
    const Table table = Loaded();
    if (index < 0 || index >= table.count) return nullptr;
    uint8_t* type = table.records + static_cast<size_t>(index) * kTypeSize;
    return Api::IsCommitted(type, kTypeSize) ? type : nullptr;
}

int32_t IndexOfId(const char* id) {
    size_t length = 0;
    if (id == nullptr || !Api::IsCommittedText(id, kTextBytes, length)) return -1;
    const Table table = Loaded();
    for (int32_t i = 0; i < table.count; ++i) {
        const uint8_t* type = TypeAt(i);
        if (type == nullptr) continue;
        const char* resId = reinterpret_cast<const char*>(type + kResIdOffset);
        if (std::strncmp(resId, id, kTextBytes) == 0 && length < kTextBytes) return i;
    }
    return -1;
}

bool IsLiveType(const void* type) {
    const Table table = Loaded();
    const auto at = reinterpret_cast<uintptr_t>(type);
    const auto first = reinterpret_cast<uintptr_t>(table.records);
    if (table.count == 0 || at < first) return false;
    const uintptr_t offset = at - first;
    if (offset % kTypeSize != 0 || offset / kTypeSize >= static_cast<uintptr_t>(table.count)) {
        return false;
    }
    const uint8_t* record = TypeAt(static_cast<int32_t>(offset / kTypeSize));
    return record != nullptr && (record[kNameOffset] != 0 || record[kResIdOffset] != 0);
}

}  // namespace BonusTable
