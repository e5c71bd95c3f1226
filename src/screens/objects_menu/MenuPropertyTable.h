// The menu elements' key table: 125 rows, each naming a field of one or more element kinds
// at the game's layout, in the order a kind's keys are enumerated; and the one read, write
// and test of a key on an element. The element and its kind are trusted (the caller found it
// among the menus it collected); the key, values and texts from a mod are not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/OxelHost.h"

struct MenuPropertyRow {
    enum Type : uint8_t { kFloats = 0, kText = 1, kBool = 2, kInt = 3 };
    // A custom read fills out from zero; a custom write takes a value already checked
    // against the row's type. Both answer 1 when done.
    using Getter = int (*)(const uint8_t* element, uint32_t kind, PropertyValue* out);
    using Setter = int (*)(uint8_t* element, const PropertyValue* value);

    const char* key;
    uint32_t offset;        // from the element, or from an array record for array rows
    uint8_t type;
    uint8_t floatCount;     // kFloats
    uint16_t textCapacity;  // kText, the NUL included
    uint32_t kinds;         // bit n for element kind n
    bool writable;
    Getter getter;
    Setter setter;
    uint32_t arrayOffset;   // the element's pointer to the records
    uint32_t countOffset;   // the element's 32-bit record count
    uint32_t stride;        // 0 for a plain row

    bool IsArray() const { return stride != 0; }
};

namespace MenuProperties {

constexpr size_t kRowCount = 125;
// Kinds 0 (unknown) to 12 (static text).
constexpr uint32_t kKindCount = 13;
constexpr size_t kMaxNameLength = 63;

const MenuPropertyRow* Rows();

// The key split into its name and optional index: "name" (1 to 63 characters) or
// "name[index]" (a name of 1 to 62 characters, a decimal index read as strtol reads it,
// at least one digit and not negative, the bracket closing the key). False for anything else.
struct IndexedName {
    char name[kMaxNameLength + 1];
    bool hasIndex;
    long index;
};
bool ParseIndexedName(const char* key, IndexedName& out);

// The first row with that exact key whose mask has the kind; null when none.
const MenuPropertyRow* FindRow(const MenuPropertyRow* rows, size_t count, const char* name,
                               uint32_t kind);

// 1 when read into out (zeroed first); 0 for a key, out or value the table refuses.
int Get(uint8_t* element, uint32_t kind, const char* key, PropertyValue* out);
// 1 when written.
int Set(uint8_t* element, uint32_t kind, const char* key, const PropertyValue* value);
// 1 when the key applies: its row exists for the kind and, with an index, it is an array row
// whose records are there with the index below their count.
int Has(uint8_t* element, uint32_t kind, const char* key);

// The rows of a kind, and the key of the index-th of them ("" past the end).
int CountFor(uint32_t kind);
const char* NameAt(uint32_t kind, int index);

// The name "item", "logo", ... of a kind; "" for kind 0 or an unknown one.
const char* KindName(uint32_t kind);

// Two rows with the same key whose kind masks overlap: one kind would have the key twice.
struct Overlap {
    std::string key;
    uint32_t first;
    uint32_t second;
};
std::vector<Overlap> FindOverlaps(const MenuPropertyRow* rows, size_t count);

}  // namespace MenuProperties
