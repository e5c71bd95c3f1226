// The cache's files and the files replaced whole, on the POSIX side. Delete-on-close is
// emulated: the file is unlinked when CloseFile closes its descriptor, provided its path
// still names that very file (a newer file of the same name is not the one Windows would
// delete), so a killed process leaves its files behind. Sharing and the hidden and temporary
// attributes have no POSIX counterpart.
// Injected failures come from PosixControl.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixState.h"

namespace {

using Guard = std::lock_guard<std::mutex>;
using PosixControl::CacheCall;
using PosixState::FdFromHandle;
using PosixState::HandleFromFd;

// Whether this call is injected to fail on this path, and the error it then reports.
bool Injected(const std::string& native, CacheCall call, uint32_t& error) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    const auto found = s.failedCacheCalls.find({native, static_cast<int>(call)});
    if (found == s.failedCacheCalls.end()) return false;
    error = found->second;
    return true;
}

bool InjectedOnFile(int fd, CacheCall call) {
    std::string native;
    {
        auto& s = PosixState::Get();
        Guard guard(s.mutex);
        const auto found = s.cacheFiles.find(fd);
        if (found == s.cacheFiles.end()) return false;
        native = found->second;
    }
    uint32_t ignored = 0;
    return Injected(native, call, ignored);
}

// Opens the file and records it; error holds the Windows code on failure.
Platform::FileHandle Open(const std::u16string& path, CacheCall call, int flags,
                          bool deleteOnClose, uint32_t& error) {
    error = 0;
    const std::string native = PosixState::NativePath(path);
    if (Injected(native, call, error)) return nullptr;
    const int fd = open(native.c_str(), flags | O_CLOEXEC | O_LARGEFILE, 0644);
    if (fd < 0) {
        error = PosixState::WindowsError(errno, native);
        return nullptr;
    }
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.cacheFiles[fd] = native;
    if (deleteOnClose) {
        s.deleteOnClose[fd] = native;
    } else {
        s.deleteOnClose.erase(fd);
    }
    return HandleFromFd(fd);
}

}  // namespace

void PosixState::CloseCacheFile(int fd) {
    std::string doomed;
    {
        auto& s = Get();
        Guard guard(s.mutex);
        s.cacheFiles.erase(fd);
        const auto found = s.deleteOnClose.find(fd);
        if (found == s.deleteOnClose.end()) return;
        doomed = found->second;
        s.deleteOnClose.erase(found);
    }
    struct stat64 open {};
    struct stat64 named {};
    if (fstat64(fd, &open) == 0 && stat64(doomed.c_str(), &named) == 0 &&
        open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
        unlink(doomed.c_str());
    }
}

bool PosixState::FlushInjected(int fd) { return InjectedOnFile(fd, CacheCall::Flush); }

namespace Platform {

FileHandle CreateLiveMarkerFile(const std::u16string& path) {
    uint32_t ignored = 0;
    return Open(path, CacheCall::Create, O_WRONLY | O_CREAT | O_TRUNC, true, ignored);
}

// The emulated delete-on-close dies with a killed process, so the marker it held stays; the
// process id it names tells. An id no process can have counts as gone.
bool MarkerHolderGone(uint32_t processId) {
    if (processId == 0 || processId > static_cast<uint32_t>(INT32_MAX)) return true;
    return kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

FileHandle CreateTransientFile(const std::u16string& path, uint32_t& error) {
    return Open(path, CacheCall::Create, O_WRONLY | O_CREAT | O_TRUNC, false, error);
}

bool WriteFileOnce(FileHandle file, const void* data, uint32_t size, uint32_t& written) {
    written = 0;
    if (file == nullptr) return false;
    const int fd = FdFromHandle(file);
    if (InjectedOnFile(fd, CacheCall::Write)) return false;
    if (size > 0 && InjectedOnFile(fd, CacheCall::ShortWrite)) --size;
    ssize_t n = 0;
    do {
        n = write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    written = static_cast<uint32_t>(n);
    return true;
}

FileHandle HoldTransientFile(const std::u16string& path, uint32_t& error) {
    return Open(path, CacheCall::Hold, O_RDONLY, true, error);
}

FileHandle CreateReplacementFile(const std::u16string& path, uint32_t& error) {
    return Open(path, CacheCall::Create, O_WRONLY | O_CREAT | O_TRUNC, false, error);
}

bool MoveFileOver(const std::u16string& from, const std::u16string& to) {
    const std::string native = PosixState::NativePath(from);
    uint32_t ignored = 0;
    if (Injected(native, CacheCall::Replace, ignored)) return false;
    return rename(native.c_str(), PosixState::NativePath(to).c_str()) == 0;
}

}  // namespace Platform

namespace PosixControl {

void FailCacheCall(const std::string& path, CacheCall call, uint32_t error) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.failedCacheCalls[{path, static_cast<int>(call)}] = error;
}

}  // namespace PosixControl
