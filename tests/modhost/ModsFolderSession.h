// For tests that run the loader's mods-folder code inside the test program: paths are set
// once per process, so every test of the program shares one temporary game folder (with
// its mods and cache folders) and opens its own log there.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "LogLines.h"
#include "WindowsPath.h"
#include "core/TestFiles.h"
#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "platform/posix/PosixControl.h"

class ModsFolderSession : public ::testing::Test {
protected:
    // The game folder, made and handed to Paths at the first use.
    static const TestFiles::Folder& Game() {
        static const TestFiles::Folder folder;
        static const bool ready = [] {
            mkdir(folder.File("mods").c_str(), 0755);
            Paths::SetLoaderModule(kLoaderModule);
            PosixControl::OverrideModuleFileName(
                kLoaderModule, Text::WideFromUtf8(WindowsPath(folder.File("Vestrel.so"))));
            return Paths::Init();
        }();
        EXPECT_TRUE(ready);
        return folder;
    }

    void SetUp() override {
        PosixControl::Reset();
        unsetenv("VESTREL_CONSOLE");
        Game();
        ASSERT_TRUE(Log::Open(Game().WideFile("torve.log")));
    }
    void TearDown() override {
        Log::Close();
        PosixControl::Reset();
    }

    static std::string Mods(const std::string& name) { return Game().File("mods/" + name); }
    static std::string Cache(const std::string& name) {
        return Game().File("mods/.cache/" + name);
    }
    // The log's lines so far, "[LEVEL] text", without the byte-order mark and time stamps.
    static std::vector<std::string> LogLines() {
        return ::LogLines::FromFile(TestFiles::Read(Game().File("torve.log")));
    }

private:
    static inline void* const kLoaderModule = reinterpret_cast<void*>(0x10000000);
};
