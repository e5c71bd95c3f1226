// The sized records a mod hands the world interfaces: checked before anything is read, so a
// short, null or unreadable record is refused rather than read past its end.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/mods/SizedRecord.h"

namespace ModRecord {

// True when the record's size word is readable and at least minimum and its first minimum
// bytes are readable. The size word says how much the mod's record holds.
bool Readable(const void* record, uint32_t minimum);

// Copies min(size word, sizeof(Record)) bytes of the mod's record into out (the rest zero)
// when Readable(record, minimum) holds; false otherwise, with out zeroed.
template <typename Record>
bool Read(const Record* record, uint32_t minimum, Record& out) {
    std::memset(&out, 0, sizeof out);
    if (!Readable(record, minimum)) return false;
    uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    std::memcpy(&out, record, size < sizeof out ? size : sizeof out);
    return true;
}

// As Read for a record whose size word says how much of it there is: min(size word,
// sizeof(Record)) bytes, every one of them readable, at least the size word itself.
template <typename Record>
bool ReadUpTo(const Record* record, Record& out) {
    std::memset(&out, 0, sizeof out);
    uint32_t size = 0;
    if (!Readable(record, sizeof size)) return false;
    std::memcpy(&size, record, sizeof size);
    const uint32_t used = size < sizeof out ? size : static_cast<uint32_t>(sizeof out);
    return Read(record, used, out);
}

// Hands a filled record back: at most the caller's size word, which is rewritten with what
// was filled. 0 (nothing written) for a null, short (below 4) or unwritable record.
template <typename Record>
uint32_t Write(Record* record, const Record& own) {
    return SizedRecords::CopyOut(record, &own, sizeof own);
}

}  // namespace ModRecord
