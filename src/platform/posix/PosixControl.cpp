// Test controls of the POSIX platform layer: injection and read-back over PosixState.
#include "platform/posix/PosixControl.h"

#include "platform/posix/PosixState.h"

namespace PosixState {
// The state is built on the first call, and C++ makes that safe when several threads arrive at
// once. Get itself takes no lock, so callers lock s.mutex before they touch a field.
State& Get() {
    static State state;
    return state;
}
}  // namespace PosixState

namespace PosixControl {

using Guard = std::lock_guard<std::mutex>;

// The lock is held to the closing brace, over the calls at the end too. std::mutex is not
// recursive, so a control called from here must not lock s.mutex itself; FreeClock, for one, only
// stores an atomic. hostModule and consoleOpen are left as they are, so a mapped host image and an
// open console outlast a Reset.
void Reset() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.refusedFiles.clear();
    s.failedReadCalls.clear();
    s.failedModuleNames.clear();
    s.moduleNameOverrides.clear();
    s.moduleNameCalls = 0;
    s.lastModuleNameCapacity = 0;
    s.debugOutput.clear();
    s.debugOutputHook = nullptr;
    s.consolesOpened = 0;
    s.consoleTitle.clear();
    s.consoleOutput.clear();
    s.failConsole = false;
    s.flushes = 0;
    s.threadNotificationsDisabled.clear();
    s.failedCacheCalls.clear();
    s.machineGuid = PosixState::kDefaultMachineGuid;
    s.machineGuidUnreadable = false;
    s.machineGuidReads = 0;
    s.hmacFails = false;
    s.refusedFolders.clear();
    s.libraryNames.clear();
    s.systemFolder.clear();
    RefuseExecutableAllocation(false);
    FreeClock();
    RefuseProtectionChange(false);
    ClearGuardPages();
    RefuseProtectionChangeAt(nullptr);
    FailSymbolEngine(false);
    FaultInSymbolLookup(false);
    FaultInSymbolStart(false);
    OverrideSymbol("", "", 0);
    FailNextImageWrite(-1);
}

// Refusals add up over calls, and only Reset lifts them here, all together.
void RefuseFolder(const std::string& path) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.refusedFolders.insert(path);
}

// Reset does not clear this pointer; pass nullptr to withdraw the image.
void SetHostModule(void* base) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.hostModule = base;
}

void* HostModule() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.hostModule;
}

void RefuseCreateFile(const std::string& path) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.refusedFiles.insert(path);
}

// The call is kept as its number beside the path, so failing Seek (1) on a file leaves its Read
// (2) working unless that is injected too.
void FailReadCall(const std::string& path, ReadCall call) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.failedReadCalls.emplace(path, static_cast<int>(call));
}

void FailModuleFileName(void* module) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.failedModuleNames.insert(module);
}

// A second name for the same module replaces the first.
void OverrideModuleFileName(void* module, const std::u16string& name) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.moduleNameOverrides[module] = name;
}

// Counts from the last Reset, which sets it back to 0.
uint32_t ModuleFileNameCalls() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.moduleNameCalls;
}

uint32_t LastModuleFileNameCapacity() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.lastModuleNameCapacity;
}

// Returns a copy made under the lock, so a test can walk it while other threads go on writing.
std::vector<std::string> DebugOutput() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.debugOutput;
}

// One hook is held at a time: a later call replaces it, and Reset removes it.
void OnDebugOutput(void (*hook)(const char* text)) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.debugOutputHook = hook;
}

bool ConsoleOpen() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.consoleOpen;
}

// Unlike ConsoleOpen, this starts again from 0 at Reset.
uint32_t ConsolesOpened() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.consolesOpened;
}

std::u16string ConsoleTitle() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.consoleTitle;
}

std::string ConsoleOutput() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.consoleOutput;
}

void FailConsole(bool fail) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.failConsole = fail;
}

uint32_t FlushCount() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.flushes;
}

std::vector<void*> ThreadNotificationsDisabled() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.threadNotificationsDisabled;
}

}  // namespace PosixControl
