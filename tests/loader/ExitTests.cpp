// The game's own exit: App_Shutdown detoured at boot runs the whole teardown, then the game's
// routine, then takes its hook out and runs the final step; whichever of the game's exit and
// Vestrel_Shutdown comes second finds nothing left to do.
#include <algorithm>
#include <cstring>
#include <vector>

#include "standin/game/ExitRoutines.h"
#include "ModHostSession.h"
#include "standin/image/ScanLayout.h"

namespace {

// JMP rel32: the hook's first byte over the routine.
constexpr uint8_t kJump = 0xE9;

class ExitTest : public ModHostSession {
protected:
    void SetUp() override {
        ModHostSession::SetUp();
        Standin::GameExits::Reset();
    }
    void TearDown() override {
        Standin::GameExits::Reset();
        PosixControl::RefuseProtectionChangeAt(nullptr);
        ModHostSession::TearDown();
    }

    void Remap(const Standin::ImageLayout& layout) {
        image.Unmap();
        ASSERT_TRUE(image.Map(layout)) << image.Error();
    }

    const uint8_t* Routine() const { return image.At<uint8_t>(Standin::kAppShutdownAddress); }
    bool Unhooked() const {
        return std::memcmp(Routine(), Standin::kAppShutdownPrologue,
                           sizeof Standin::kAppShutdownPrologue) == 0;
    }

    // The game ending by itself.
    void ExitGame() const {
        reinterpret_cast<Standin::AppShutdownRoutine>(
            image.Address(Standin::kAppShutdownAddress))();
    }
};

TEST_F(ExitTest, TheGameExitRunsTheTeardownThenTheGameRoutineThenTheFinalStep) {
    Install({"sample_greeter"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_TRUE(Logged("[INFO ] App_Shutdown hooked at 0x00424EF0, the loader will be torn "
                       "down with the game"));
    EXPECT_EQ(Routine()[0], kJump);

    std::vector<std::string> seenByTheGame;
    uint8_t firstByteSeen = 0;
    Standin::GameExits::Observe([&] {
        seenByTheGame = Lines();
        firstByteSeen = Routine()[0];
    });
    const size_t running = Lines().size();
    ExitGame();

    EXPECT_EQ(Standin::GameExits::Count(), 1u);
    // The whole teardown had run when the game's routine ran, and nothing came after it.
    const std::string closed = LogBytes();
    EXPECT_EQ(seenByTheGame, Lines(closed));
    EXPECT_EQ(Window(Lines(closed), running, 3),
              (std::vector<std::string>{"[INFO ] Vestrel shutting down",
                                        "[INFO ] Unloading 1 mod library",
                                        "[INFO ] [sample_greeter] goodbye after no frames"}));
    // The hook stayed while its detour ran and was taken out once the game's routine returned.
    EXPECT_EQ(firstByteSeen, kJump);
    EXPECT_TRUE(Unhooked());
    EXPECT_TRUE(CopiesOnDisk().empty());

    // The starter's own call afterwards, and a boot after it, find the library finished.
    starter.Shutdown();
    EXPECT_FALSE(starter.Boot());
    EXPECT_EQ(LogBytes(), closed);
    EXPECT_EQ(Standin::GameExits::Count(), 1u);
}

TEST_F(ExitTest, AfterVestrelShutdownTheGameExitsThroughItsOwnRoutineAlone) {
    ASSERT_TRUE(starter.Boot());
    starter.Shutdown();
    EXPECT_TRUE(Unhooked());
    const std::string closed = LogBytes();

    ExitGame();
    EXPECT_EQ(Standin::GameExits::Count(), 1u);
    EXPECT_EQ(LogBytes(), closed);
}

TEST_F(ExitTest, AHookThatCannotComeOffStillLeadsTheGameToItsRoutineAndNothingElse) {
    ASSERT_TRUE(starter.Boot());
    // The routine cannot be made writable again: it keeps jumping to the detour.
    PosixControl::RefuseProtectionChangeAt(Routine());
    starter.Shutdown();
    PosixControl::RefuseProtectionChangeAt(nullptr);
    ASSERT_EQ(Routine()[0], kJump);
    const std::string closed = LogBytes();

    // The detour runs no second teardown and no final step, and still reaches the game.
    ExitGame();
    EXPECT_EQ(Standin::GameExits::Count(), 1u);
    EXPECT_EQ(LogBytes(), closed);
}

// App_Shutdown left alone at boot: its PUSH carries an address of the game's (another build's,
// or one a game loaded elsewhere has relocated), or the routine cannot be made writable.
struct UnhookedExit {
    const char* name;
    Standin::ImageLayout (*layout)();
    bool notWritable;
    // The ERROR line that tells why, by its start and its end.
    const char* refusedStart;
    const char* refusedEnd;
};

void PrintTo(const UnhookedExit& exit, std::ostream* out) { *out << exit.name; }

class UnhookedExitTest : public ExitTest, public ::testing::WithParamInterface<UnhookedExit> {};

TEST_P(UnhookedExitTest, IsNotHookedAndOnlyVestrelShutdownTearsDown) {
    const UnhookedExit& exit = GetParam();
    Remap(exit.layout());
    if (exit.notWritable) PosixControl::RefuseProtectionChangeAt(Routine());
    ASSERT_TRUE(starter.Boot());
    PosixControl::RefuseProtectionChangeAt(nullptr);
    const std::string refused = exit.refusedStart;
    const std::string lost = exit.refusedEnd;
    const std::vector<std::string> lines = Lines();
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& text) {
        return text.rfind(refused, 0) == 0;
    });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->substr(line->size() - std::min(line->size(), lost.size())), lost);
    EXPECT_EQ(Routine()[0], Standin::kAppShutdownPrologue[0]);

    // The game's exit is its own alone; the starter's call tears the loader down.
    const std::string running = LogBytes();
    ExitGame();
    EXPECT_EQ(Standin::GameExits::Count(), 1u);
    EXPECT_EQ(LogBytes(), running);
    EXPECT_EQ(ShutDown().at(0), "[INFO ] Vestrel shutting down");
}

Standin::ImageLayout OtherText() {
    Standin::ImageLayout layout;
    for (Standin::Routine& routine : layout.routines) {
        if (routine.name == "App_Shutdown") routine.fills[0] = Standin::Fill::Raw({0, 0, 0x4D, 0});
    }
    return layout;
}

Standin::ImageLayout TheGame() { return Standin::ImageLayout(); }

const char* const kOtherOpening =
    "[ERROR] App_Shutdown does not open with the instructions Vestrel steals (";
const char* const kCannotCleanUp = "); the loader cannot clean up on exit";

INSTANTIATE_TEST_SUITE_P(
    Refusals, UnhookedExitTest,
    ::testing::Values(
        UnhookedExit{"AnotherBuild", &OtherText, false, kOtherOpening, kCannotCleanUp},
        UnhookedExit{"LoadedElsewhere", &Standin::ShiftedLayout, false, kOtherOpening,
                     kCannotCleanUp},
        UnhookedExit{"NotWritable", &TheGame, true, "[ERROR] Cannot hook App_Shutdown: ",
                     ": cannot make the target writable"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
