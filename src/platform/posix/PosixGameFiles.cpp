// The game's own text files on the POSIX side, named as the game names them: relative to the
// working directory, with either separator, or under drive Z:.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixState.h"

namespace {

std::string Native(const char* path) {
    return PosixState::NativePath(
        Platform::Utf16FromUtf8(path, std::char_traits<char>::length(path)));
}

}  // namespace

namespace Platform {

bool GameFileExists(const char* path) {
    struct stat info{};
    return path != nullptr && path[0] != '\0' && stat(Native(path).c_str(), &info) == 0;
}

bool CreateNewGameFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    const int file = open(Native(path).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (file < 0) return false;
    close(file);
    return true;
}

void MakeGameFolders(const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    const std::string native = Native(path);
    for (size_t at = 1; at <= native.size(); ++at) {
        if (at < native.size() && native[at] != '/') continue;
        mkdir(native.substr(0, at).c_str(), 0755);
    }
}

bool MoveGameFileOver(const char* from, const char* to) {
    return from != nullptr && to != nullptr &&
           std::rename(Native(from).c_str(), Native(to).c_str()) == 0;
}

}  // namespace Platform
