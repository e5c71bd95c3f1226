// Files read in place (archives) on the POSIX side: open, size, seek and read with the
// answers the Windows calls give, errno turned into the Windows error a caller logs, and the
// read failures tests inject. Offsets are 64-bit even in the i386 build.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixState.h"

namespace {

using Guard = std::lock_guard<std::mutex>;
using PosixState::FdFromHandle;
using PosixState::HandleFromFd;

bool FailureInjected(Platform::FileHandle file, PosixControl::ReadCall call) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    const auto found = s.readPaths.find(FdFromHandle(file));
    return found != s.readPaths.end() &&
           s.failedReadCalls.count({found->second, static_cast<int>(call)}) != 0;
}

}  // namespace

namespace Platform {

FileHandle OpenFileForReading(const std::u16string& path, uint32_t& error) {
    error = 0;
    const std::string native = PosixState::NativePath(path);
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_LARGEFILE);
    if (fd < 0) {
        error = PosixState::WindowsError(errno, native);
        return nullptr;
    }
    // CreateFileW without backup semantics refuses a folder.
    struct stat64 info {};
    if (fstat64(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        error = PosixState::kErrorAccessDenied;
        return nullptr;
    }
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.readPaths[fd] = native;  // a descriptor reused later simply takes the new path
    return HandleFromFd(fd);
}

bool FileSize(FileHandle file, uint64_t& size) {
    size = 0;
    if (file == nullptr || FailureInjected(file, PosixControl::ReadCall::Size)) return false;
    struct stat64 info {};
    if (fstat64(FdFromHandle(file), &info) != 0 || info.st_size < 0) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool SeekFile(FileHandle file, uint64_t offset) {
    if (file == nullptr || FailureInjected(file, PosixControl::ReadCall::Seek)) return false;
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return lseek64(FdFromHandle(file), static_cast<off64_t>(offset), SEEK_SET) >= 0;
}

bool ReadFile(FileHandle file, void* buffer, uint32_t size, uint32_t& read) {
    read = 0;
    if (file == nullptr || FailureInjected(file, PosixControl::ReadCall::Read)) return false;
    if (FailureInjected(file, PosixControl::ReadCall::OutOfMemory)) throw std::bad_alloc();
    // ReadFile on a disk file fills the whole buffer unless the file ends first; read(2)
    // may stop short, so it is repeated.
    char* bytes = static_cast<char*>(buffer);
    while (read < size) {
        const ssize_t n = ::read(FdFromHandle(file), bytes + read, size - read);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        read += static_cast<uint32_t>(n);
    }
    return true;
}

}  // namespace Platform

