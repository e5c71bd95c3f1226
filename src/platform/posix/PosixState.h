// The state the POSIX platform layer keeps for tests: injected failures and captured output.
// Shared by the layer's own files; tests reach it only through PosixControl.h.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace PosixState {

struct State {
    std::mutex mutex;
    void* hostModule = nullptr;
    std::set<std::string> refusedFiles;
    std::set<void*> failedModuleNames;
    std::map<void*, std::u16string> moduleNameOverrides;
    uint32_t moduleNameCalls = 0;
    uint32_t lastModuleNameCapacity = 0;
    std::vector<std::string> debugOutput;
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
};

State& Get();

// A loader path in Windows form (Z:\dir\file) as the POSIX path it names.
std::string NativePath(const std::u16string& path);

// A file handle is its descriptor plus one, so descriptor 0 is not the null "no file". Files
// opened for writing and for reading share this, since CloseFile closes both.
inline void* HandleFromFd(int fd) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);
}
inline int FdFromHandle(void* file) {
    return static_cast<int>(reinterpret_cast<intptr_t>(file)) - 1;
}

// The system's page size: protection and committed-memory questions are asked per page.
uintptr_t PageSize();

}  // namespace PosixState
