// Folders, links and error texts on Windows: GetFileAttributesW, CreateDirectoryW,
// FindFirstFileW/FindNextFileW, DeleteFileW, RemoveDirectoryW and FormatMessageW.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

PathKind QueryPath(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(Win32::Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

namespace {

// Symbolic links and junctions are name surrogates; other reparse points (cloud placeholders,
// deduplicated files) are the files they stand for.
constexpr DWORD kNameSurrogateBit = 0x20000000;

bool IsLinkEntry(const WIN32_FIND_DATAW& found) {
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (found.dwReserved0 & kNameSurrogateBit) != 0;
}

}  // namespace

bool IsLink(const std::u16string& path) {
    // FindFirstFileW reports the entry itself, with its reparse tag, and follows nothing.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Win32::Wide(path), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return IsLinkEntry(found);
}

bool CreateFolder(const std::u16string& path, uint32_t& error) {
    error = 0;
    if (CreateDirectoryW(Win32::Wide(path), nullptr)) return true;
    error = GetLastError();
    return false;
}

bool ListFolder(const std::u16string& path, std::vector<FolderEntry>& entries, uint32_t& error) {
    entries.clear();
    error = 0;
    const std::u16string pattern = path + u"\\*";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Win32::Wide(pattern), &found);
    if (search == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        // Nothing at all matched: an empty folder (only roots lack "." and "..").
        return error == ERROR_FILE_NOT_FOUND;
    }
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        if (name == u"." || name == u"..") continue;
        const DWORD attributes = found.dwFileAttributes;
        const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool isDevice = (attributes & FILE_ATTRIBUTE_DEVICE) != 0;
        entries.push_back({name, isFolder, !isFolder && !isDevice, IsLinkEntry(found)});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    error = 0;
    return true;
}

bool RemoveFile(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(Win32::Wide(path));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesW(Win32::Wide(path), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    return DeleteFileW(Win32::Wide(path)) != 0;
}

bool RemoveFolder(const std::u16string& path) {
    return RemoveDirectoryW(Win32::Wide(path)) != 0;
}

bool RemoveLink(const std::u16string& path) {
    // Both calls remove a link itself, never what it leads to; no attribute is changed first,
    // since that could reach through the link.
    if (!IsLink(path)) return false;
    const DWORD attributes = GetFileAttributesW(Win32::Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return RemoveDirectoryW(Win32::Wide(path)) != 0;
    }
    return DeleteFileW(Win32::Wide(path)) != 0;
}

std::string ErrorMessage(uint32_t code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "error " + std::to_string(code);
    std::string message = Utf8FromUtf16(reinterpret_cast<const char16_t*>(text), length);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

}  // namespace Platform
