// The launcher tests' fixture: the loader inside the test program over the stand-in game
// (booted by each test), so that mod handles can be made and the launcher's table called as a mod calls it,
// while the game runs its launcher dialog through the routines' addresses. The window double
// starts empty for each test; what the handlers heard is kept in g_heard.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "platform/posix/PosixWindows.h"
#include "screens/launcher/LauncherCapability.h"
#include "standin/launcher/LauncherRoutines.h"

namespace LauncherTest {

// What the handlers heard, one line per call: "<tag> <event>" and, for a command, its first
// word; "(open)" when the dialog was open to the mod at that moment.
inline std::vector<std::string> g_heard;
// Run inside the handler of event 0, while the dialog is up.
inline std::function<void()> g_whileShown;
// The commands the handler answers itself.
inline std::vector<uint32_t> g_answer;

inline ModHandle* g_handle = nullptr;

inline void Hear(const char* tag, int event, void* data) {
    std::string line = std::string(tag) + " " + std::to_string(event);
    if (event == OXEL_LAUNCHER_COMMAND && data != nullptr) {
        auto* command = static_cast<LauncherCommand*>(data);
        line += " " + std::to_string(command->first);
        for (uint32_t answered : g_answer) {
            if (command->first == answered) command->handled = 1;
        }
    }
    if (LauncherCapability::Table().IsOpen(g_handle) == 1) line += " (open)";
    g_heard.push_back(line);
    if (event == OXEL_LAUNCHER_SHOWN && g_whileShown) g_whileShown();
}

inline void OXEL_CALL HandlerA(int event, void* data, void* user) {
    Hear(static_cast<const char*>(user), event, data);
}
inline void OXEL_CALL HandlerB(int event, void* data, void*) { Hear("B", event, data); }

class LauncherFixture : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        PosixWindows::Reset();
        Standin::Launcher::SetUp(Image());
        g_heard.clear();
        g_whileShown = nullptr;
        g_answer.clear();
        handle = ModHandle::New();
        handle->id = "launcher_test";
        g_handle = handle;
    }
    void TearDown() override {
        ModHandle::Delete(handle);
        g_handle = nullptr;
        g_whileShown = nullptr;
        Shutdown::Run();
        PosixWindows::Reset();
    }

    const LauncherInterface& Table() const { return LauncherCapability::Table(); }

    // The game's start: the launcher's own run with these commands from the player.
    int RunLauncher(std::vector<int> commands) {
        Standin::Launcher::Script(std::move(commands));
        return Standin::Launcher::Run(Image());
    }

    // A handler of each of the four events, tagged.
    void ListenToAll(const char* tag) {
        for (int event = 0; event < 4; ++event) {
            ASSERT_NE(Table().AddHandler(handle, event, &HandlerA, const_cast<char*>(tag)), 0u);
        }
    }

    ModHandle* handle = nullptr;
};

}  // namespace LauncherTest
