// Key tables: the fixed rows through which an interface reads and writes named fields of one
// kind of game record, with one GetProperty and SetProperty in place of an operation per field.
// Each capability owns its tables; this is the row format and the one read and write of every
// row type. Row and record are trusted (the record committed for the field, save a text's 64
// bytes); a value, key or text from a mod is not.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/OxelHost.h"

struct PropertyRow {
    // How the field lies in the record, and the value it is read as.
    enum Type : uint32_t {
        kInt32 = 0,       // int
        kByte = 1,        // int, 0 to 255
        kFloat = 2,       // floats, count 1
        kFloats = 3,      // count consecutive floats (1 to 4), read as floats
        kText = 4,        // text stored in the record, count its capacity in bytes
        kBits = 5,        // the mask's bits of a 32-bit word, read as a bool
        kGameObject = 6,  // a game object's pointer, read as int, written by name through the
                          // lookup routine held at the resolver's game address
    };

    const char* key;  // compared byte for byte
    uint32_t offset;  // of the field inside the record
    uint32_t type;
    uint32_t count;
    uint32_t mask;
    uint32_t resolver;  // at the preferred base
    bool writable;

    // The bytes a type-4 read looks at, and the longest text a field of them can hold.
    static constexpr size_t kTextReadBytes = 64;
    // The longest name handed to a game lookup routine, its zero included: the game's names
    // live in 256-byte buffers.
    static constexpr size_t kLookupNameBytes = 256;

    // The row with exactly this key, in table order; null for null rows or key.
    static const PropertyRow* Find(const PropertyRow* rows, size_t count, const char* key);
    // 1 with the value built from zero; 0 for a null record or out value, or a type-4 field
    // that is not a printable text of 2 to 63 characters ending within its 64 bytes.
    static int Read(const void* record, const PropertyRow* row, PropertyValue* out);
    // 1 when the field was written; 0, nothing written, for a null record, a row that is not
    // writable, a value of the wrong kind or count, a text that is not committed as far as it
    // is read, or a name the game's lookup routine does not know. A text longer than the
    // field's capacity less one is cut to that.
    static int Write(void* record, const PropertyRow* row, const PropertyValue* value);
    // The bytes the row's field spans from its offset: what a caller finds committed before
    // Read or Write (a type-4 read tests its 64 bytes itself).
    static size_t Extent(const PropertyRow& row);
};

// The generic GetProperty and SetProperty of an interface over a record it has found: the
// row of the key, the record committed for the field, then Read or Write. 0 for a key or
// value the mod passed that is not committed (for Get, a value that is not writable memory),
// a key no row has, or a refusal of the row.
namespace PropertyTable {
int Get(const void* record, const PropertyRow* rows, size_t count, const char* key,
        PropertyValue* out);
int Set(void* record, const PropertyRow* rows, size_t count, const char* key,
        const PropertyValue* value);
}  // namespace PropertyTable
