// Bounded texts of mods and game records.
#include "world/bonuses/BonusText.h"

#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/mods/PropertyRow.h"
#include "world/access/PlacementRules.h"

namespace BonusText {

std::string FromMod(const char* text) {
    size_t length = 0;
    // Unreadable or overlong text becomes empty, so callers need only one test.
    if (!Memory::IsCommittedText(text, PropertyRow::kLookupNameBytes, length)) return "";
    return std::string(text, length);
}

void Copy(char* field, size_t capacity, const std::string& text) {
    if (capacity == 0) return;
    // One byte is kept for the terminator: a 64-byte field takes at most 63 characters, and longer
    // text is cut. Clearing the whole field first leaves no old bytes behind.
    const size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memset(field, 0, capacity);
    std::memcpy(field, text.data(), length);
}

bool Equals(const char* field, size_t capacity, const char* text) {
    if (text == nullptr) return false;
    const void* end = std::memchr(field, 0, capacity);
    if (end == nullptr) return false;
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - field);
    // Comparing the terminator too keeps "bonus" from matching "bonus_x". A field without one
    // equals nothing.
    return std::strncmp(field, text, length + 1) == 0;
}

const char* Printable(const char* field) {
    return field != nullptr && Memory::IsCommitted(field, PlacementRules::kNameSpan) &&
                   PlacementRules::IsName(field)
               ? field
               : "";
}

}  // namespace BonusText
