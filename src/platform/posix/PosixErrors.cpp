// Windows error codes and their system texts on the POSIX side: errno turned into the code
// the Windows call would give, and that code's message as FormatMessageW words it, so the
// log of a test reads like the log of the real DLL.
#include <errno.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixState.h"

namespace {

bool FolderExists(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;
    struct stat64 info {};
    return stat64(slash == 0 ? "/" : path.substr(0, slash).c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

struct Message {
    uint32_t code;
    const char* text;
};

constexpr Message kMessages[] = {
    {PosixState::kErrorFileNotFound, "The system cannot find the file specified."},
    {PosixState::kErrorPathNotFound, "The system cannot find the path specified."},
    {PosixState::kErrorTooManyOpenFiles, "The system cannot open the file."},
    {PosixState::kErrorAccessDenied, "Access is denied."},
    {PosixState::kErrorGenFailure, "A device attached to the system is not functioning."},
    {PosixState::kErrorDiskFull, "There is not enough space on the disk."},
    {PosixState::kErrorModNotFound, "The specified module could not be found."},
    {PosixState::kErrorProcNotFound, "The specified procedure could not be found."},
    {PosixState::kErrorDirNotEmpty, "The directory is not empty."},
    {PosixState::kErrorAlreadyExists, "Cannot create a file when that file already exists."},
    {PosixState::kErrorBadExeFormat, "%1 is not a valid Win32 application."},
    {PosixState::kErrorFilenameTooLong, "The filename or extension is too long."},
    {PosixState::kErrorDirectory, "The directory name is invalid."},
};

}  // namespace

// Windows tells a missing file from a missing folder on the way to it.
uint32_t PosixState::WindowsError(int error, const std::string& path) {
    switch (error) {
        case ENOENT: return FolderExists(path) ? kErrorFileNotFound : kErrorPathNotFound;
        case ENOTDIR: return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: return kErrorAccessDenied;
        case EEXIST: return kErrorAlreadyExists;
        case ENOTEMPTY: return kErrorDirNotEmpty;
        case ENOSPC: return kErrorDiskFull;
        case EMFILE:
        case ENFILE: return kErrorTooManyOpenFiles;
        case ENAMETOOLONG: return kErrorFilenameTooLong;
        default: return kErrorGenFailure;
    }
}

namespace Platform {

std::string ErrorMessage(uint32_t code) {
    for (const Message& message : kMessages) {
        if (message.code == code) return message.text;
    }
    return "error " + std::to_string(code);
}

}  // namespace Platform
