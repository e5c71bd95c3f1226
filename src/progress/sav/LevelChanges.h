// Level changes: small named values a mod remembers per level, one list for every mod, kept
// in each save as the text section "vestrel.levelchanges" (one "mod\tlevel\tname\tvalue\n"
// line each) and replaced by each read of a slot. Free of the game and the OS.
// The invariant: no text in the list holds a tab or a line feed, so every line reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LevelChange {
    std::string modId;
    std::string level;
    std::string name;
    int32_t value;
};

namespace LevelChanges {

// The list in insertion order.
const std::vector<LevelChange>& List();

// Whether a text can stand in a line (no tab, no line feed).
bool FitsALine(const std::string& text);

// Sets the value of (mod, level, name), adding the change at the end when it is new.
void Remember(const std::string& modId, const std::string& level, const std::string& name,
              int32_t value);
// The change of (mod, level, name), or null.
const LevelChange* Find(const std::string& modId, const std::string& level,
                        const std::string& name);
// Removes it, keeping the order of the rest; false when there was none.
bool Drop(const std::string& modId, const std::string& level, const std::string& name);
// The mod's changes: how many, and the one at that index among them (null when none).
int32_t CountOf(const std::string& modId);
const LevelChange* NthOf(const std::string& modId, int32_t index);

// The section's text: every change's line, whole, in list order.
std::string Text();
// The longest section text a save holds: a megabyte, as a mod's own data is written. Lines of
// a few bytes each would otherwise grow the list many times the size of the file.
constexpr size_t kMaxText = 1048576;

// Replaces the list with the changes the text holds: lines split at line feeds (the last one
// without a feed counts), empty lines and lines with fewer than three tabs skipped, the value
// read as a decimal after the third tab. False, the list left as it was, for a text longer
// than kMaxText or one that runs out of memory.
bool Parse(const char* text, size_t length);
// Empties the list.
void Clear();

}  // namespace LevelChanges
