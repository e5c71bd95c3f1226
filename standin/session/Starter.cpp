// Loading the loader library and calling its exports.
#include "Starter.h"

#include <dlfcn.h>

#include <utility>

namespace Standin {

// Opens a shared library by path, resolves its three exports and forwards calls to them. Load must
// succeed before the forwarding calls do anything, since each tests its own pointer first.
// Unloading, also done on destruction, does not call the library's shutdown export, so a caller
// that needs it runs Shutdown beforehand.
Starter::Starter(std::string libraryPath) : path_(std::move(libraryPath)) {}

Starter::~Starter() {
    Unload();
}

void* Starter::Export(const char* name) {
    // Clears any earlier error, so the text read after a failed lookup belongs to this one. When
    // several exports are missing, error_ keeps the first.
    dlerror();
    void* address = dlsym(library_, name);
    if (address == nullptr && error_.empty()) {
        const char* why = dlerror();
        error_ = path_ + " has no export " + name + (why ? std::string(": ") + why : "");
    }
    return address;
}

bool Starter::Load() {
    error_.clear();
    if (library_ != nullptr) return true;
    library_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* reported = dlerror();
        std::string why = reported ? reported : "";
        // dlerror starts with the file's name; say it once.
        if (why.rfind(path_ + ": ", 0) == 0) why.erase(0, path_.size() + 2);
        error_ = "cannot load " + path_ + (why.empty() ? "" : ": " + why);
        return false;
    }
    boot_ = reinterpret_cast<BootExport>(Export("Vestrel_Boot"));
    hookD3d8_ = reinterpret_cast<HookD3d8Export>(Export("Vestrel_HookD3d8"));
    shutdown_ = reinterpret_cast<ShutdownExport>(Export("Vestrel_Shutdown"));
    if (boot_ == nullptr || hookD3d8_ == nullptr || shutdown_ == nullptr) {
        // Unload leaves error_ alone, so the reason can still be read after the handle is closed.
        Unload();
        return false;
    }
    return true;
}

bool Starter::Boot() {
    return boot_ != nullptr && boot_();
}

void* Starter::HookD3d8(void* direct3d) {
    return hookD3d8_ != nullptr ? hookD3d8_(direct3d) : nullptr;
}

void Starter::Shutdown() {
    if (shutdown_ != nullptr) shutdown_();
}

void Starter::Unload() {
    boot_ = nullptr;
    hookD3d8_ = nullptr;
    shutdown_ = nullptr;
    if (library_ != nullptr) {
        dlclose(library_);
        library_ = nullptr;
    }
}

}  // namespace Standin
