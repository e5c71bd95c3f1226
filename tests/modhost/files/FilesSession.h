// The fixture of the served-file tests: a loader session over the mods FilesArchives.py
// wrote, the game opening its data files through Package_OpenFile as it does, and its frames.
#pragma once

#include <string>
#include <vector>

#include "standin/memory/Allocator.h"
#include "modhost/ModHostSession.h"
#include "standin/files/PackageRoutines.h"

class FilesSession : public ModHostSession {
protected:
    void SetUp() override {
        ModHostSession::SetUp();
        Standin::PackageFiles::Reset();
    }

    void InstallMods(std::initializer_list<const char*> ids) { Install(ids, FILES_ARCHIVES); }

    // Boot and phase 1; the scripts the game read for its own menus on the way are forgotten,
    // so that a test sees the requests it makes itself.
    bool BootAndLoadMods() {
        const bool booted = ModHostSession::BootAndLoadMods();
        Standin::PackageFiles::Reset();
        return booted;
    }

    Standin::PackageFiles::Opened Open(const char* name) const {
        return Standin::PackageFiles::Open(image, name);
    }

    // The bytes the game got for the name, or "(none)"; a record the game could not free
    // fails the test.
    std::string Contents(const char* name) const {
        const Standin::PackageFiles::Opened opened = Open(name);
        EXPECT_EQ(opened.problem, "") << name;
        return opened.found ? opened.bytes : "(none)";
    }

    // Blocks of the game allocator still live, described; the array of the game's menus,
    // which it keeps while it runs, is left out.
    static std::vector<std::string> LiveBlocks() {
        std::vector<std::string> blocks;
        for (const Standin::LiveBlock& block : Standin::Allocator::LiveBlocks()) {
            if (block.source == ".\\MenuManager.cpp") continue;
            blocks.push_back(block.source + ":" + std::to_string(block.line) + " (" +
                             std::to_string(block.size) + " bytes)");
        }
        return blocks;
    }

    static constexpr const char* kGameMotd = "Welcome to Morvanth.\n";
    static constexpr const char* kGameCredits = "Morvanth was made by a small team, long ago.\n";
};
