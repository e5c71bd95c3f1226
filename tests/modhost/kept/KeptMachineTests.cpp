// Kept settings between machines: each run of the game is a process of its own (a child of
// the test program, which itself never reads a machine identity), on a machine whose
// MachineGuid the test sets or makes unreadable. A kept file copied to another machine is
// refused there; between two machines that cannot read their MachineGuid it travels.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/ModHost.h"
#include "modhost/kept/KeptSettings.h"

namespace {

const char* const kGreeter = "sample_greeter";
const char16_t* const kUnreadable = nullptr;

class KeptMachine : public InProcessLoader {
protected:
    // One run of the game on a machine (kUnreadable: one whose MachineGuid cannot be read):
    // boot, the mods loaded on the loading screen, body with the greeter's handle, the
    // game's end. Answers body's answer, or -1 when the run did not get that far.
    template <typename Body>
    static int RunGame(const char16_t* machine, Body body) {
        return RunInChild([&] {
                   if (machine == kUnreadable) {
                       PosixControl::MakeMachineGuidUnreadable(true);
                   } else {
                       PosixControl::SetMachineGuid(machine);
                   }
                   if (!Boot::Run()) return 100;
                   Standin::LoadingScreen::Show(Image());
                   RegisterMenus();
                   ModHandle* greeter = nullptr;
                   for (ModHandle* handle : ModHost::Loaded()) {
                       if (handle->id == kGreeter) greeter = handle;
                   }
                   const int answer = greeter != nullptr ? body(greeter) : 101;
                   Shutdown::Run();
                   Shutdown::Final();
                   return answer;
               })
            .exitCode;
    }

    // A run that keeps volume 7 for the greeter.
    static int KeepVolume(const char16_t* machine) {
        return RunGame(machine, [](ModHandle* greeter) {
            return KeptSettings::Set(greeter, {"config", "volume", {"7"}}) ? 0 : 1;
        });
    }
    // A run that answers how many config settings the greeter got back.
    static int ReadBack(const char16_t* machine) {
        return RunGame(machine, [](ModHandle* greeter) {
            return static_cast<int>(KeptSettings::List(greeter, "config").size());
        });
    }

    static size_t Logged(const std::string& line) {
        const std::vector<std::string> lines = LinesFrom();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

const char* const kRefused =
    "[WARN ] [sample_greeter] kept config 'volume' does not answer to its tag and is not put back";
const char* const kNotTied =
    "[WARN ] MachineGuid could not be read, so kept state is not tied to this machine";

TEST_F(KeptMachine, AKeptFileCopiedToAnotherMachineIsRefusedThere) {
    Install({kGreeter});
    ASSERT_EQ(KeepVolume(u"machine-a"), 0);
    EXPECT_EQ(ReadBack(u"machine-a"), 1);
    EXPECT_EQ(Logged(kRefused), 0u);

    EXPECT_EQ(ReadBack(u"machine-b"), 0);
    EXPECT_EQ(Logged(kRefused), 1u);
    // The write at its unload left the refused line out for good.
    EXPECT_FALSE(std::filesystem::exists(Folder().Mods() + "/state/sample_greeter.torve"));

    ASSERT_EQ(KeepVolume(u"machine-a"), 0);
    EXPECT_EQ(ReadBack(kUnreadable), 0);
    EXPECT_EQ(Logged(kRefused), 1u);
    EXPECT_EQ(Logged(kNotTied), 1u);
}

TEST_F(KeptMachine, BetweenMachinesThatCannotReadTheirGuidAKeptFileTravels) {
    Install({kGreeter});
    ASSERT_EQ(KeepVolume(kUnreadable), 0);
    EXPECT_EQ(Logged(kNotTied), 1u);
    EXPECT_EQ(ReadBack(kUnreadable), 1);
    EXPECT_EQ(Logged(kNotTied), 1u);
    EXPECT_EQ(Logged(kRefused), 0u);
    // A machine that reads its MachineGuid is another machine.
    EXPECT_EQ(ReadBack(u"machine-a"), 0);
    EXPECT_EQ(Logged(kRefused), 1u);
}

}  // namespace
