// Reading and writing the lines of enabled.cfg. A malformed line is dropped on its own and
// never costs the lines around it.
#include "modhost/ModSwitchesText.h"

#include "core/text/Text.h"

namespace ModSwitches {

namespace {

constexpr const char* kBlanks = " \t\r";
constexpr const char* kSeparators = " \t";
constexpr const char* kLineEnd = "\r\n";

void ParseLine(const std::string& raw, Map& switches) {
    const std::string line = TrimBlanks(raw);
    if (line.empty() || line[0] == '#') return;
    const size_t split = line.find_first_of(kSeparators);
    if (split == std::string::npos) return;
    const std::string key = TrimBlanks(line.substr(0, split));
    const std::string value = TrimBlanks(line.substr(split + 1));
    if (key.empty()) return;
    if (value == "1") {
        switches[key] = true;
    } else if (value == "0") {
        switches[key] = false;
    }
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

Map Parse(const std::string& file) {
    // A mark an editor put first would otherwise become part of the first id.
    const std::string text = Text::WithoutByteOrderMark(file);
    Map switches;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ParseLine(text.substr(start, end - start), switches);
        start = end + 1;
    }
    return switches;
}

std::string Format(const Map& switches) {
    std::string text;
    text += "# Which mods are switched on. A mod that is not named here is on.";
    text += kLineEnd;
    text += "# Written by Vestrel; safe to edit by hand while the game is not running.";
    text += kLineEnd;
    for (const auto& entry : switches) {
        text += entry.first;
        text += entry.second ? " 1" : " 0";
        text += kLineEnd;
    }
    return text;
}

}  // namespace ModSwitches
