// Reading back what the loader logged, from torve.log's bytes or from the debugger output:
// lines without the byte-order mark, the "[hh:mm:ss.mmm] " stamps and the CR LF ends, so a
// test compares "[INFO ] text" (or the separator's dashes) and never the clock.
#pragma once

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "platform/posix/PosixControl.h"

namespace LogLines {

// One line without its time stamp and its CR LF; a separator has neither.
inline std::string Unstamped(std::string line) {
    static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\.\d\d\d\] )");
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
        line.resize(line.size() - 2);
    }
    return std::regex_replace(line, stamp, "");
}

// A log file's bytes, split at CR LF after the byte-order mark.
inline std::vector<std::string> FromFile(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(Unstamped(bytes.substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

// What went to the debugger since the platform was last reset: each write is one line.
inline std::vector<std::string> FromDebugger() {
    std::vector<std::string> lines;
    for (const std::string& line : PosixControl::DebugOutput()) lines.push_back(Unstamped(line));
    return lines;
}

// How many of the lines are line, whole (its level tag included).
inline size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Whether line stands among the lines, whole.
inline bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines that hold text anywhere, in order.
inline std::vector<std::string> Holding(const std::vector<std::string>& lines,
                                        const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

// An address as the log prints it ("%p").
inline std::string Pointer(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

}  // namespace LogLines
