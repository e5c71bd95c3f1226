// The POSIX side of the OS boundary for the i386 test build. The loader sees Windows paths:
// the file system's root is drive Z: and separators are backslashes, as under Wine; paths
// are turned back into POSIX ones here. Every service honours what tests injected.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixState.h"

// Carries out the loader's basic OS requests with POSIX calls: module names, log and whole-file
// access, time, environment, debug text, console and locks. Paths arrive as UTF-16 Windows names
// and go through NativePath before a file is opened, while module names travel the other way
// through WindowsPath. Several services first consult or record in the shared PosixState under its
// mutex, then make the system call once the guard is gone. File and console handles share one
// encoding, so console output ends in the same write loop as log output.
std::string PosixState::NativePath(const std::u16string& path) {
    std::string utf8 = Platform::Utf8FromUtf16(path.data(), path.size());
    // Only drive Z followed by a separator is stripped, and the separator stays as the root:
    // Z:\logs\a.txt becomes /logs/a.txt. Relative paths and other drives keep their text apart
    // from the slashes.
    if (utf8.size() >= 3 && (utf8[0] == 'Z' || utf8[0] == 'z') && utf8[1] == ':' &&
        (utf8[2] == '\\' || utf8[2] == '/')) {
        utf8.erase(0, 2);
    }
    for (char& c : utf8) {
        if (c == '\\') c = '/';
    }
    return utf8;
}

// Expects an absolute path, since the drive is simply put in front: /tmp/a.log becomes
// Z:\tmp\a.log.
std::string PosixState::WindowsPath(const std::string& native) {
    std::string path = "Z:" + native;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

uintptr_t PosixState::PageSize() {
    static const uintptr_t size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

namespace {

using Guard = std::lock_guard<std::mutex>;
using PosixState::FdFromHandle;
using PosixState::HandleFromFd;
using PosixState::NativePath;
using PosixState::WindowsPath;


// A null module means the running executable; any other value is looked up as an address inside a
// loaded object. On failure name is left as it was.
bool RealModuleName(void* module, std::string& name) {
    char buffer[PATH_MAX];
    if (module == nullptr) {
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return false;
        // readlink writes no terminator, so the length has to come from its result.
        name.assign(buffer, static_cast<size_t>(n));
        return true;
    }
    Dl_info info{};
    if (dladdr(module, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        return false;
    }
    // The dynamic loader may report a relative name or a symbolic link; WindowsPath needs the
    // resolved absolute path.
    if (realpath(info.dli_fname, buffer) == nullptr) return false;
    name = buffer;
    return true;
}

// The console stands for the console window of the real loader: standard error.
constexpr int kConsoleFd = 2;

// Atomic and kept outside PosixState, so EnterLock can count without taking the state mutex.
std::atomic<uint32_t> lockWaits{0};

}  // namespace

namespace Platform {

// An injected failure wins over an override, and an override over the real name. An empty override
// counts as none and falls through to the real lookup.
uint32_t ModuleFileName(ModuleHandle module, char16_t* buffer, uint32_t capacity) {
    auto& s = PosixState::Get();
    std::u16string name;
    {
        Guard guard(s.mutex);
        ++s.moduleNameCalls;
        s.lastModuleNameCapacity = capacity;
        if (s.failedModuleNames.count(module) != 0) return 0;
        auto found = s.moduleNameOverrides.find(module);
        if (found != s.moduleNameOverrides.end()) name = found->second;
    }
    if (name.empty()) {
        std::string native;
        if (!RealModuleName(module, native)) return 0;
        const std::string utf8 = WindowsPath(native);
        name = Utf16FromUtf8(utf8.data(), utf8.size());
    }
    if (buffer == nullptr || capacity == 0) return 0;
    // As GetModuleFileNameW: a name that does not fit is cut to capacity characters with
    // the terminator, and the whole capacity is reported.
    if (name.size() < capacity) {
        std::memcpy(buffer, name.data(), name.size() * sizeof(char16_t));
        buffer[name.size()] = u'\0';
        return static_cast<uint32_t>(name.size());
    }
    // With a 10-character name, capacity 10 stores 9 characters and returns 10, while capacity 11
    // stores all and also returns 10. A caller detects the cut by a result equal to its capacity.
    std::memcpy(buffer, name.data(), (capacity - 1) * sizeof(char16_t));
    buffer[capacity - 1] = u'\0';
    return capacity;
}

void DisableThreadNotifications(ModuleHandle module) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.threadNotificationsDisabled.push_back(module);
}

FileHandle CreateLogFile(const std::u16string& path) {
    const std::string native = NativePath(path);
    {
        auto& s = PosixState::Get();
        Guard guard(s.mutex);
        // Refused files are matched by POSIX path, so the conversion has to come first.
        if (s.refusedFiles.count(native) != 0) return nullptr;
    }
    // The sharing mode stands as an exclusive lock on the open file, taken before anything
    // is truncated: a log another writer holds is refused whole. flock, not fcntl, so that
    // closing the refused descriptor leaves the holder's lock in place, also within one
    // process.
    const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    // LOCK_NB makes a held log fail at once instead of blocking the caller until the other writer
    // closes it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    return HandleFromFd(fd);
}

void WriteFile(FileHandle file, const void* data, uint32_t size) {
    if (file == nullptr) return;
    const char* bytes = static_cast<const char*>(data);
    // write may accept only part: if 4 of 10 bytes go out, the next pass starts at byte 4 with 6
    // left. An error ends the loop and the caller is not told.
    while (size > 0) {
        const ssize_t n = write(FdFromHandle(file), bytes, size);
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<uint32_t>(n);
    }
}

bool FlushFile(FileHandle file) {
    if (file == nullptr) return false;
    {
        auto& s = PosixState::Get();
        Guard guard(s.mutex);
        // Counted before the outcome is known, so injected and real failures are included; null
        // handles are not.
        ++s.flushes;
    }
    if (PosixState::FlushInjected(FdFromHandle(file))) return false;
    return fsync(FdFromHandle(file)) == 0;
}

void CloseFile(FileHandle file) {
    if (file == nullptr) return;
    // Must precede close: once the descriptor is closed, another open may receive the same number.
    PosixState::CloseCacheFile(FdFromHandle(file));
    close(FdFromHandle(file));
}

bool ReadWholeFile(const std::u16string& path, std::string& contents) {
    contents.clear();
    const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // open also succeeds on a folder for reading, so the type is checked here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            close(fd);
            // A read error drops what was already gathered, so a false result comes with empty
            // contents.
            contents.clear();
            return false;
        }
        if (n == 0) break;
        contents.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

LocalTime Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return LocalTime{static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                     static_cast<uint16_t>(local.tm_sec),
                     static_cast<uint16_t>(now.tv_nsec / 1000000)};
}

// Unset and empty variables both give 0. For the value abc, capacity 4 copies it and returns 3,
// the length; capacity 3 leaves the buffer alone and returns 4, the size needed with the
// terminator.
uint32_t EnvironmentVariable(const char16_t* name, char16_t* buffer, uint32_t capacity) {
    if (name == nullptr) return 0;
    std::u16string wide(name);
    const std::string utf8Name = Utf8FromUtf16(wide.data(), wide.size());
    const char* value = getenv(utf8Name.c_str());
    if (value == nullptr || value[0] == '\0') return 0;
    const std::u16string converted = Utf16FromUtf8(value, std::strlen(value));
    if (buffer == nullptr || converted.size() >= capacity) {
        return static_cast<uint32_t>(converted.size() + 1);
    }
    std::memcpy(buffer, converted.data(), converted.size() * sizeof(char16_t));
    buffer[converted.size()] = u'\0';
    return static_cast<uint32_t>(converted.size());
}

void DebugOutput(const char* text) {
    if (text == nullptr) return;
    auto& s = PosixState::Get();
    void (*hook)(const char*) = nullptr;
    {
        Guard guard(s.mutex);
        s.debugOutput.emplace_back(text);
        hook = s.debugOutputHook;
    }
    // Called after the guard is released: the state mutex is not recursive, so a hook that came
    // back into DebugOutput would otherwise deadlock.
    if (hook != nullptr) hook(text);
}

ConsoleHandle OpenConsole(const char16_t* title) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    if (s.failConsole || s.consoleOpen) return nullptr;  // a process has one console
    s.consoleOpen = true;
    ++s.consolesOpened;
    s.consoleTitle = title != nullptr ? std::u16string(title) : std::u16string();
    // Same encoding as HandleFromFd, giving 3 for descriptor 2, which lets WriteConsole hand it to
    // WriteFile.
    return reinterpret_cast<ConsoleHandle>(static_cast<intptr_t>(kConsoleFd) + 1);
}

void WriteConsole(ConsoleHandle console, const void* data, uint32_t size) {
    if (console == nullptr) return;
    {
        auto& s = PosixState::Get();
        Guard guard(s.mutex);
        s.consoleOutput.append(static_cast<const char*>(data), size);
    }
    WriteFile(console, data, size);
}

void CloseConsole(ConsoleHandle console) {
    if (console == nullptr) return;
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    // Only the flag changes. Standard error stays open for the process, the captured title and
    // output remain, and OpenConsole may succeed again.
    s.consoleOpen = false;
}

LockHandle CreateLock(uint32_t) {
    auto* mutex = new pthread_mutex_t;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so the owning thread may enter again; it must leave as many times as it entered
    // before another thread gets in.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return mutex;
}

void EnterLock(LockHandle lock) {
    if (lock == nullptr) return;
    auto* mutex = static_cast<pthread_mutex_t*>(lock);
    // trylock also succeeds for the thread that already owns the lock, so re-entry is not counted
    // as a wait.
    if (pthread_mutex_trylock(mutex) == 0) return;
    // Counted before blocking, so a test can see that a thread is waiting while the lock is still
    // held.
    ++lockWaits;
    pthread_mutex_lock(mutex);
}

void LeaveLock(LockHandle lock) {
    if (lock != nullptr) pthread_mutex_unlock(static_cast<pthread_mutex_t*>(lock));
}

// The lock must be free and no longer used by any thread, as its memory is released here.
void DeleteLock(LockHandle lock) {
    if (lock == nullptr) return;
    auto* mutex = static_cast<pthread_mutex_t*>(lock);
    pthread_mutex_destroy(mutex);
    delete mutex;
}

}  // namespace Platform

namespace PosixControl {

// A running total over all locks that is not reset, so compare readings taken before and after.
uint32_t LockWaits() { return lockWaits.load(); }

}  // namespace PosixControl
