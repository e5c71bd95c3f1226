// Libraries on Windows: LoadLibraryW, GetProcAddress and FreeLibrary, the span of a loaded
// image read from its own headers, and the system folder.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

const char* WrongModuleFormatReason() {
    return "the DLL is not a 32-bit module; mods must be built for Win32";
}

ModuleHandle LoadLibrary(const std::u16string& path, uint32_t& error) {
    error = 0;
    HMODULE module = LoadLibraryW(Win32::Wide(path));
    if (module == nullptr) error = GetLastError();
    return module;
}

void* FindExport(ModuleHandle module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void FreeLibrary(ModuleHandle module) {
    if (module != nullptr) ::FreeLibrary(static_cast<HMODULE>(module));
}

bool ModuleImage(ModuleHandle module, uintptr_t& begin, uintptr_t& end) {
    // A loaded module's headers stay mapped at its base for as long as it is loaded.
    const auto* dos = static_cast<const IMAGE_DOS_HEADER*>(module);
    if (dos == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        static_cast<const uint8_t*>(module) + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
    begin = reinterpret_cast<uintptr_t>(module);
    end = begin + nt->OptionalHeader.SizeOfImage;
    return true;
}

std::u16string SystemFolder() {
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

}  // namespace Platform
