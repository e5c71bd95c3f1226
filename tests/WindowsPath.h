// A test's POSIX path in the form the loader names it on the test build: drive Z: and
// backslashes, as the POSIX platform layer hands paths to the loader and takes them back.
#pragma once

#include <string>

#include "core/text/Text.h"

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

// The other way: a path the loader names (Z:\...) as this program opens it.
inline std::string PosixPath(const std::string& windowsPath) {
    std::string path = windowsPath.rfind("Z:", 0) == 0 ? windowsPath.substr(2) : windowsPath;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}
