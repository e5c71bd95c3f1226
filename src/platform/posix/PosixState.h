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
};

State& Get();

}  // namespace PosixState
