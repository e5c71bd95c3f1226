// What the test build adds to the POSIX platform layer: the host image the stand-in game
// maps, failures a test injects, and read-back of what went to the debugger and console.
// Only tests, the stand-in game and its starter include this; the loader never does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PosixControl {

// Puts every injected failure and capture back to the default state.
void Reset();

// The stand-in game's image: what GetModuleHandleW(NULL) answers (nullptr: none).
void SetHostModule(void* base);
void* HostModule();

// CreateLogFile refuses this POSIX path (UTF-8, compared exactly), as when another
// process holds the file open without sharing.
void RefuseCreateFile(const std::string& path);

// CreateFolder and ListFolder refuse this POSIX path (UTF-8, compared exactly) with
// ERROR_ACCESS_DENIED, as a folder without the right to list or make it.
void RefuseFolder(const std::string& path);

// LoadLibrary of this bare name (amsi.dll) loads the library at this POSIX path instead.
// Defined beside the library services (PosixLibraries.cpp).
void MapLibrary(const std::string& name, const std::string& path);
// SystemFolder answers this POSIX folder in the loader's Windows form (empty: none, as until
// a test sets one).
void SetSystemFolder(const std::string& path);

// A call on a cache file or a replacement file fails on this POSIX path (UTF-8, compared
// exactly): creating the live marker, a transient copy or a replacement file and holding the
// written copy report error as GetLastError(); the one-call write fails (Write) or writes
// all but the last byte and reports that (ShortWrite); FlushFile fails on such a file
// (Flush); MoveFileOver from this path fails and moves nothing (Replace). A save file opened
// to update takes the same Write, ShortWrite and Flush failures by the path the game gave
// it. Defined beside the cache files (PosixCacheFiles.cpp).
enum class CacheCall { Create = 0, Write = 1, ShortWrite = 2, Hold = 3, Flush = 4, Replace = 5 };
void FailCacheCall(const std::string& path, CacheCall call, uint32_t error = 5);

// FileSize, SeekFile or ReadFile fails on files opened for reading from this POSIX path
// (UTF-8, compared exactly), as a failing disk or network share would; OutOfMemory makes
// ReadFile throw std::bad_alloc, as memory running out while that file is read would.
enum class ReadCall { Size = 0, Seek = 1, Read = 2, OutOfMemory = 3 };
void FailReadCall(const std::string& path, ReadCall call);

// ModuleFileName fails for this module (nullptr: the host executable).
void FailModuleFileName(void* module);
// ModuleFileName answers this name for this module instead of the real one. Real names are
// given in the loader's Windows form: /tmp/x/Vestrel.so is Z:\tmp\x\Vestrel.so.
void OverrideModuleFileName(void* module, const std::u16string& name);
// How often ModuleFileName has been called, and the capacity of its last call.
uint32_t ModuleFileNameCalls();
uint32_t LastModuleFileNameCapacity();

// What DebugOutput received, one entry per call.
std::vector<std::string> DebugOutput();
// A routine DebugOutput calls with each text after keeping it (nullptr: none), so a test can
// hold a writer at that point, inside whatever lock it writes under.
void OnDebugOutput(void (*hook)(const char* text));

// Whether a console is open now, how many were opened, its title, what was written to it
// (the console also goes to standard error), and a failure to allocate one.
bool ConsoleOpen();
uint32_t ConsolesOpened();
std::u16string ConsoleTitle();
std::string ConsoleOutput();
void FailConsole(bool fail);

// How many times FlushFile has been called.
uint32_t FlushCount();

// The modules that DisableThreadNotifications was called with.
std::vector<void*> ThreadNotificationsDisabled();

// Memory: defined beside the memory services (PosixMemory.cpp).
// AllocateExecutable answers nullptr, as when VirtualAlloc is refused.
void RefuseExecutableAllocation(bool refuse);
// MakeWritable answers false and changes nothing, as when VirtualProtect is refused.
void RefuseProtectionChange(bool refuse);
// MakeWritable answers false for any range holding this one address (nullptr: none), so one
// slot of a table can be refused while its neighbours on the same page are not.
void RefuseProtectionChangeAt(const void* address);
// Executable blocks handed out and not yet freed.
size_t ExecutableBlocks();
// The PROT_* protection of the page holding address; -1 when it is not mapped.
int PageProtection(const void* address);
// QueryRegion reports the page holding address as a guard page (PAGE_GUARD), which Linux
// has none of, or no longer. Defined beside the memory queries (PosixMemoryQuery.cpp).
void MarkGuardPage(const void* address, bool guard);
void ClearGuardPages();
// How many regions the memory queries have asked about since the process started: each page
// that IsCommittedRange, CommittedEnd or QueryRegion probes counts once, as each region a
// VirtualQuery answers would. Never reset; callers take differences.
uint32_t RegionQueries();
// How many times the memory services have read the kernel's map of the process to learn the
// protection of a page the process never protected through them. Never reset.
uint32_t KernelMapReads();

// The next WriteImageFile stops after keptBytes bytes of its file (-1: none is made to fail)
// and answers false, as an encoder failing half-way does. Defined beside the image files
// (PosixImageFiles.cpp).
void FailNextImageWrite(int64_t keptBytes);

// The seal of kept settings: defined beside it (PosixSeal.cpp).
// MachineGuid answers this identity (the test build has a fixed one of its own until then),
// or fails as when the registry value cannot be read; how often it was asked for.
void SetMachineGuid(const std::u16string& guid);
void MakeMachineGuidUnreadable(bool unreadable);
uint32_t MachineGuidReads();
// HmacSha256 fails, as when CNG cannot give the algorithm.
void FailHmac(bool fail);

// Milliseconds answers now instead of the clock (FixClock; a test wraps it past 2^32 as
// GetTickCount does by fixing it again), or the clock again (FreeClock, also at Reset).
// Defined beside it (PosixFaults.cpp).
void FixClock(uint32_t now);
void FreeClock();
// How many times SleepBriefly was called, so a test knows that a thread is waiting its turn.
// Never reset; callers take differences.
uint32_t BriefSleeps();

// How many times EnterLock found its lock held by another thread and waited for it, so a test
// knows that a thread is blocked on a lock. Defined beside the locks (PosixPlatform.cpp).
// Never reset; callers take differences.
uint32_t LockWaits();

// The crash report's symbol engine: defined beside the symbols (PosixSymbols.cpp).
// StartSymbols fails, as when the debug-help library cannot be loaded or initialised.
void FailSymbolEngine(bool fail);
// Each symbol lookup faults (it reads address 0x10), as a broken symbol file can make the
// debug-help library fault.
void FaultInSymbolLookup(bool fault);
// Whether the symbol engine was started and not stopped since.
bool SymbolEngineRunning();
// StartSymbols faults (it reads address 0x10), as SymInitialize can on a broken module.
void FaultInSymbolStart(bool fault);
// Each lookup that finds a symbol answers it with this name instead of its own (empty: its
// own) and with this source file and line, as a symbol file with line records does (empty
// file: no line, as the dynamic loader gives none).
void OverrideSymbol(const std::string& name, const std::string& file, uint32_t line);

}  // namespace PosixControl
