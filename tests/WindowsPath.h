// A test's POSIX path in the form the loader names it on the test build: drive Z: and
// backslashes, as the POSIX platform layer hands paths to the loader and takes them back.
#pragma once

#include <string>

#include "core/Text.h"

inline std::string WindowsPath(const std::string& posixPath) {
    std::string path = "Z:" + posixPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

inline std::u16string WideWindowsPath(const std::string& posixPath) {
    return Text::WideFromUtf8(WindowsPath(posixPath));
}
