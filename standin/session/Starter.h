// The starter, as the game's real one: loads the loader library by path, finds its three
// exports by name and calls them in the game's order. In the test build "loading" is
// dlopen; each GameFolder's copy of the library is a fresh instance.
#pragma once

#include <string>

namespace Standin {

class Starter {
public:
    explicit Starter(std::string libraryPath);
    ~Starter();  // unloads
    Starter(const Starter&) = delete;
    Starter& operator=(const Starter&) = delete;

    // dlopen (RTLD_NOW | RTLD_LOCAL) and the three export lookups. False, with Error()
    // naming the library and what failed; nothing stays loaded then.
    bool Load();
    bool Loaded() const { return library_ != nullptr; }
    const std::string& Error() const { return error_; }

    // The exports. Calling one while nothing is loaded is a test's mistake: Boot answers
    // false, HookD3d8 nullptr, Shutdown nothing.
    bool Boot();
    void* HookD3d8(void* direct3d);
    void Shutdown();

    // dlclose; harmless when nothing is loaded.
    void Unload();

private:
    using BootExport = bool(__attribute__((cdecl))*)();
    using HookD3d8Export = void*(__attribute__((cdecl))*)(void*);
    using ShutdownExport = void(__attribute__((cdecl))*)();

    void* Export(const char* name);

    std::string path_;
    std::string error_;
    void* library_ = nullptr;
    BootExport boot_ = nullptr;
    HookD3d8Export hookD3d8_ = nullptr;
    ShutdownExport shutdown_ = nullptr;
};

}  // namespace Standin
