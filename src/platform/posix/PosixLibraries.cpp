// Libraries on the POSIX side: dlopen in place of LoadLibraryW, with the module named by its
// base address as an HMODULE is, and dlerror's reasons turned into the Windows codes the
// loader reports. A test may point a bare name (amsi.dll) at a library it built.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixKernelMap.h"
#include "platform/posix/PosixState.h"

namespace {

using Guard = std::lock_guard<std::mutex>;

uint32_t ErrorFromReason(const char* reason) {
    if (reason == nullptr) return PosixState::kErrorGenFailure;
    if (std::strstr(reason, "wrong ELF class") != nullptr ||
        std::strstr(reason, "invalid ELF header") != nullptr ||
        std::strstr(reason, "file too short") != nullptr ||
        std::strstr(reason, "ELF file") != nullptr) {
        return PosixState::kErrorBadExeFormat;
    }
    if (std::strstr(reason, "cannot open shared object file") != nullptr) {
        return PosixState::kErrorModNotFound;
    }
    if (std::strstr(reason, "undefined symbol") != nullptr) return PosixState::kErrorProcNotFound;
    return PosixState::kErrorGenFailure;
}

// The dlopen handle behind a base address handed out earlier.
void* OpenHandle(Platform::ModuleHandle module) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    const auto found = s.libraries.find(module);
    return found == s.libraries.end() ? nullptr : found->second;
}

}  // namespace

namespace Platform {

// The test build loads i386 ELF libraries; a Win32 DLL is the wrong target here, not too wide.
const char* WrongModuleFormatReason() {
    return "the library is not an i386 ELF shared object; mods for the test build are built "
           "with gcc -m32 -shared";
}

ModuleHandle LoadLibrary(const std::u16string& path, uint32_t& error) {
    error = 0;
    std::string native = PosixState::NativePath(path);
    {
        auto& s = PosixState::Get();
        Guard guard(s.mutex);
        const auto mapped = s.libraryNames.find(native);
        if (mapped != s.libraryNames.end()) native = mapped->second;
    }
    // A bare name that nothing maps stays unknown, as a system library that is not installed.
    if (native.find('/') == std::string::npos) {
        error = PosixState::kErrorModNotFound;
        return nullptr;
    }
    void* handle = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    PosixKernelMap::Forget();  // the loader maps the library's pages where others may have been
    if (handle == nullptr) {
        error = ErrorFromReason(dlerror());
        return nullptr;
    }
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        dlclose(handle);
        error = PosixState::kErrorGenFailure;
        return nullptr;
    }
    ModuleHandle module = reinterpret_cast<ModuleHandle>(map->l_addr);
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.libraries[module] = handle;
    return module;
}

void* FindExport(ModuleHandle module, const char* name) {
    void* handle = OpenHandle(module);
    if (handle == nullptr || name == nullptr) return nullptr;
    return dlsym(handle, name);
}

void FreeLibrary(ModuleHandle module) {
    void* handle = OpenHandle(module);
    if (handle == nullptr) return;
    // dlopen counts references as LoadLibraryW does; the base stays known while one is left.
    Dl_info info{};
    const bool stillLoaded = dlclose(handle) == 0 &&
                             dladdr(module, &info) != 0 && info.dli_fbase == module;
    PosixKernelMap::Forget();
    if (!stillLoaded) {
        auto& s = PosixState::Get();
        Guard guard(s.mutex);
        s.libraries.erase(module);
    }
}

std::u16string SystemFolder() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.systemFolder;
}

bool ModuleImage(ModuleHandle module, uintptr_t& begin, uintptr_t& end) {
    if (OpenHandle(module) == nullptr) return false;
    // The image is what the library's loadable segments span from its load address.
    struct Span {
        uintptr_t base;
        uintptr_t begin = UINTPTR_MAX;
        uintptr_t end = 0;
    } span{reinterpret_cast<uintptr_t>(module)};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            Span& span = *static_cast<Span*>(data);
            if (info->dlpi_addr != span.base) return 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                span.begin = std::min<uintptr_t>(span.begin, span.base + segment.p_vaddr);
                span.end = std::max<uintptr_t>(span.end,
                                               span.base + segment.p_vaddr + segment.p_memsz);
            }
            return 1;
        },
        &span);
    if (span.end <= span.begin) return false;
    begin = span.begin;
    end = span.end;
    return true;
}

}  // namespace Platform

namespace PosixControl {

void MapLibrary(const std::string& name, const std::string& path) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.libraryNames[name] = path;
}

void SetSystemFolder(const std::string& path) {
    const std::string windows = path.empty() ? std::string() : PosixState::WindowsPath(path);
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.systemFolder = Platform::Utf16FromUtf8(windows.data(), windows.size());
}

}  // namespace PosixControl
