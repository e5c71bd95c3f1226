// The cache's files on Windows: the live marker and the transient copies of mod libraries,
// with exactly the sharing and flags that make the system delete them once their handle is
// closed or the process ends.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

namespace {

FileHandle FromWin32(HANDLE handle, uint32_t& error) {
    if (handle != INVALID_HANDLE_VALUE) return handle;
    error = GetLastError();
    return nullptr;
}

}  // namespace

FileHandle CreateLiveMarkerFile(const std::u16string& path) {
    HANDLE file = CreateFileW(Win32::Wide(path), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN,
                              nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

bool MarkerHolderGone(uint32_t) { return false; }

FileHandle CreateTransientFile(const std::u16string& path, uint32_t& error) {
    error = 0;
    return FromWin32(CreateFileW(Win32::Wide(path), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN, nullptr),
                     error);
}

bool WriteFileOnce(FileHandle file, const void* data, uint32_t size, uint32_t& written) {
    written = 0;
    if (file == nullptr) return false;
    DWORD count = 0;
    const bool ok = ::WriteFile(file, data, size, &count, nullptr) != 0;
    written = count;
    return ok;
}

FileHandle HoldTransientFile(const std::u16string& path, uint32_t& error) {
    error = 0;
    return FromWin32(CreateFileW(Win32::Wide(path), GENERIC_READ | DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING,
                                 FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY, nullptr),
                     error);
}

}  // namespace Platform
