// The fixture of the tests that call ModHandle::Load and the load phases inside the test
// program: the mods-folder session (paths set once for the program), the test archives'
// manifests read as discovery reads them, and what a test looks for afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "MappedFiles.h"
#include "ModsFolderSession.h"
#include "core/mods/ModHandle.h"
#include "core/text/Text.h"
#include "modhost/ModDiscovery.h"
#include "platform/posix/PosixControl.h"

class ModHandleLoadTest : public ModsFolderSession {
protected:
    void TearDown() override {
        ModHandle::Delete(handle);
        ModsFolderSession::TearDown();
    }

    // The manifest of one of the test archives, with its archive open.
    static ModManifest Manifest(const std::string& id) {
        std::vector<ModManifest> list;
        std::unordered_map<std::string, size_t> ids;
        const std::string path = std::string(MOD_TEST_ARCHIVES) + "/" + id + ".oxel";
        EXPECT_TRUE(ModDiscovery::ReadArchive(Text::WideFromUtf8(path), list, ids)) << path;
        return list.empty() ? ModManifest() : std::move(list.front());
    }

    static std::string CopyName(const std::string& id) {
        return id + "." + std::to_string(getpid()) + ".dll";
    }
    static std::string CopyPath(const std::string& id) {
        return Cache(CopyName(id));
    }
    // The library is loaded from its transient copy, and mapped while not freed.
    static bool Mapped(const std::string& id) { return MapsFileNamed(CopyName(id)); }

    // How many debugger lines hold text: every line of the log goes there too.
    static size_t Logged(const std::string& text) {
        const std::vector<std::string> lines = PosixControl::DebugOutput();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    ModHandle* handle = ModHandle::New();
};

