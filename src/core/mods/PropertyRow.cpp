// Fields are copied with memcpy: game records do not keep every field aligned. A refused
// write leaves the record as it was; every test comes before the first byte is written.
#include "core/mods/PropertyRow.h"

#include <cstring>
#include <string_view>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/text/ModText.h"

namespace {

// No key of any table is this long; a longer text from a mod matches no row.
constexpr size_t kKeyBytes = 256;

using GameLookup = uint32_t(__attribute__((cdecl)) *)(const char* name);

size_t FloatCount(const PropertyRow& row) { return row.count < 4 ? row.count : 4; }

bool IsWhole(const PropertyValue& value) {
    return value.kind == OXEL_VALUE_BOOL || value.kind == OXEL_VALUE_INT;
}

uint32_t ReadWord(const uint8_t* field) {
    uint32_t word;
    std::memcpy(&word, field, sizeof word);
    return word;
}

void WriteWord(uint8_t* field, uint32_t word) { std::memcpy(field, &word, sizeof word); }

// A text stored in a game record: printable ASCII, 2 characters at least, its zero within
// the 64 bytes looked at.
bool IsRecordText(const uint8_t* field) {
    if (!Memory::IsCommitted(field, PropertyRow::kTextReadBytes)) return false;
    const void* zero = std::memchr(field, 0, PropertyRow::kTextReadBytes);
    if (zero == nullptr) return false;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - field);
    if (length < 2) return false;
    for (size_t i = 0; i < length; ++i) {
        if (field[i] < 32 || field[i] > 126) return false;
    }
    return true;
}

// Cut to the field's capacity less its zero; the mod's text is read no further than that.
bool WriteText(uint8_t* field, const PropertyRow& row, const PropertyValue& value) {
    std::string_view text;
    if (value.kind != OXEL_VALUE_TEXT || row.count == 0 ||
        ModText::ReadAtMost(value.text, row.count - 1, text) != ModText::Status::Read) {
        return false;
    }
    // The text may be this very field, as a read of it hands it out: moved, not cleared first.
    std::memmove(field, text.data(), text.size());
    std::memset(field + text.size(), 0, row.count - text.size());
    return true;
}

bool WriteGameObject(uint8_t* field, const PropertyRow& row, const PropertyValue& value) {
    if (value.kind != OXEL_VALUE_TEXT || row.resolver == 0) return false;
    const uintptr_t holder = row.resolver + static_cast<uintptr_t>(HostModule::Delta());
    if (holder == 0 || !Memory::IsCommitted(reinterpret_cast<const void*>(holder), 4)) return false;
    const uint32_t routine = ReadWord(reinterpret_cast<const uint8_t*>(holder));
    size_t length = 0;
    // The routine is whatever the game keeps there: called only where there is code.
    if (routine == 0 || !Memory::IsCommitted(reinterpret_cast<const void*>(uintptr_t{routine}), 1) ||
        !Memory::IsCommittedText(value.text, PropertyRow::kLookupNameBytes, length)) {
        return false;
    }
    const uint32_t object = reinterpret_cast<GameLookup>(static_cast<uintptr_t>(routine))(value.text);
    if (object == 0) return false;
    WriteWord(field, object);
    return true;
}

}  // namespace

const PropertyRow* PropertyRow::Find(const PropertyRow* rows, size_t count, const char* key) {
    if (rows == nullptr || key == nullptr) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].key != nullptr && std::strcmp(rows[i].key, key) == 0) return &rows[i];
    }
    return nullptr;
}

int PropertyRow::Read(const void* record, const PropertyRow* row, PropertyValue* out) {
    if (record == nullptr || row == nullptr || out == nullptr) return 0;
    const uint8_t* field = static_cast<const uint8_t*>(record) + row->offset;
    PropertyValue value{};
    switch (row->type) {
        case kInt32:
        case kGameObject:
            value.kind = OXEL_VALUE_INT;
            value.intValue = static_cast<int32_t>(ReadWord(field));
            break;
        case kByte:
            value.kind = OXEL_VALUE_INT;
            value.intValue = *field;
            break;
        case kFloat:
        case kFloats:
            value.kind = OXEL_VALUE_FLOATS;
            value.count = row->type == kFloat ? 1 : static_cast<uint32_t>(FloatCount(*row));
            std::memcpy(value.floats, field, value.count * sizeof(float));
            break;
        case kText:
            if (!IsRecordText(field)) return 0;
            value.kind = OXEL_VALUE_TEXT;
            value.text = reinterpret_cast<const char*>(field);
            break;
        case kBits:
            value.kind = OXEL_VALUE_BOOL;
            value.intValue = (ReadWord(field) & row->mask) != 0 ? 1 : 0;
            break;
        default:  // no table holds such a row: a value of kind 0
            break;
    }
    *out = value;
    return 1;
}

int PropertyRow::Write(void* record, const PropertyRow* row, const PropertyValue* value) {
    if (record == nullptr || row == nullptr || value == nullptr || !row->writable) return 0;
    uint8_t* field = static_cast<uint8_t*>(record) + row->offset;
    const PropertyValue& in = *value;
    switch (row->type) {
        case kInt32:
            if (!IsWhole(in)) return 0;
            WriteWord(field, static_cast<uint32_t>(in.intValue));
            return 1;
        case kByte:
            if (!IsWhole(in)) return 0;
            *field = static_cast<uint8_t>(in.intValue & 0xFF);
            return 1;
        case kFloat:
            if (in.kind != OXEL_VALUE_FLOATS || in.count < 1) return 0;
            std::memcpy(field, in.floats, sizeof(float));
            return 1;
        case kFloats:
            if (in.kind != OXEL_VALUE_FLOATS || in.count < row->count) return 0;
            std::memcpy(field, in.floats, FloatCount(*row) * sizeof(float));
            return 1;
        case kText:
            return WriteText(field, *row, in) ? 1 : 0;
        case kBits: {
            if (!IsWhole(in)) return 0;
            const uint32_t word = ReadWord(field);
            WriteWord(field, in.intValue != 0 ? word | row->mask : word & ~row->mask);
            return 1;
        }
        case kGameObject:
            return WriteGameObject(field, *row, in) ? 1 : 0;
        default:
            return 0;
    }
}

size_t PropertyRow::Extent(const PropertyRow& row) {
    switch (row.type) {
        case kByte:
            return 1;
        case kFloats:
            return FloatCount(row) * sizeof(float);
        case kText:
            return row.count;
        default:
            return sizeof(uint32_t);
    }
}

namespace PropertyTable {

namespace {

// The row of a key from a mod, and its field committed in the record; null otherwise.
const PropertyRow* FieldOf(const void* record, const PropertyRow* rows, size_t count,
                           const char* key) {
    size_t length = 0;
    if (record == nullptr || !Memory::IsCommittedText(key, kKeyBytes, length)) return nullptr;
    const PropertyRow* row = PropertyRow::Find(rows, count, key);
    if (row == nullptr) return nullptr;
    const uint8_t* field = static_cast<const uint8_t*>(record) + row->offset;
    return Memory::IsCommitted(field, PropertyRow::Extent(*row)) ? row : nullptr;
}

}  // namespace

int Get(const void* record, const PropertyRow* rows, size_t count, const char* key,
        PropertyValue* out) {
    // The mod's record is filled in place: it must be memory that can be written as it is.
    if (!RangeCommitted(out, sizeof *out, Access::kWritableMask)) return 0;
    const PropertyRow* row = FieldOf(record, rows, count, key);
    return row != nullptr ? PropertyRow::Read(record, row, out) : 0;
}

int Set(void* record, const PropertyRow* rows, size_t count, const char* key,
        const PropertyValue* value) {
    if (!Memory::IsCommitted(value, sizeof *value)) return 0;
    const PropertyRow* row = FieldOf(record, rows, count, key);
    return row != nullptr ? PropertyRow::Write(record, row, value) : 0;
}

}  // namespace PropertyTable
