// Texts as the bonuses read them from mods and from game records: a mod's text only as far as
// it is committed, a game field only within its capacity.
#pragma once

#include <cstddef>
#include <string>

namespace BonusText {

// The mod's text, or "" for null, uncommitted or over 255 bytes.
std::string FromMod(const char* text);
// Writes text into a field of capacity bytes, cut to capacity - 1, zero-filled after it.
void Copy(char* field, size_t capacity, const std::string& text);
// Whether the field (within capacity, zero-ended there) equals text, byte for byte.
bool Equals(const char* field, size_t capacity, const char* text);
// The field when it is a printable text of 2..63 characters ending within its 64 bytes, or "".
const char* Printable(const char* field);

}  // namespace BonusText
