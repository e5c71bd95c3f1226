// Modules and symbols for the crash report on Windows. The debug-help library is loaded
// only when a report first needs it, so the product imports nothing beyond the system's
// kernel and C runtime; its five entry points are found by name.
#include <cstring>

#include "platform/Platform.h"
#include "platform/win32/Win32.h"

#include <dbghelp.h>

namespace Platform {

namespace {

using SymSetOptionsRoutine = DWORD(WINAPI*)(DWORD);
using SymInitializeRoutine = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
using SymCleanupRoutine = BOOL(WINAPI*)(HANDLE);
using SymFromAddrRoutine = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);
using SymGetLineFromAddr64Routine = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD, PIMAGEHLP_LINE64);

// The five pointers are usable only as a complete set. StartSymbols clears them all if one is
// missing, and the functions that call through them test started first.
struct DebugHelp {
    SymSetOptionsRoutine setOptions;
    SymInitializeRoutine initialize;
    SymCleanupRoutine cleanup;
    SymFromAddrRoutine fromAddress;
    SymGetLineFromAddr64Routine lineFromAddress;
};

DebugHelp debugHelp{};
bool started = false;

// Stores whatever the lookup gives, so a missing export leaves routine null as well as answering
// false. The target type comes from the argument, which lets one template serve five signatures.
template <typename Routine>
bool Find(HMODULE library, const char* name, Routine& routine) {
    routine = reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return routine != nullptr;
}

}  // namespace

// The first flag makes the call read its text argument as an address inside a module, not as a
// name. The second takes no reference, so the caller has nothing to release, and the handle is
// good only while the module stays loaded.
ModuleHandle ModuleAt(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module)) {
        return nullptr;
    }
    return module;
}

// A null or zero-sized buffer is left alone. Otherwise the text always ends in a terminator: with
// capacity 8, a length of 5 puts it at index 5, while a length of 8 means the name was cut and
// puts it at index 7. A failed lookup gives 0 and an empty text.
uint32_t ModuleFileNameAnsi(ModuleHandle module, char* buffer, uint32_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module), buffer, capacity);
    // Windows XP leaves a name that fills the buffer unterminated.
    buffer[length < capacity ? length : capacity - 1] = '\0';
    return length;
}

// Does its work once. After a failure started stays false, so the next call tries again from the
// load.
bool StartSymbols() {
    if (started) return true;
    HMODULE library = LoadLibraryW(L"dbghelp.dll");
    if (library == nullptr) return false;
    if (!Find(library, "SymSetOptions", debugHelp.setOptions) ||
        !Find(library, "SymInitialize", debugHelp.initialize) ||
        !Find(library, "SymCleanup", debugHelp.cleanup) ||
        !Find(library, "SymFromAddr", debugHelp.fromAddress) ||
        !Find(library, "SymGetLineFromAddr64", debugHelp.lineFromAddress)) {
        debugHelp = DebugHelp{};
        return false;
    }
    // The options come before initialize because its TRUE argument enumerates the loaded modules
    // at once. With deferred loads that pass only lists them, and symbols are read when an address
    // first needs them.
    debugHelp.setOptions(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES |
                         SYMOPT_FAIL_CRITICAL_ERRORS);
    started = debugHelp.initialize(GetCurrentProcess(), nullptr, TRUE) != FALSE;
    return started;
}

void StopSymbols() {
    if (!started) return;
    debugHelp.cleanup(GetCurrentProcess());
    started = false;
}

// Needs StartSymbols to have succeeded. A name is enough for true; the source line is an extra. On
// false, symbol is left as it was.
bool FindSymbol(const void* address, SymbolText& symbol) {
    if (!started) return false;
    // SYMBOL_INFO with room for a name of kNameSize - 1 characters after it.
    alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + SymbolText::kNameSize];
    auto* info = reinterpret_cast<SYMBOL_INFO*>(storage);
    std::memset(info, 0, sizeof(SYMBOL_INFO));
    info->SizeOfStruct = sizeof(SYMBOL_INFO);
    info->MaxNameLen = SymbolText::kNameSize - 1;
    const auto at = static_cast<DWORD64>(reinterpret_cast<uintptr_t>(address));
    DWORD64 displacement = 0;
    if (!debugHelp.fromAddress(GetCurrentProcess(), at, &displacement, info)) return false;
    // NameLen can be the full length of a name that was cut to fit, so it is capped before the
    // copy. That keeps the read inside storage and leaves a byte for the terminator.
    const size_t nameLength = info->NameLen < SymbolText::kNameSize - 1
                                  ? info->NameLen
                                  : SymbolText::kNameSize - 1;
    std::memcpy(symbol.name, info->Name, nameLength);
    symbol.name[nameLength] = '\0';
    symbol.displacement = static_cast<uint32_t>(displacement);
    symbol.file[0] = '\0';
    symbol.line = 0;
    IMAGEHLP_LINE64 line{};
    line.SizeOfStruct = sizeof line;
    DWORD lineDisplacement = 0;
    if (debugHelp.lineFromAddress(GetCurrentProcess(), at, &lineDisplacement, &line) &&
        line.FileName != nullptr) {
        std::strncpy(symbol.file, line.FileName, SymbolText::kFileSize - 1);
        // strncpy writes no terminator when the name fills the space it is given.
        symbol.file[SymbolText::kFileSize - 1] = '\0';
        symbol.line = line.LineNumber;
    }
    return true;
}

}  // namespace Platform
