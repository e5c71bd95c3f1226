// What the crash tests share: the texts the report writes for the test program's own
// routines, and the log read back as reports.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "standin/game/CrashRoutines.h"

namespace CrashTest {

constexpr char kSeparator[] = "------------------------------------------------------------";

// Eight hexadecimal digits, in a pattern.
constexpr char kWord[] = "[0-9A-F]{8}";

inline std::string Hex8(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

inline uint32_t AddressOf(const void* routine, uint32_t offset = 0) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine)) + offset;
}

// "<program>+0x<offset>" as the report names a place in this program.
inline std::string ModulePlace(uint32_t address) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(uintptr_t{address}), &info) == 0) return "?";
    std::string name = info.dli_fname;
    name = name.substr(name.rfind('/') + 1);
    return name + "+0x" + Hex8(address - static_cast<uint32_t>(
                                                reinterpret_cast<uintptr_t>(info.dli_fbase)));
}

// Each report of the log: its lines from the heading to the line before its closing
// separator.
inline std::vector<std::vector<std::string>> Reports(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> reports;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != kSeparator || lines[i + 1].rfind("[ERROR] A ", 0) != 0) continue;
        std::vector<std::string> report;
        for (size_t j = i + 1; j < lines.size() && lines[j] != kSeparator; ++j) {
            report.push_back(lines[j]);
        }
        reports.push_back(report);
    }
    return reports;
}

inline bool Names(const std::vector<std::string>& report, const std::string& routine) {
    for (const std::string& line : report) {
        if (line.rfind("[ERROR]     called from 0x", 0) == 0 &&
            line.find(" in " + routine + "+0x") != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace CrashTest
