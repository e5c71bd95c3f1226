// The fixture of every test that drives the real loader library: the stand-in game mapped,
// a fresh game folder with its own copy of the library, and the starter that loads it.
// The platform's injected failures and captures are cleared before and after each test.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/files/GameFolder.h"
#include "standin/image/GameImage.h"
#include "LogLines.h"
#include "standin/session/Starter.h"
#include "WindowsPath.h"
#include "platform/posix/PosixControl.h"

class LoaderSession : public ::testing::Test {
protected:
    LoaderSession() : folder(VESTREL_LIBRARY_PATH), starter(folder.Library()) {}

    void SetUp() override {
        PosixControl::Reset();
        unsetenv("VESTREL_CONSOLE");
        ASSERT_TRUE(image.Map()) << image.Error();
        ASSERT_TRUE(folder.Ok()) << folder.Error();
        ASSERT_TRUE(starter.Load()) << starter.Error();
    }

    void TearDown() override {
        // As the real starter does at the end: mods a test left loaded are unloaded, so their
        // copies (named by this process's id) do not stay mapped into the next test.
        starter.Shutdown();
        starter.Unload();
        image.Unmap();
        unsetenv("VESTREL_CONSOLE");
        PosixControl::Reset();
    }

    // The loaded library's module handle: its base address, as on Windows.
    void* LibraryModule() const {
        void* library = dlopen(folder.Library().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) return nullptr;
        Dl_info info{};
        void* boot = dlsym(library, "Vestrel_Boot");
        dlclose(library);
        return boot != nullptr && dladdr(boot, &info) != 0 ? info.dli_fbase : nullptr;
    }

    // The log's bytes, empty when there is none.
    std::string LogBytes(const std::string& path) const {
        return Standin::GameFolder::ReadFile(path).value_or(std::string());
    }
    std::string LogBytes() const { return LogBytes(folder.Log()); }

    // The log's lines without the byte-order mark and the time stamps: "[INFO ] text",
    // or the separator's 60 dashes.
    static std::vector<std::string> Lines(const std::string& bytes) {
        return LogLines::FromFile(bytes);
    }
    std::vector<std::string> Lines() const { return Lines(LogBytes()); }
    // Whether the log holds line, whole, and how many times.
    bool Logged(const std::string& line) const { return LogLines::Has(Lines(), line); }
    size_t CountLogged(const std::string& line) const { return LogLines::Count(Lines(), line); }

    Standin::GameImage image;
    Standin::GameFolder folder;
    Standin::Starter starter;
};
