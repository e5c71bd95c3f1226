// The value is read with strtod on a copy cut at the line's end, as atof would read the rest
// of the line: leading blanks skipped, the longest number taken, nothing at all read as 0.
#include "TimeScaleGuard.h"

#include <cstdlib>

namespace TimeScaleGuard {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithName(std::string_view line) {
    if (line.size() < kName.size()) return false;
    for (size_t i = 0; i < kName.size(); ++i) {
        if (Lower(line[i]) != kName[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view Guard(std::string_view line) {
    if (!StartsWithName(line)) return line;
    std::string_view rest = line.substr(kName.size());
    // com_time_scale_max or com_time_scaler is some other name, not this variable.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.empty()) return line;
    const std::string value(rest);
    return std::strtod(value.c_str(), nullptr) == 0.0 ? kSafeLine : line;
}

}  // namespace TimeScaleGuard
