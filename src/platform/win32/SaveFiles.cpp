// The game's save slots on Windows: the ANSI calls the game's own file routines resolve
// through, so a relative name means the same file to both. Never OPEN_ALWAYS or CREATE_*:
// a slot the game did not write is never made here.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

FileHandle OpenSaveFile(const char* path, SaveAccess access) {
    if (path == nullptr) return nullptr;
    const DWORD rights =
        access == SaveAccess::Update ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    HANDLE file = CreateFileA(path, rights, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

bool TruncateFile(FileHandle file, uint64_t size) {
    if (file == nullptr) return false;
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(file) != 0;
}

bool CloseSaveFile(FileHandle file) { return file != nullptr && CloseHandle(file) != 0; }

bool RemoveSaveFile(const char* path) { return path != nullptr && DeleteFileA(path) != 0; }

}  // namespace Platform
