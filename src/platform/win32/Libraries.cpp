// Libraries on Windows: LoadLibraryW, GetProcAddress and FreeLibrary.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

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

}  // namespace Platform
