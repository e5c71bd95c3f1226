// The loader's view of the operating system: every service the loader asks of the OS goes
// through here. The win32 side makes exactly the Windows calls the loader is defined to make;
// the posix side serves the i386 test build and lets tests inject failures.
// Nothing outside src/platform/ includes an OS header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// A module is named by its base address, as an HMODULE is on Windows.
using ModuleHandle = void*;
// Opaque handles; nullptr is "none", and every call given none does nothing.
using FileHandle = void*;
using ConsoleHandle = void*;
using LockHandle = void*;

// ---- Modules -------------------------------------------------------------------------------

// GetModuleFileNameW: copies the module's full path (nullptr: the host executable) into
// buffer. Returns the characters copied without the terminator; returns capacity when the
// name did not fit (the copy is then truncated); 0 on failure.
uint32_t ModuleFileName(ModuleHandle module, char16_t* buffer, uint32_t capacity);

// DisableThreadLibraryCalls for the loader's own module.
void DisableThreadNotifications(ModuleHandle module);

// GetModuleHandleW(nullptr): the host executable's module, its base address. nullptr when
// there is none.
ModuleHandle HostModuleHandle();

// ---- Files ---------------------------------------------------------------------------------

// The log: CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, normal). Others
// may read it while it is open, but no second writer gets it: a second copy of the game is
// refused before anything is truncated, and so keeps away from this copy's lines. An
// existing log nobody holds is replaced. nullptr when it cannot be had.
FileHandle CreateLogFile(const std::u16string& path);
// Writes are not reported back: a failed write loses that data only.
void WriteFile(FileHandle file, const void* data, uint32_t size);
// FlushFileBuffers: false when what was written may not have reached the disk.
bool FlushFile(FileHandle file);
void CloseFile(FileHandle file);
// Reads a whole file's bytes. False when it cannot be opened or read.
bool ReadWholeFile(const std::u16string& path, std::string& contents);

// ---- Reading files -------------------------------------------------------------------------

// CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
// FILE_ATTRIBUTE_NORMAL): others may read the file meanwhile, not write or delete it.
// nullptr on failure, with GetLastError() in error. Closed with CloseFile.
FileHandle OpenFileForReading(const std::u16string& path, uint32_t& error);
// GetFileSizeEx.
bool FileSize(FileHandle file, uint64_t& size);
// SetFilePointerEx(offset, FILE_BEGIN).
bool SeekFile(FileHandle file, uint64_t offset);
// ReadFile at the file pointer: false when the call fails; read holds the bytes read, fewer
// than size at the end of the file.
bool ReadFile(FileHandle file, void* buffer, uint32_t size, uint32_t& read);

// ---- Cache files ---------------------------------------------------------------------------
// Files of mods/.cache that must not outlive their handle. All are closed with CloseFile.

// The live marker: CreateFileW(path, GENERIC_WRITE, share read|write|delete, CREATE_ALWAYS,
// FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN). nullptr when it cannot be created.
FileHandle CreateLiveMarkerFile(const std::u16string& path);
// Whether the process whose id a live marker carries is gone while its marker stayed. On
// Windows never: the system deletes a marker with the last handle of the process holding it.
bool MarkerHolderGone(uint32_t processId);
// A transient copy to be written: CreateFileW(path, GENERIC_WRITE, share read|delete,
// CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN). nullptr with
// GetLastError() in error.
FileHandle CreateTransientFile(const std::u16string& path, uint32_t& error);
// One WriteFile call: false when it fails; written holds what it reports as written.
bool WriteFileOnce(FileHandle file, const void* data, uint32_t size, uint32_t& written);
// The written copy held while its library is loaded: CreateFileW(path, GENERIC_READ | DELETE,
// share read|write|delete, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE |
// FILE_ATTRIBUTE_TEMPORARY). nullptr with GetLastError() in error.
FileHandle HoldTransientFile(const std::u16string& path, uint32_t& error);

// ---- Files replaced whole ------------------------------------------------------------------
// A file the player keeps (enabled.cfg) is rewritten beside itself and moved over the old one
// only once complete, so a failed write never leaves it empty or cut short. Written with
// WriteFileOnce, checked with FlushFile, closed with CloseFile.

// The new contents: CreateFileW(path, GENERIC_WRITE, no sharing, CREATE_ALWAYS, normal).
// nullptr with GetLastError() in error.
FileHandle CreateReplacementFile(const std::u16string& path, uint32_t& error);
// MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH): false when the
// file at to stays as it was.
bool MoveFileOver(const std::u16string& from, const std::u16string& to);

// ---- Save files ----------------------------------------------------------------------------
// The game's save slots, named by the 8-bit path text the game itself is given and opened the
// way the game's own file calls open it, so a relative path names a file in the game's
// working directory, not beside the loader. Nothing here creates a file. Read and written with
// SeekFile, ReadFile, WriteFileOnce and FlushFile, closed with CloseSaveFile.

enum class SaveAccess { Read, Update };
// CreateFileA(path, GENERIC_READ (Update: | GENERIC_WRITE), FILE_SHARE_READ, nullptr,
// OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL). nullptr when the file is not there or will not open.
FileHandle OpenSaveFile(const char* path, SaveAccess access);
// SetFilePointerEx(size, FILE_BEGIN), then SetEndOfFile: cuts the file back to size.
bool TruncateFile(FileHandle file, uint64_t size);
// CloseHandle, answering whether it succeeded. None answers false.
bool CloseSaveFile(FileHandle file);
// DeleteFileA. False when nothing was removed.
bool RemoveSaveFile(const char* path);

// ---- The game's own text files ------------------------------------------------------------
// Files the game writes with its own C runtime (the editor's level and room files), named by
// the 8-bit path text the game is given, so a relative path means the same file to both.

// GetFileAttributesA: whether anything is there.
bool GameFileExists(const char* path);
// CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL), closed at
// once: an empty file made only when nothing is there yet.
bool CreateNewGameFile(const char* path);
// CreateDirectoryA on every folder of path that is missing, path itself included.
void MakeGameFolders(const char* path);
// MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH): false when the
// file at to stays as it was.
bool MoveGameFileOver(const char* from, const char* to);

// ---- Image files ---------------------------------------------------------------------------

enum class ImageContainer { Png, Bmp, Jpeg, Tiff };

// Encodes width x height pixels, four bytes each in the order B, G, R, A, rows from the top
// and width x 4 bytes apart, into a new file at path. Windows: WIC (CoInitializeEx
// apartment-threaded for the call, the imaging factory, a stream from the file name, the
// container's encoder, one frame of 32-bit BGRA, frame and encoder committed). True only
// when the encoder committed the whole image; on false the file may hold a part of it.
bool WriteImageFile(const std::u16string& path, ImageContainer container, uint32_t width,
                    uint32_t height, const uint8_t* bgra);

// ---- The seal of kept settings -------------------------------------------------------------

constexpr size_t kHmacSize = 32;
// HMAC-SHA256 of message under key: on Windows through CNG (BCryptOpenAlgorithmProvider with
// "SHA256" and BCRYPT_ALG_HANDLE_HMAC_FLAG, BCryptCreateHash with the key, BCryptHashData,
// BCryptFinishHash, every handle closed). False when any step fails.
bool HmacSha256(const std::string& key, const std::string& message,
                uint8_t (&digest)[kHmacSize]);
// The machine's MachineGuid: RegGetValueW on HKEY_LOCAL_MACHINE,
// "SOFTWARE\Microsoft\Cryptography", "MachineGuid", a string value only, the 64-bit view,
// into 128 bytes. False when it cannot be read.
bool MachineGuid(std::u16string& guid);

// ---- Error codes ---------------------------------------------------------------------------

// The GetLastError() codes the loader acts on rather than only reports.
constexpr uint32_t kErrorFileNotFound = 2;     // ERROR_FILE_NOT_FOUND
constexpr uint32_t kErrorPathNotFound = 3;     // ERROR_PATH_NOT_FOUND
constexpr uint32_t kErrorModNotFound = 126;    // ERROR_MOD_NOT_FOUND
constexpr uint32_t kErrorBadExeFormat = 193;   // ERROR_BAD_EXE_FORMAT
constexpr uint32_t kErrorAlreadyExists = 183;  // ERROR_ALREADY_EXISTS

// ---- Folders -------------------------------------------------------------------------------

// What a path names, from GetFileAttributesW (Missing also when the attributes cannot be read).
enum class PathKind { Missing, Folder, File };
PathKind QueryPath(const std::u16string& path);

// CreateDirectoryW. False with GetLastError() in error (ERROR_ALREADY_EXISTS, 183, when the
// path exists).
bool CreateFolder(const std::u16string& path, uint32_t& error);

// Whether the path itself is a symbolic link or a junction (any name-surrogate reparse point
// on Windows), never following it. False when it is missing or anything else.
bool IsLink(const std::u16string& path);

// One entry of a folder, "." and ".." left out. A regular file is neither a folder nor a
// device; an entry whose type cannot be read is neither. A link (as IsLink) also says
// whether it leads to a folder or a file; what it leads to is never touched through it.
struct FolderEntry {
    std::u16string name;
    bool isFolder;
    bool isRegularFile;
    bool isLink;
};
// FindFirstFileW / FindNextFileW over <path>\*, not recursive. False with the error when the
// listing cannot start; entries in the order the system gives them.
bool ListFolder(const std::u16string& path, std::vector<FolderEntry>& entries, uint32_t& error);

// DeleteFileW, after clearing a read-only attribute. False when the file stays.
bool RemoveFile(const std::u16string& path);
// RemoveDirectoryW: only an empty folder goes.
bool RemoveFolder(const std::u16string& path);
// Removes a link itself (RemoveDirectoryW for a link to a folder, else DeleteFileW); what
// it leads to stays. False when the link stays or the path is no link.
bool RemoveLink(const std::u16string& path);

// FormatMessageW's text for a system error code, UTF-8, without its trailing line end;
// "error <code>" when the system has none.
std::string ErrorMessage(uint32_t code);

// ---- Libraries -----------------------------------------------------------------------------

// LoadLibraryW. nullptr on failure, with GetLastError() in error: ERROR_MOD_NOT_FOUND (126)
// when a library it depends on is missing, ERROR_BAD_EXE_FORMAT (193) when it is not a
// module of this machine.
ModuleHandle LoadLibrary(const std::u16string& path, uint32_t& error);
// Why a library that is no module of this machine (ERROR_BAD_EXE_FORMAT) is refused, naming
// the kind of library this build loads, so a mod built for the wrong target says so.
const char* WrongModuleFormatReason();
// GetProcAddress by name; nullptr when the library does not export it.
void* FindExport(ModuleHandle module, const char* name);
// FreeLibrary; none does nothing.
void FreeLibrary(ModuleHandle module);
// The addresses a loaded library's image spans, [begin, end): from the base over the PE
// header's SizeOfImage. False, nothing written, for none or a module that is not loaded.
bool ModuleImage(ModuleHandle module, uintptr_t& begin, uintptr_t& end);
// GetSystemDirectoryW: the folder system libraries are loaded from; empty when it cannot be
// read.
std::u16string SystemFolder();

// ---- Process -------------------------------------------------------------------------------

uint32_t ProcessId();

struct LocalTime {
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond;
};
LocalTime Now();

// GetEnvironmentVariableW: when the value (without terminator) fits in capacity - 1
// characters it is copied and its length returned; when it does not fit, the size needed
// including the terminator is returned and nothing is copied; 0 when absent or empty.
uint32_t EnvironmentVariable(const char16_t* name, char16_t* buffer, uint32_t capacity);

// ---- Debugger and console ------------------------------------------------------------------

// OutputDebugStringA.
void DebugOutput(const char* text);

// AllocConsole; on success SetConsoleOutputCP(CP_UTF8), SetConsoleTitleW(title) and the
// standard output handle. nullptr when no console could be allocated.
ConsoleHandle OpenConsole(const char16_t* title);
void WriteConsole(ConsoleHandle console, const void* data, uint32_t size);
// FreeConsole.
void CloseConsole(ConsoleHandle console);

// ---- Lock ----------------------------------------------------------------------------------

// A critical section (recursive, like Windows'); InitializeCriticalSectionAndSpinCount.
LockHandle CreateLock(uint32_t spinCount);
void EnterLock(LockHandle lock);
void LeaveLock(LockHandle lock);
void DeleteLock(LockHandle lock);

// ---- Memory --------------------------------------------------------------------------------

// One VirtualQuery of address: true when the call answers a full record whose state is
// MEM_COMMIT and address + length does not run past that region's end. False for null and
// for a length that would wrap the address space.
bool IsCommittedRange(const void* address, size_t length);

// Page protections as VirtualQuery reports them (PAGE_*), in the Windows values.
namespace Protection {
constexpr uint32_t kNoAccess = 0x01;
constexpr uint32_t kReadOnly = 0x02;
constexpr uint32_t kReadWrite = 0x04;
constexpr uint32_t kWriteCopy = 0x08;
constexpr uint32_t kExecute = 0x10;
constexpr uint32_t kExecuteRead = 0x20;
constexpr uint32_t kExecuteReadWrite = 0x40;
constexpr uint32_t kExecuteWriteCopy = 0x80;
constexpr uint32_t kGuard = 0x100;
}  // namespace Protection

// One region of like pages, as VirtualQuery describes the one holding an address.
struct MemoryRegion {
    uintptr_t base;
    size_t size;
    bool committed;       // State == MEM_COMMIT
    uint32_t protection;  // Protect: PAGE_* with PAGE_GUARD and the like
};
// VirtualQuery(address): false when the call answers no full record. The test build answers
// one page at a time.
bool QueryRegion(const void* address, MemoryRegion& region);

// VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE); nullptr on
// failure.
void* AllocateExecutable(size_t size);
// VirtualFree(block, 0, MEM_RELEASE).
void FreeExecutable(void* block);
// VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &previous); false when refused.
bool MakeWritable(void* address, size_t size, uint32_t& previous);
// VirtualProtect back to what MakeWritable reported.
bool RestoreProtection(void* address, size_t size, uint32_t previous);
// FlushInstructionCache(GetCurrentProcess(), address, size).
void FlushInstructionCache(const void* address, size_t size);

// ---- Text ----------------------------------------------------------------------------------

// WideCharToMultiByte / MultiByteToWideChar with CP_UTF8 and flags 0: invalid input is
// converted by the system's default rules (U+FFFD in place of what cannot be converted).
// Empty for empty input or when the conversion fails.
std::string Utf8FromUtf16(const char16_t* text, size_t length);
std::u16string Utf16FromUtf8(const char* text, size_t length);

// A path as the game's 8-bit file routines (its fopen, Package_OpenFile, the A calls) read it:
// on Windows in the system's ANSI code page, WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS)
// with a check that no character fell back to the default one, so a name never turns into
// another file's; when that code page is UTF-8, with WC_ERR_INVALID_CHARS instead. The POSIX
// side reads names as UTF-8. False, out empty, when a character has no form there (a lone
// surrogate on either side).
bool GameTextFromUtf16(const char16_t* text, size_t length, std::string& out);

// ---- Faults --------------------------------------------------------------------------------

// An exception as the crash report reads it: the code, address and first two parameters of
// the exception record, and the integer registers of the context record. The POSIX side
// fills the same record from a signal, with the Windows code that fault would raise.
struct FaultRecord {
    uint32_t code;
    uint32_t address;
    uint32_t parameterCount;
    uint32_t parameters[2];
    uint32_t eax, ebx, ecx, edx, esi, edi, esp, ebp;
};
using FaultRoutine = void (*)(const FaultRecord* fault);
using FaultHandlerHandle = void*;

// AddVectoredExceptionHandler(1, ...): the routine sees every exception of every thread
// before any other handler, with null for an exception that came without its records; the
// exception always goes on (EXCEPTION_CONTINUE_SEARCH). The POSIX side runs it from its
// signal handler, on an alternate stack. nullptr when it cannot be registered.
FaultHandlerHandle AddFaultHandler(FaultRoutine routine);
// RemoveVectoredExceptionHandler; none does nothing.
void RemoveFaultHandler(FaultHandlerHandle handle);

// A call with a fault guard: routine(context) inside a structured exception frame (POSIX: a
// sigsetjmp the signal handler jumps back to). An exception whose code accept answers true
// for ends the call and the answer is false; every other exception goes on as if there were
// no frame. True when the routine returned. Guards nest; each thread has its own.
using GuardedRoutine = void (*)(void* context);
using FaultFilter = bool (*)(uint32_t code);
bool CallGuarded(GuardedRoutine routine, void* context, FaultFilter accept);

// GetCurrentThreadId.
uint32_t CurrentThreadId();
// Sleep(1): lets other threads run for a millisecond or, at Windows' usual timer
// resolution, some 15.
void SleepBriefly();
// GetTickCount: milliseconds since some fixed moment, wrapping around at 2^32.
uint32_t Milliseconds();

// One VirtualQuery: the end of the committed region holding address, no further than
// address + wanted; 0 when address is not in committed memory.
uintptr_t CommittedEnd(const void* address, size_t wanted);
// Whether address lies in committed memory with PAGE_EXECUTE, PAGE_EXECUTE_READ,
// PAGE_EXECUTE_READWRITE or PAGE_EXECUTE_WRITECOPY.
bool IsExecutable(const void* address);

// ---- Modules and symbols, for the crash report ---------------------------------------------

// GetModuleHandleExA(FROM_ADDRESS | UNCHANGED_REFCOUNT): the module holding address;
// nullptr when none does.
ModuleHandle ModuleAt(const void* address);
// GetModuleFileNameA: the module's path in the system's code page, terminated; 0 on failure.
uint32_t ModuleFileNameAnsi(ModuleHandle module, char* buffer, uint32_t capacity);

// The symbol engine, loaded when first started so the product imports no debug-help library:
// SymSetOptions(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES |
// SYMOPT_FAIL_CRITICAL_ERRORS), then SymInitialize(GetCurrentProcess(), NULL, TRUE).
bool StartSymbols();
// SymCleanup(GetCurrentProcess()), once started.
void StopSymbols();

// What SymFromAddr and SymGetLineFromAddr64 tell of a code address.
struct SymbolText {
    static constexpr size_t kNameSize = 2001;  // names up to 2000 characters
    static constexpr size_t kFileSize = 261;
    char name[kNameSize];
    uint32_t displacement;
    char file[kFileSize];  // empty when no source line is known
    uint32_t line;
};
// False when no symbol covers the address. May fault on a broken symbol file: callers guard it.
bool FindSymbol(const void* address, SymbolText& symbol);

}  // namespace Platform
