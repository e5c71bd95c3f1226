// The name-and-cell text: the last two '_'-separated parts are the cell when both are numbers.
#include "world/monsters/CellName.h"

#include <cstring>

namespace {

// The decimal number of text[begin, end): false unless it is one or more digits. Large
// numbers saturate: no cell of a room comes near.
bool Number(const char* text, size_t begin, size_t end, int32_t& value) {
    if (begin >= end) return false;
    int64_t sum = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (sum < 1000000000) sum = sum * 10 + (text[i] - '0');
    }
    value = static_cast<int32_t>(sum > 0x7FFFFFFF ? 0x7FFFFFFF : sum);
    return true;
}

}  // namespace

namespace Monsters {

bool ParseCellName(const char* text, char (&name)[kCellNameSpan], int32_t& cx, int32_t& cy) {
    if (text == nullptr || text[0] == '\0') return false;
    char copy[kCellNameSpan];
    size_t length = 0;
    while (length < kCellNameSpan - 1 && text[length] != '\0') {
        copy[length] = text[length];
        ++length;
    }
    copy[length] = '\0';
    cx = -1;
    cy = -1;
    std::memcpy(name, copy, length + 1);
    const char* last = std::strrchr(copy, '_');
    if (last == nullptr) return true;
    const auto lastAt = static_cast<size_t>(last - copy);
    size_t earlierAt = lastAt;
    while (earlierAt > 0 && copy[earlierAt - 1] != '_') --earlierAt;
    if (earlierAt == 0) return true;  // no '_' before the last one
    --earlierAt;
    int32_t x = 0, y = 0;
    if (!Number(copy, lastAt + 1, length, y) || !Number(copy, earlierAt + 1, lastAt, x)) {
        return true;
    }
    name[earlierAt] = '\0';
    cx = x;
    cy = y;
    return true;
}

}  // namespace Monsters
