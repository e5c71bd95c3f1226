// How the game compares the names of its files: slashes either way, A to Z in any case.
#pragma once

#include <string>

namespace Standin {

inline std::string CanonicalName(std::string name) {
    for (char& c : name) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

}  // namespace Standin
