// The game's bonus type table, the one reader of it for every capability: found in place, the
// table's words and records checked readable before a record is handed out. Owns nothing and
// writes nothing.
#pragma once

#include <cstdint>

namespace BonusTable {

// A pointer to the records and their count, at the preferred base.
constexpr uint32_t kTableAddress = 0x69148C;
constexpr uint32_t kCountAddress = 0x691490;
constexpr uint32_t kTypeSize = 280;
// A count of 0, or of this or more, means the game has not loaded its table.
constexpr int32_t kCountLimit = 4096;

// Offsets inside a type record.
constexpr uint32_t kNameOffset = 0x00;
constexpr uint32_t kResIdOffset = 0x40;
constexpr uint32_t kTextBytes = 64;

// The type count when the table is loaded, else 0.
int32_t Count();
// The record of type index when it lies in the loaded table and is readable, else null.
uint8_t* TypeAt(int32_t index);
// The index of the first type whose text at offset (kNameOffset or kResIdOffset) equals text,
// exact comparison; -1 for none, an unreadable text or a table not loaded.
int32_t IndexOfText(uint32_t offset, const char* text);
// IndexOfText of the res_id.
int32_t IndexOfId(const char* id);
// Whether type is the start of a record of the loaded table that still names a type (a
// record zeroed in place names none).
bool IsLiveType(const void* type);

}  // namespace BonusTable
