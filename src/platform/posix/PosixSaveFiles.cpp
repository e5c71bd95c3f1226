// The game's save slots on the POSIX side. A relative path is opened as it is, against the
// working directory, as the game opens it. A file opened to update is recorded with the cache
// files, so the write and flush failures a test injects on its path (FailCacheCall) reach it;
// one opened to read takes the read failures (FailReadCall).
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixState.h"

namespace {

using Guard = std::lock_guard<std::mutex>;

std::string Native(const char* path) {
    return PosixState::NativePath(Platform::Utf16FromUtf8(path, std::char_traits<char>::length(path)));
}

}  // namespace

namespace Platform {

FileHandle OpenSaveFile(const char* path, SaveAccess access) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    const std::string native = Native(path);
    const int flags = access == SaveAccess::Update ? O_RDWR : O_RDONLY;
    const int fd = open(native.c_str(), flags | O_CLOEXEC | O_LARGEFILE);
    if (fd < 0) return nullptr;
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    if (access == SaveAccess::Update) {
        s.cacheFiles[fd] = native;
        s.deleteOnClose.erase(fd);
    } else {
        s.readPaths[fd] = native;
    }
    return PosixState::HandleFromFd(fd);
}

bool TruncateFile(FileHandle file, uint64_t size) {
    if (file == nullptr || size > static_cast<uint64_t>(INT64_MAX)) return false;
    const int fd = PosixState::FdFromHandle(file);
    return ftruncate64(fd, static_cast<off64_t>(size)) == 0 &&
           lseek64(fd, static_cast<off64_t>(size), SEEK_SET) >= 0;
}

bool CloseSaveFile(FileHandle file) {
    if (file == nullptr) return false;
    const int fd = PosixState::FdFromHandle(file);
    {
        auto& s = PosixState::Get();
        Guard guard(s.mutex);
        s.readPaths.erase(fd);
    }
    PosixState::CloseCacheFile(fd);
    return close(fd) == 0;
}

bool RemoveSaveFile(const char* path) {
    return path != nullptr && path[0] != '\0' && unlink(Native(path).c_str()) == 0;
}

}  // namespace Platform
