// The loading-screen detour refused, inside this program: Menu_RegisterAll or the loading
// screen not located (boot never gets this far with a row missing, so the rows are resolved
// here one by one), or the routine patched by someone else since it was found. Each refusal
// leaves the game's code as it was and phase 1 never runs; then the detour is placed.
#include <sys/mman.h>

#include <cstdio>
#include <cstring>

#include "InProcessLoader.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "modhost/LoadingScreen.h"
#include "modhost/MenuRegisterAllHook.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"

namespace {

// As much of the routine as any detour would touch.
constexpr size_t kCodeChecked = 32;

class MenuHookRefusal : public InProcessLoader {
protected:
    void TearDown() override {
        MenuRegisterAllHook::Uninstall();
        ModHost::UnloadAll();
        ModDiscovery::Clear();
    }

    static uint8_t* Routine() {
        return Image().At<uint8_t>(Standin::kMenuRegisterAllAddress);
    }
    static std::vector<uint8_t> Code() { return {Routine(), Routine() + kCodeChecked}; }

    // Writes over the routine's first bytes, as another program placing its own jump would.
    static void Overwrite(const std::vector<uint8_t>& bytes) {
        const uintptr_t page = reinterpret_cast<uintptr_t>(Routine()) & ~uintptr_t{0xFFF};
        void* start = reinterpret_cast<void*>(page);
        ASSERT_EQ(mprotect(start, 0x2000, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
        std::memcpy(Routine(), bytes.data(), bytes.size());
        ASSERT_EQ(mprotect(start, 0x2000, PROT_READ | PROT_EXEC), 0);
    }

    // The game registers its menus with its loading screen up: the game's routine runs, and
    // phase 1 does not. What the loader logged on the way comes back.
    static testing::AssertionResult RegistersWithoutLoadingMods() {
        PosixControl::Reset();
        Standin::LoadingScreen::Show(Image(), 30);
        const size_t registered = Standin::MenuRegistrations::Calls().size();
        RegisterMenus();
        if (Standin::MenuRegistrations::Calls().size() != registered + 1) {
            return testing::AssertionFailure() << "the game's routine did not run";
        }
        if (!ModHost::Loaded().empty() || ModHost::FailureCount() != 0 ||
            LoadingScreen::Ran() || !Standin::LoadingScreen::Calls().empty() ||
            Standin::LoadingScreen::Object().modsShown != 0) {
            return testing::AssertionFailure() << "phase 1 ran";
        }
        if (!LogLines::FromDebugger().empty()) {
            return testing::AssertionFailure()
                   << "the loader logged: " << LogLines::FromDebugger()[0];
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(MenuHookRefusal, EachRefusalLeavesTheGameAsItWasUntilTheDetourCanBePlaced) {
    Install({"alpha"});
    ASSERT_TRUE(ModDiscovery::Discover(Paths::ModsFolder()));
    const std::vector<ModManifest>& manifests = ModDiscovery::Manifests();
    ASSERT_EQ(manifests.size(), 1u);
    ASSERT_TRUE(HostModule::Check());
    const std::vector<uint8_t> original = Code();

    // Nothing resolved yet.
    PosixControl::Reset();
    EXPECT_FALSE(MenuRegisterAllHook::Install(manifests));
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>{"[WARN ] Menu_RegisterAll was not located, so mods "
                                       "cannot be loaded on the loading screen"});
    EXPECT_EQ(Code(), original);
    EXPECT_TRUE(RegistersWithoutLoadingMods());

    // Menu_RegisterAll found, Loading_SetProgress not.
    ASSERT_TRUE(Signatures::Resolve(SignatureTable::RowOf("Menu_RegisterAll")));
    PosixControl::Reset();
    EXPECT_FALSE(MenuRegisterAllHook::Install(manifests));
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>{
                  "[WARN ] The loading screen was not located, so mods cannot be loaded on it"});
    EXPECT_EQ(LoadingScreen::SetProgress(), nullptr);
    EXPECT_EQ(LoadingScreen::Slot(), nullptr);
    EXPECT_EQ(Code(), original);
    EXPECT_TRUE(RegistersWithoutLoadingMods());

    // Both found, but another program has put its own jump over the routine since.
    ASSERT_TRUE(Signatures::Resolve(SignatureTable::RowOf("Loading_SetProgress")));
    const uint32_t rel = 0x4C0000 - (Standin::kMenuRegisterAllAddress + 5);
    std::vector<uint8_t> jump = {0xE9};
    for (int shift = 0; shift < 32; shift += 8) jump.push_back(uint8_t(rel >> shift));
    Overwrite(jump);
    const std::vector<uint8_t> patched = Code();
    PosixControl::Reset();
    EXPECT_FALSE(MenuRegisterAllHook::Install(manifests));
    char found[16];
    std::snprintf(found, sizeof found, "%02X %02X %02X %02X", rel & 0xFF, (rel >> 8) & 0xFF,
                  (rel >> 16) & 0xFF, rel >> 24);
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>{"[ERROR] Menu_RegisterAll does not open as expected "
                                       "(expected 56 6A 00 6A 00, found E9 " +
                                       std::string(found) + ")"});
    EXPECT_EQ(Code(), patched);
    // The other program takes its jump out again; the loader had placed nothing.
    Overwrite(original);
    EXPECT_TRUE(RegistersWithoutLoadingMods());

    // Now nothing stands in the way: the same call loads the mod.
    PosixControl::Reset();
    ASSERT_TRUE(MenuRegisterAllHook::Install(manifests));
    EXPECT_EQ(Code()[0], 0xE9) << "the routine jumps to the detour";
    Standin::LoadingScreen::Show(Image());
    RegisterMenus();
    EXPECT_TRUE(ModHost::IsLoaded("alpha"));
    EXPECT_FALSE(Standin::LoadingScreen::Calls().empty());
}

}  // namespace
