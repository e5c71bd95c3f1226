// The game's own text files on Windows: the ANSI calls, as the game's C runtime resolves
// its names.
#include <string>

#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

bool GameFileExists(const char* path) {
    return path != nullptr && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool CreateNewGameFile(const char* path) {
    if (path == nullptr) return false;
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

void MakeGameFolders(const char* path) {
    if (path == nullptr) return;
    const std::string folder = path;
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '\\' && folder[at] != '/') continue;
        if (folder[at - 1] == ':') continue;  // "C:" is a drive, not a folder to make
        const std::string part = folder.substr(0, at);
        if (GetFileAttributesA(part.c_str()) == INVALID_FILE_ATTRIBUTES) {
            CreateDirectoryA(part.c_str(), nullptr);
        }
    }
}

bool MoveGameFileOver(const char* from, const char* to) {
    return from != nullptr && to != nullptr &&
           MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace Platform
