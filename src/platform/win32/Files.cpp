// Modules and files on Windows: module file names, thread notifications, the log's
// write-only file, files replaced whole, whole-file reads and archives read in place. Files
// are read with read, write and delete sharing; archives and the log share only others'
// reads, and a replacement file is not shared at all.
// A null file handle is "no file": every call on it does nothing.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

#include <utility>

namespace Platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileHandle FromWin32(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

uint32_t ModuleFileName(ModuleHandle module, char16_t* buffer, uint32_t capacity) {
    // A truncated name comes back as capacity, which is what the caller retries on.
    return GetModuleFileNameW(static_cast<HMODULE>(module), Win32::Wide(buffer), capacity);
}

void DisableThreadNotifications(ModuleHandle module) {
    DisableThreadLibraryCalls(static_cast<HMODULE>(module));
}

FileHandle CreateLogFile(const std::u16string& path) {
    // The sharing check comes before CREATE_ALWAYS truncates, so a log another copy holds
    // is refused whole.
    return FromWin32(CreateFileW(Win32::Wide(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle CreateReplacementFile(const std::u16string& path, uint32_t& error) {
    error = 0;
    HANDLE file = CreateFileW(Win32::Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return nullptr;
    }
    return file;
}

bool MoveFileOver(const std::u16string& from, const std::u16string& to) {
    return MoveFileExW(Win32::Wide(from), Win32::Wide(to),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void WriteFile(FileHandle file, const void* data, uint32_t size) {
    if (file == nullptr) return;
    DWORD written = 0;
    ::WriteFile(file, data, size, &written, nullptr);
}

bool FlushFile(FileHandle file) {
    return file != nullptr && FlushFileBuffers(file) != 0;
}

void CloseFile(FileHandle file) {
    if (file != nullptr) CloseHandle(file);
}

bool ReadWholeFile(const std::u16string& path, std::string& contents) {
    contents.clear();
    HANDLE file = CreateFileW(Win32::Wide(path), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;

    // A 32-bit process cannot hold a file of more than max_size() bytes: that is a failure.
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != 0 && size.QuadPart >= 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= contents.max_size();
    if (ok) {
        std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
        size_t filled = 0;
        while (filled < bytes.size()) {
            DWORD read = 0;
            if (!::ReadFile(file, &bytes[filled], static_cast<DWORD>(bytes.size() - filled),
                            &read, nullptr)) {
                ok = false;
                break;
            }
            // The file shrank since its size was taken: keep what is there.
            if (read == 0) break;
            filled += read;
        }
        if (ok) {
            bytes.resize(filled);
            contents = std::move(bytes);
        }
    }
    CloseHandle(file);
    return ok;
}

FileHandle OpenFileForReading(const std::u16string& path, uint32_t& error) {
    error = 0;
    HANDLE file = CreateFileW(Win32::Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return nullptr;
    }
    return file;
}

bool FileSize(FileHandle file, uint64_t& size) {
    size = 0;
    LARGE_INTEGER value{};
    if (file == nullptr || GetFileSizeEx(file, &value) == 0 || value.QuadPart < 0) return false;
    size = static_cast<uint64_t>(value.QuadPart);
    return true;
}

bool SeekFile(FileHandle file, uint64_t offset) {
    if (file == nullptr) return false;
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != 0;
}

bool ReadFile(FileHandle file, void* buffer, uint32_t size, uint32_t& read) {
    read = 0;
    if (file == nullptr) return false;
    DWORD got = 0;
    if (!::ReadFile(file, buffer, size, &got, nullptr)) return false;
    read = got;
    return true;
}

}  // namespace Platform
