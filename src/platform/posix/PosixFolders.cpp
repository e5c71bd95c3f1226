// Folders on the POSIX side, answering as the Windows calls do: what a path names, making a
// folder, listing one (a symbolic link is reported as a link and with its target's type, as
// Windows reports a link to a folder as a folder), removing files, empty folders and links.
// Injected refusals come from PosixControl.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/PosixState.h"

namespace {

using Guard = std::lock_guard<std::mutex>;

bool Refused(const std::string& native) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.refusedFolders.count(native) != 0;
}

}  // namespace

namespace Platform {

PathKind QueryPath(const std::u16string& path) {
    struct stat64 info {};
    if (path.empty() || stat64(PosixState::NativePath(path).c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

bool IsLink(const std::u16string& path) {
    struct stat64 info {};
    return !path.empty() && lstat64(PosixState::NativePath(path).c_str(), &info) == 0 &&
           S_ISLNK(info.st_mode);
}

bool CreateFolder(const std::u16string& path, uint32_t& error) {
    error = 0;
    const std::string native = PosixState::NativePath(path);
    if (Refused(native)) {
        error = PosixState::kErrorAccessDenied;
        return false;
    }
    if (mkdir(native.c_str(), 0777) == 0) return true;
    error = PosixState::WindowsError(errno, native);
    return false;
}

bool ListFolder(const std::u16string& path, std::vector<FolderEntry>& entries, uint32_t& error) {
    entries.clear();
    error = 0;
    const std::string native = PosixState::NativePath(path);
    if (Refused(native)) {
        error = PosixState::kErrorAccessDenied;
        return false;
    }
    DIR* folder = opendir(native.c_str());
    if (folder == nullptr) {
        error = errno == ENOTDIR ? PosixState::kErrorDirectory
                                 : PosixState::WindowsError(errno, native + "/*");
        return false;
    }
    while (const dirent64* entry = readdir64(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        bool isLink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            const std::string path = native + "/" + name;
            struct stat64 info {};
            if (entry->d_type == DT_UNKNOWN && lstat64(path.c_str(), &info) == 0) {
                isLink = S_ISLNK(info.st_mode);
            }
            if (stat64(path.c_str(), &info) == 0) {
                isFolder = S_ISDIR(info.st_mode);
                isFile = S_ISREG(info.st_mode);
            }
        }
        entries.push_back({Utf16FromUtf8(name.data(), name.size()), isFolder, isFile, isLink});
    }
    closedir(folder);
    return true;
}

bool RemoveFile(const std::u16string& path) {
    return unlink(PosixState::NativePath(path).c_str()) == 0;
}

bool RemoveFolder(const std::u16string& path) {
    return rmdir(PosixState::NativePath(path).c_str()) == 0;
}

bool RemoveLink(const std::u16string& path) {
    // unlink never follows a link; anything but a link is left for RemoveFile and
    // RemoveFolder.
    const std::string native = PosixState::NativePath(path);
    struct stat64 info {};
    return lstat64(native.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
           unlink(native.c_str()) == 0;
}

}  // namespace Platform
