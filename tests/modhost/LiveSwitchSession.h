// The fixture of the live-switching tests: the loader booted inside the test program over the
// switching mods' archives, the mods loaded on the game's loading screen, which the game then
// takes down, and frames played one by one. The mods' scripts come from the environment
// (SwitchingMod.c); a test reads the mod host's records, the log, enabled.cfg and what the
// game gets when it opens a file.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FailingAllocator.h"
#include "InProcessLoader.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "standin/files/PackageRoutines.h"

class LiveSwitchSession : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        unsetenv("VESTREL_TEST_SWITCHES");
        unsetenv("VESTREL_TEST_REFUSE");
        Standin::Dialogs::Reset();
    }
    void TearDown() override {
        Shutdown::Run();
        FailingAllocator::PoisonFreed(false);
        unsetenv("VESTREL_TEST_SWITCHES");
        unsetenv("VESTREL_TEST_REFUSE");
        PosixControl::Reset();
    }

    // Boots over the installed mods with the script, and loads them on the loading screen,
    // which the game takes down again before its first frame.
    void Start(const std::string& script = "") {
        setenv("VESTREL_TEST_SWITCHES", script.c_str(), 1);
        first_ = LinesFrom().size();
        ASSERT_TRUE(Boot::Run());
        Standin::LoadingScreen::Show(Image());
        RegisterMenus();
        Standin::LoadingScreen::Hide(Image());
        Standin::LoadingScreen::Reset();
        Standin::Dialogs::Reset();
    }

    // Plays frames up to and including the frame whose number is last (the first is 0), and
    // answers the log lines they wrote.
    std::vector<std::string> PlayTo(int last) {
        const size_t before = LinesFrom().size();
        for (; frame_ <= last; ++frame_) RunFrame();
        return LinesFrom(before);
    }

    // Frames count from 0 again, for a test that boots once more.
    void Rewind() { frame_ = 0; }

    // This boot's lines.
    std::vector<std::string> Log() const { return LinesFrom(first_); }

    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    static ModHandle* Handle(const std::string& id) {
        for (ModHandle* handle : ModHost::Loaded()) {
            if (handle->id == id) return handle;
        }
        return nullptr;
    }

    // What the game reads when it opens the file now.
    static std::string GameReads(const char* name) {
        const Standin::PackageFiles::Opened opened = Standin::PackageFiles::Open(Image(), name);
        return opened.found ? opened.bytes : "<none>";
    }

    static std::string SwitchesFile() {
        return Standin::GameFolder::ReadFile(Folder().Mods() + "/enabled.cfg").value_or("<none>");
    }
    // enabled.cfg's switch lines ("id 0"), without its comments.
    static std::vector<std::string> SwitchLines() {
        std::vector<std::string> lines;
        const std::string text = SwitchesFile();
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            if (text[at] != '#') lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    static void WriteSwitchesFile(const std::string& text) {
        ASSERT_TRUE(Folder().WriteModsFile("enabled.cfg", text));
    }

private:
    size_t first_ = 0;
    int frame_ = 0;
};
