// Kept key bindings sealed to a machine, with the loader inside this program. A program of its
// own: its children must not inherit a machine identity an earlier case had read.
#include "KeyBindingFixture.h"

namespace {

using namespace KeyBindingFixture;

// A sealed binding kept on one machine, read back on another: the kept settings refuse its
// line and say so, and the key keeps the player's binding. Each run is a child process of
// its own, since the machine identity is read once a process; and this program's own process
// never reads it, so no child inherits it.
TEST_F(KeyBindingTest, ASealedBindingKeptOnAnotherMachineIsNotPutBack) {
    const auto run = [&](const char16_t* machine, auto body) {
        return RunInChild([&] {
                   PosixControl::SetMachineGuid(machine);
                   KeptSettings::ReadBack(first, "first");
                   const int answer = body();
                   KeptSettings::Write(first);
                   return answer;
               })
            .exitCode;
    };
    const auto keep = [&] {
        return Table().BindCvar(first, kA, "volume", 1) == 1 &&
                       Table().Keep(first, kA, 1, 1) == 1
                   ? 0
                   : 1;
    };
    ASSERT_EQ(run(u"machine-a", keep), 0);
    const auto putBack = [&] {
        InputBindings::PutBackKept(first);
        return Bound(kA) == "cvar volume 1" ? 1 : 0;
    };
    const std::string refused =
        "[WARN ] [first] kept input '65' does not answer to its tag and is not put back";
    EXPECT_EQ(run(u"machine-b", putBack), 0);
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), refused), 1);
    // On the machine that kept it, it does come back. (The refusal above dropped the line
    // from the file for good, so it is kept anew first.)
    ASSERT_EQ(run(u"machine-a", keep), 0);
    EXPECT_EQ(run(u"machine-a", putBack), 1);
}

}  // namespace
