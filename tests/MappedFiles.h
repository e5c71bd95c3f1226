// Which files this process maps, read from /proc/self/maps: how a test sees that a library
// was freed.
#pragma once

#include <fstream>
#include <string>

// Whether the process still maps a file of this name.
inline bool MapsFileNamed(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/" + name) != std::string::npos) return true;
    }
    return false;
}
