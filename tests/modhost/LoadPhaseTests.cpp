// The two load phases through the loaded loader: launcher mods at boot, the rest when the
// game first calls Menu_RegisterAll, with the progress line on its loading screen.
#include "ModHostSession.h"

namespace {

using Standin::LoadingScreen::Calls;
using Standin::LoadingScreen::Object;
using Standin::MenuRegistrations::Call;

const std::string kSeparator(60, '-');
const std::string kHooked =
    "[INFO ] Mods will be loaded on the loading screen, before the game registers its menus";
const std::string kNotUp =
    "[WARN ] The loading screen was not up when the game came to register its menus, so the "
    "mods are loaded without it";

class LoadPhaseTest : public ModHostSession {};

TEST_F(LoadPhaseTest, LauncherModsLoadAtBootAndTheRestOnTheLoadingScreen) {
    Install({"alpha", "beta", "files_only", "gamma", "starter"});
    ASSERT_TRUE(folder.WriteModsFile("enabled.cfg", "gamma 0\r\n"));
    ASSERT_TRUE(starter.Boot());

    const std::vector<std::string> boot = Lines();
    const size_t phase = IndexOf(boot, "[INFO ] Loading 1 mod library before the launcher");
    ASSERT_LT(phase, boot.size());
    EXPECT_EQ(Window(boot, phase - 1, 7),
              (std::vector<std::string>{
                  kSeparator,
                  "[INFO ] Loading 1 mod library before the launcher",
                  "[INFO ] [starter] declares 'launcher'",
                  "[INFO ] [starter] init starter 1.2.3",
                  "[INFO ] 1 of 1 mod library loaded",
                  kSeparator,
                  kHooked,
              }));

    Standin::LoadingScreen::Show(image, 40);
    const ProbeResult result = RegisterMenus();
    EXPECT_EQ(result.stackLeft, 8u);

    // gamma is switched off and files_only has no library: neither is tried. The line counts
    // the mod loaded before the launcher too.
    EXPECT_EQ(LinesFrom(boot.size()), (std::vector<std::string>{
                                          kSeparator,
                                          "[INFO ] Loading 2 mod libraries on the loading screen",
                                          "[INFO ] [alpha] init alpha 1.2.3",
                                          "[INFO ] [beta] init beta 1.2.3",
                                          "[INFO ] 3 of 3 mod libraries loaded",
                                          kSeparator,
                                      }));
    EXPECT_EQ(DescribeAll(Calls()),
              (std::vector<std::string>{
                  "'Mods loaded 1 of 3' / 'Mods loaded 1 of 3' at 40, drawn, busy 1, shown 1",
                  "'Mods loaded 2 of 3' / 'Mods loaded 2 of 3' at 40, drawn, busy 1, shown 1",
                  "'Mods loaded 3 of 3' / 'Mods loaded 3 of 3' at 40, drawn, busy 1, shown 1",
                  "'Mods loaded 3 of 3' / 'Mods loaded 3 of 3' at 40, drawn, busy 1, shown 1",
              }));
    for (const auto& call : Calls()) EXPECT_EQ(call.ecx, RecordAddress());
    EXPECT_EQ(Object().busy, 0);
    EXPECT_EQ(Object().modsShown, 1);

    // The game's own routine ran after the mods were up.
    const std::vector<Call> registrations = Standin::MenuRegistrations::Calls();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].progressCallsBefore, 4u);
    EXPECT_EQ(registrations[0].menus, (std::vector<std::string>{"main", "options"}));
    EXPECT_TRUE(LinesAbout("gamma").empty());
    EXPECT_TRUE(LinesAbout("files_only").empty());
}

TEST_F(LoadPhaseTest, APhaseWithoutModsLogsNothingAndAFailureChangesTheLine) {
    Install({"alpha", "fails"});
    ASSERT_TRUE(starter.Boot());
    // Right after the capabilities' summary comes the hook's line: phase 0 had nothing.
    const std::vector<std::string> boot = Lines();
    const size_t hooked = IndexOf(boot, kHooked);
    ASSERT_LT(hooked, boot.size());
    EXPECT_NE(boot[hooked - 1].find("subsystems are"), std::string::npos) << boot[hooked - 1];

    Standin::LoadingScreen::Show(image);
    RegisterMenus();
    EXPECT_EQ(LinesFrom(boot.size()),
              (std::vector<std::string>{
                  kSeparator,
                  "[INFO ] Loading 2 mod libraries on the loading screen",
                  "[INFO ] [alpha] init alpha 1.2.3",
                  "[INFO ] [fails] init fails 1.2.3",
                  "[ERROR] 'fails' was not loaded: the mod reported a failure",
                  "[INFO ] 1 of 2 mod libraries loaded",
                  kSeparator,
              }));
    EXPECT_EQ(DescribeAll(Calls()),
              (std::vector<std::string>{
                  "'Mods loaded 0 of 2' / 'Mods loaded 0 of 2' at 0, drawn, busy 1, shown 1",
                  "'Mods loaded 1 of 2' / 'Mods loaded 1 of 2' at 0, drawn, busy 1, shown 1",
                  "'Mods loaded 1 out of 2 (1 were not loaded)' / 'Mods loaded 1 out of 2 (1 were "
                  "not loaded)' at 0, drawn, busy 1, shown 1",
                  "'Mods loaded 1 out of 2 (1 were not loaded)' / 'Mods loaded 1 out of 2 (1 were "
                  "not loaded)' at 0, drawn, busy 1, shown 1",
              }));
}

TEST_F(LoadPhaseTest, TheBarIsPutBackToItsValueFromBeforeTheModsAfterEachOne) {
    // bar_mover moves the loading bar to 90 from its OxelInit.
    Install({"alpha", "bar_mover", "beta"});
    ASSERT_TRUE(starter.Boot());
    Standin::LoadingScreen::Show(image, 40);
    RegisterMenus();

    ASSERT_TRUE(Logged("[INFO ] [bar_mover] init bar_mover 1.2.3"));
    // Before the mods, after each of the three, and once more at the end.
    std::vector<int32_t> drawnAt;
    for (const auto& call : Calls()) drawnAt.push_back(call.progress);
    EXPECT_EQ(drawnAt, std::vector<int32_t>(5, 40));
    EXPECT_EQ(Object().progress, 40);
}

// The game registering its menus while another dialog, or none, is current.
struct NotUpCase {
    const char* name;
    int32_t type;
    bool withObject;
};

void PrintTo(const NotUpCase& dialog, std::ostream* out) { *out << dialog.name; }

class LoadingScreenNotUpTest : public ModHostSession,
                               public ::testing::WithParamInterface<NotUpCase> {};

TEST_P(LoadingScreenNotUpTest, ModsLoadWithoutProgressAfterTheWarning) {
    Install({"alpha"});
    ASSERT_TRUE(starter.Boot());
    const size_t booted = Lines().size();
    Standin::LoadingScreen::ShowOther(image, GetParam().type, GetParam().withObject);

    RegisterMenus();
    EXPECT_EQ(LinesFrom(booted), (std::vector<std::string>{
                                     kNotUp,
                                     kSeparator,
                                     "[INFO ] Loading 1 mod library on the loading screen",
                                     "[INFO ] [alpha] init alpha 1.2.3",
                                     "[INFO ] 1 of 1 mod library loaded",
                                     kSeparator,
                                 }));
    EXPECT_TRUE(Calls().empty());
    // Another dialog's object is not the loading screen's: nothing is written into it.
    EXPECT_EQ(Object().busy, 0);
    EXPECT_EQ(Object().modsShown, 0);
    EXPECT_STREQ(Object().text, "");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LoadingScreenNotUpTest,
                         ::testing::Values(NotUpCase{"NoDialog", 0, false},
                                           NotUpCase{"LoadingScreenWithoutObject", 7, false},
                                           NotUpCase{"AnotherDialog", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadPhaseTest, MenuRegisterAllRunsAsIfTheGameCalledItDirectly) {
    // Unhooked first: what the game's routine sees and leaves when nothing stands between.
    const ProbeResult direct = RegisterMenus();
    Install({"alpha"});
    ASSERT_TRUE(starter.Boot());
    Standin::LoadingScreen::Show(image);
    // Through the detour, which loads a mod (and so runs a good deal of code) on the way.
    const ProbeResult hooked = RegisterMenus();
    ASSERT_TRUE(Logged("[INFO ] [alpha] init alpha 1.2.3"));
    const size_t loaded = Lines().size();
    const ProbeResult again = RegisterMenus();

    const std::vector<Call> calls = Standin::MenuRegistrations::Calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const Call& call : calls) {
        EXPECT_EQ(call.ecx, kMenuSystem);
        EXPECT_EQ(call.edx, static_cast<uint32_t>(image.Address(Standin::kMenuRegisterAllAddress)));
        EXPECT_EQ(call.arguments[0], kMenuArguments[0]);
        EXPECT_EQ(call.arguments[1], kMenuArguments[1]);
    }
    for (const ProbeResult& result : {direct, hooked, again}) {
        EXPECT_TRUE(KeptCallingForm(result, 8));  // its two arguments gone, the caller's two left
    }
    // EAX is the game's answer, the number of calls so far.
    EXPECT_EQ(direct.eax, 1u);
    EXPECT_EQ(hooked.eax, 2u);
    EXPECT_EQ(again.eax, 3u);
    // Phase 1 ran once: the later call only passes through.
    EXPECT_EQ(Lines().size(), loaded);
}

TEST_F(LoadPhaseTest, LauncherModsLoadEvenWhenMenuRegisterAllCannotBeHooked) {
    Install({"alpha", "starter"});
    PosixControl::RefuseExecutableAllocation(true);
    ASSERT_TRUE(starter.Boot());
    EXPECT_TRUE(Logged("[INFO ] [starter] init starter 1.2.3"));
    EXPECT_TRUE(Logged("[ERROR] Cannot hook Menu_RegisterAll: cannot allocate the trampoline"));
    EXPECT_FALSE(Logged(kHooked));

    Standin::LoadingScreen::Show(image);
    RegisterMenus();
    EXPECT_EQ(Standin::MenuRegistrations::Calls().size(), 1u);
    EXPECT_TRUE(LinesAbout("alpha").empty());
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
