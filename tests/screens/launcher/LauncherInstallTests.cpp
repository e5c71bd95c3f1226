// The launcher's install over a game whose routines are not all as the loader expects: one of
// the four located routines changed where the hook steals its bytes costs the whole
// capability (and the hooks placed before it come out again); the own run changed costs only
// the skip.
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LauncherFixture.h"

namespace LauncherTest {
namespace {

namespace Game = Standin::Launcher;

// One byte of the game's code changed for as long as the object lives.
class ChangedByte {
public:
    ChangedByte(uintptr_t address, uint8_t value) : at_(reinterpret_cast<uint8_t*>(address)) {
        page_ = reinterpret_cast<void*>(address & ~uintptr_t{4095});
        mprotect(page_, 8192, PROT_READ | PROT_WRITE | PROT_EXEC);
        old_ = *at_;
        *at_ = value;
    }
    ~ChangedByte() {
        *at_ = old_;
        mprotect(page_, 8192, PROT_READ | PROT_EXEC);
    }

private:
    uint8_t* at_;
    void* page_;
    uint8_t old_;
};

class LauncherInstall : public LauncherFixture {
protected:
    bool Logged(size_t from, const std::string& start) const {
        const std::vector<std::string> lines = LinesFrom(from);
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.compare(0, start.size(), start) == 0;
        });
    }
    std::vector<uint8_t> BytesAt(uint32_t address, size_t count) const {
        const auto* at = Image().At<uint8_t>(address);
        return std::vector<uint8_t>(at, at + count);
    }
};

TEST_F(LauncherInstall, ARoutineThatOpensDifferentlyCostsTheCapabilityAndLeavesNoHook) {
    const std::vector<uint8_t> initDialog = BytesAt(Standin::kLauncherOnInitDialogAddress, 9);
    // The boot makes the log anew, so its lines are all this case's.
    const size_t from = 0;
    {
        // The exception handler the command routine pushes is another one.
        ChangedByte changed(Image().Address(Standin::kLauncherOnCommandAddress) + 3, 0x47);
        ASSERT_TRUE(Boot::Run());
        EXPECT_TRUE(Logged(from, "[ERROR] Launcher_OnCommand does not open with the "
                                 "instructions Vestrel steals ("));
        EXPECT_FALSE(Logged(from, "[INFO ] Launcher interface installed"));
        EXPECT_TRUE(Logged(from, "[WARN ] These subsystems are not available and mods needing "
                                 "them will be refused: launcher"));
        EXPECT_EQ(LauncherCapability::Table().size, 0u);
        // The routine hooked before it has its own bytes back.
        EXPECT_EQ(BytesAt(Standin::kLauncherOnInitDialogAddress, 9), initDialog);
    }
    EXPECT_EQ(RunLauncher({Game::kReadme, Game::kPlay}), 1);
    EXPECT_EQ(Game::LastRun().commands, (std::vector<uint32_t>{1003, 1}));
}

TEST_F(LauncherInstall, AnOwnRunThatOpensDifferentlyOnlyCostsTheSkip) {
    const size_t from = 0;
    ChangedByte changed(Image().Address(Standin::kLauncherOwnRunAddress) + 3, 0x19);
    ASSERT_TRUE(Boot::Run());
    const std::vector<std::string> lines = LinesFrom(from);
    const auto warn = std::find(lines.begin(), lines.end(),
                                "[WARN ] The launcher's own run was not taken, so a mod cannot "
                                "skip it");
    ASSERT_NE(warn, lines.end());
    ASSERT_NE(warn + 1, lines.end());
    EXPECT_EQ(*(warn + 1), "[INFO ] Launcher interface installed");
    EXPECT_FALSE(Logged(from, "[ERROR]"));
    EXPECT_EQ(Table().SkipOwnRun(handle, 1), 0);
    EXPECT_FALSE(LauncherCapability::SkippingOwnRun());
    ListenToAll("A");
    EXPECT_EQ(Game::RunOther(Image()), Game::kQuit);
    EXPECT_TRUE(g_heard.empty());
}

}  // namespace
}  // namespace LauncherTest
