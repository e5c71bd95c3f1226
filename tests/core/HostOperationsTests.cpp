// The two core operations that reach the game: the game's module and the fatal stop, which
// calls the game's fatal-error routine (the stand-in's keeps the message and returns). Both
// follow the host check, which keeps its result for the life of the process: one test.
#include "ModFixture.h"
#include "core/game/HostModule.h"
#include "core/mods/CoreOperations.h"
#include "standin/game/FatalRoutine.h"
#include "standin/image/GameImage.h"

namespace {

class HostOperationsTest : public ModFixture {};

TEST_F(HostOperationsTest, GameModuleAndFatalStopFollowTheHostCheck) {
    Standin::FatalErrors::Reset();
    ModHandle* mod = NewHandle("doomed");
    ModApi::Build(mod);

    // Before the check the game is not known: the fatal stop is a log line only.
    Standin::GameImage image;
    Standin::ImageLayout shifted;
    shifted.base = 0x20000000;
    ASSERT_TRUE(image.Map(shifted)) << image.Error();
    EXPECT_EQ(mod->host.GetHostModule(), nullptr);
    mod->host.Fatal(mod, "before the check");
    EXPECT_TRUE(Standin::FatalErrors::Messages().empty());

    ASSERT_TRUE(HostModule::Check());
    EXPECT_EQ(mod->host.GetHostModule(), reinterpret_cast<void*>(image.Base()));
    // The routine is found at its game address shifted by the load delta, and the mod's text
    // reaches it as an argument, not as its format.
    mod->host.Fatal(mod, "out of memory: 100% %s %n");
    EXPECT_EQ(Standin::FatalErrors::Messages(),
              (std::vector<std::string>{"out of memory: 100% %s %n"}));

    // The game gone from under the loader: nothing is called where no code is.
    image.Unmap();
    mod->host.Fatal(mod, "after the game is gone");
    EXPECT_EQ(Standin::FatalErrors::Messages().size(), 1u);
    mod->host.Fatal(nullptr, "no handle");

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR] [doomed] FATAL: before the check",
                           "[WARN ] Host module is loaded at 0x20000000 instead of 0x00400000, "
                           "addresses are shifted by 0x1FC00000",
                           "[ERROR] [doomed] FATAL: out of memory: 100% %s %n",
                           "[ERROR] [doomed] FATAL: after the game is gone",
                           "[ERROR] A mod called Fatal with an invalid handle or message",
                       }));
}

}  // namespace
