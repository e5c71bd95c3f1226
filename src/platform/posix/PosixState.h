// The state the POSIX platform layer keeps for tests: injected failures and captured output.
// Shared by the layer's own files; tests reach it only through PosixControl.h.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace PosixState {

// What MachineGuid answers in the test build until a test sets another identity.
inline const char16_t* const kDefaultMachineGuid = u"5d0f3c2a-71b4-4e8e-9a06-c2b1f4d87e13";

struct State {
    std::mutex mutex;
    void* hostModule = nullptr;
    std::set<std::string> refusedFiles;
    std::set<void*> failedModuleNames;
    std::map<void*, std::u16string> moduleNameOverrides;
    uint32_t moduleNameCalls = 0;
    uint32_t lastModuleNameCapacity = 0;
    std::vector<std::string> debugOutput;
    void (*debugOutputHook)(const char*) = nullptr;
    bool consoleOpen = false;
    bool failConsole = false;
    uint32_t consolesOpened = 0;
    std::u16string consoleTitle;
    std::string consoleOutput;
    uint32_t flushes = 0;
    std::vector<void*> threadNotificationsDisabled;
    // Files opened for reading, by descriptor, and the calls injected to fail on them
    // (POSIX path, then a PosixControl::ReadCall).
    std::map<int, std::string> readPaths;
    std::set<std::pair<std::string, int>> failedReadCalls;
    // Folders that CreateFolder and ListFolder refuse (POSIX paths).
    std::set<std::string> refusedFolders;
    // Libraries loaded through LoadLibrary: base address to dlopen handle. Bare names a test
    // pointed at a library it built: name to POSIX path.
    std::map<void*, void*> libraries;
    std::map<std::string, std::string> libraryNames;
    // What SystemFolder answers, in Windows form (empty: none).
    std::u16string systemFolder;
    // Cache files open now, by descriptor: their POSIX path, and the paths to delete when
    // the descriptor is closed (delete-on-close). Cache calls injected to fail: (POSIX path,
    // PosixControl::CacheCall) to the Windows error code reported.
    std::map<int, std::string> cacheFiles;
    std::map<int, std::string> deleteOnClose;
    std::map<std::pair<std::string, int>, uint32_t> failedCacheCalls;
    // The machine identity MachineGuid answers (the test build's own machine unless a test
    // sets another), whether it cannot be read, how often it was asked for, and whether
    // HmacSha256 fails as when CNG is missing.
    std::u16string machineGuid = kDefaultMachineGuid;
    bool machineGuidUnreadable = false;
    uint32_t machineGuidReads = 0;
    bool hmacFails = false;
};

State& Get();

// A loader path in Windows form (Z:\dir\file) as the POSIX path it names.
std::string NativePath(const std::u16string& path);
// A POSIX path as the loader sees it: Z:\dir\file.
std::string WindowsPath(const std::string& native);

// A file handle is its descriptor plus one, so descriptor 0 is not the null "no file". Files
// opened for writing and for reading share this, since CloseFile closes both.
inline void* HandleFromFd(int fd) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);
}
inline int FdFromHandle(void* file) {
    return static_cast<int>(reinterpret_cast<intptr_t>(file)) - 1;
}

// The Windows error codes the layer reports, so callers log what the real DLL would.
constexpr uint32_t kErrorFileNotFound = Platform::kErrorFileNotFound;
constexpr uint32_t kErrorPathNotFound = Platform::kErrorPathNotFound;
constexpr uint32_t kErrorTooManyOpenFiles = 4;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorGenFailure = 31;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorModNotFound = Platform::kErrorModNotFound;
constexpr uint32_t kErrorProcNotFound = 127;
constexpr uint32_t kErrorDirNotEmpty = 145;
constexpr uint32_t kErrorAlreadyExists = Platform::kErrorAlreadyExists;
constexpr uint32_t kErrorBadExeFormat = Platform::kErrorBadExeFormat;
constexpr uint32_t kErrorFilenameTooLong = 206;
constexpr uint32_t kErrorDirectory = 267;

// The Windows error code a file call would report where the POSIX call failed with this
// errno on this path.
uint32_t WindowsError(int error, const std::string& path);

// Called by CloseFile before it closes a descriptor: forgets the descriptor's cache-file
// entries and deletes its file when it was opened with delete-on-close and the path still
// names that file. Defined beside the cache files (PosixCacheFiles.cpp).
void CloseCacheFile(int fd);
// Whether FlushFile is injected to fail on this descriptor's file. Defined beside the cache
// files too.
bool FlushInjected(int fd);

// The system's page size: protection and committed-memory questions are asked per page.
uintptr_t PageSize();

}  // namespace PosixState
