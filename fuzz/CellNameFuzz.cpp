// Fuzz target of the name-and-cell text. Whatever the bytes, the name stays within its 64
// bytes and ends there, a cell is both numbers or neither, and the name of a text naming a
// cell, with the cell written after it, names the same cell again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "world/monsters/CellName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    char name[Monsters::kCellNameSpan];
    int32_t cx = 0, cy = 0;
    if (!Monsters::ParseCellName(text.c_str(), name, cx, cy)) {
        if (!text.empty() && text[0] != '\0') std::abort();
        return 0;
    }
    if (std::memchr(name, '\0', sizeof name) == nullptr) std::abort();
    if ((cx < 0) != (cy < 0)) std::abort();
    if (cx < 0) {
        // No cell: the name is the text as far as it was copied.
        if (std::strncmp(name, text.c_str(), Monsters::kCellNameSpan - 1) != 0) std::abort();
        return 0;
    }
    const std::string again = std::string(name) + "_" + std::to_string(cx) + "_" + std::to_string(cy);
    if (again.size() >= Monsters::kCellNameSpan) return 0;
    char name2[Monsters::kCellNameSpan];
    int32_t cx2 = 0, cy2 = 0;
    if (!Monsters::ParseCellName(again.c_str(), name2, cx2, cy2)) std::abort();
    if (std::strcmp(name, name2) != 0 || cx != cx2 || cy != cy2) std::abort();
    return 0;
}
