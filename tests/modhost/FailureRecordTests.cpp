// What the mod host remembers of the mods that did not come up: boot and the game's first
// Menu_RegisterAll call run inside this program over real archives, so the failure texts
// and their count are read where the mod screen and the mods interface will read them.
#include <algorithm>
#include <map>
#include <set>

#include "InProcessLoader.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/ModHost.h"

namespace {

using Standin::LoadingScreen::Calls;

const char* const kReportedFailure = "the mod reported a failure";
const char* const kNotALibrary =
    "the library is not an i386 ELF shared object; mods for the test build are built with gcc "
    "-m32 -shared";

class FailureRecord : public InProcessLoader {
protected:
    void TearDown() override { Shutdown::Run(); }

    // The loading screen's line after each Loading_SetProgress call.
    static std::vector<std::string> ProgressLines() {
        std::vector<std::string> lines;
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.text, call.secondText);
            lines.push_back(call.text);
        }
        return lines;
    }
};

TEST_F(FailureRecord, FailuresOfBothPhasesAreKeptCountedShownAndForgottenAtShutdown) {
    Install({"alpha", "fails", "launcher_fails", "not_a_library", "starter"});
    const size_t before = LinesFrom().size();
    ASSERT_TRUE(Boot::Run());

    // Phase 0: one launcher mod up, the other refused.
    EXPECT_EQ(ModHost::FailureText("launcher_fails"), kReportedFailure);
    EXPECT_EQ(ModHost::FailureCount(), 1u);
    EXPECT_TRUE(ModHost::IsLoaded("starter"));
    EXPECT_EQ(ModHost::FailureText("starter"), "");
    const std::vector<std::string> boot = LinesFrom(before);
    EXPECT_NE(std::find(boot.begin(), boot.end(),
                        "[ERROR] 'launcher_fails' was not loaded: the mod reported a failure"),
              boot.end());
    EXPECT_NE(std::find(boot.begin(), boot.end(), "[INFO ] 1 of 2 mod libraries loaded"),
              boot.end());

    // Phase 1 counts the failure before the launcher from its first line on.
    Standin::LoadingScreen::Show(Image(), 25);
    RegisterMenus();
    EXPECT_EQ(ModHost::Failures(), (std::map<std::string, std::string>{
                                       {"fails", kReportedFailure},
                                       {"launcher_fails", kReportedFailure},
                                       {"not_a_library", kNotALibrary},
                                   }));
    EXPECT_EQ(ModHost::FailureText("not_a_library"), kNotALibrary);
    EXPECT_EQ(ModHost::FailureText("alpha"), "");
    EXPECT_EQ(ModHost::FailureCount(), 3u);
    EXPECT_EQ(ModHost::LoadedIds(), (std::set<std::string>{"alpha", "starter"}));
    EXPECT_EQ(ProgressLines(), (std::vector<std::string>{
                                   "Mods loaded 1 out of 5 (1 were not loaded)",
                                   "Mods loaded 2 out of 5 (1 were not loaded)",
                                   "Mods loaded 2 out of 5 (2 were not loaded)",
                                   "Mods loaded 2 out of 5 (3 were not loaded)",
                                   "Mods loaded 2 out of 5 (3 were not loaded)",
                               }));
    // The phase's summary, just before its closing separator.
    EXPECT_EQ(LinesFrom().end()[-2], "[INFO ] 2 of 5 mod libraries loaded");

    Shutdown::Run();
    EXPECT_TRUE(ModHost::Failures().empty());
    EXPECT_EQ(ModHost::FailureText("fails"), "");
    EXPECT_EQ(ModHost::FailureCount(), 0u);
    EXPECT_TRUE(ModHost::LoadedIds().empty());
    EXPECT_TRUE(ModHost::Loaded().empty());
}

}  // namespace
