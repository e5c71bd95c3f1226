// The package hook refused, step by step, with the loader inside this program. A program of
// its own: the first refusal needs a process whose game routines were never bound.
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "LogLines.h"
#include "core/game/GameFunctions.h"
#include "core/game/HostModule.h"
#include "core/game/Signatures.h"
#include "core/mods/ModHandle.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/files/FilesCapability.h"
#include "modhost/files/PackageHook.h"
#include "standin/files/PackageRoutines.h"

namespace {

class PackageHookRefusal : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::PackageFiles::Reset();
    }
    void TearDown() override { Shutdown::Run(); }
};

// A file read before the game's routines are bound, and the package hook refused step by step:
// the game's routine stays as it was until the hook can be placed, and placing it twice
// changes nothing.
TEST_F(PackageHookRefusal, EachRefusalOfThePackageHookLeavesTheRoutineAsItWas) {
    uint8_t* const routine = Image().At<uint8_t>(Standin::kPackageOpenFileAddress);
    const std::vector<uint8_t> original(routine, routine + 16);
    const auto overwrite = [&](const std::vector<uint8_t>& bytes) {
        void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(routine) & ~0xFFFu);
        ASSERT_EQ(mprotect(page, 0x2000, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
        std::memcpy(routine, bytes.data(), bytes.size());
        ASSERT_EQ(mprotect(page, 0x2000, PROT_READ | PROT_EXEC), 0);
    };
    const auto code = [&] { return std::vector<uint8_t>(routine, routine + 16); };

    // Before the routines are bound a mod cannot reach the game's own file reader either.
    ModHandle* mod = ModHandle::New();
    mod->id = "reader";
    char buffer[8] = {};
    EXPECT_EQ(FilesCapability::Read(mod, "data/motd.txt", buffer, sizeof buffer), 0);
    EXPECT_EQ(mod->lastErrorCode, 3);
    EXPECT_EQ(mod->lastErrorText, "the game's own file reader is not reachable");
    ModHandle::Delete(mod);

    PosixControl::Reset();
    EXPECT_FALSE(PackageHook::Install());
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>{
                  "[ERROR] The resource hook needs the game routines bound first"});

    ASSERT_TRUE(HostModule::Check());
    ASSERT_TRUE(Signatures::ResolveAll());
    ASSERT_TRUE(GameFunctions::Bind());
    // Found, but another program has put its own bytes over the first instruction since.
    overwrite({0xCC});
    PosixControl::Reset();
    EXPECT_FALSE(PackageHook::Install());
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>{
                  "[ERROR] Package_OpenFile does not open with the instructions Vestrel steals "
                  "(expected 56 8B 74 24 08, found CC 8B 74 24 08); the resource hook is not "
                  "installed"});
    EXPECT_EQ(code()[0], 0xCC);
    overwrite({original[0]});
    EXPECT_EQ(code(), original);

    PosixControl::Reset();
    ASSERT_TRUE(PackageHook::Install());
    ASSERT_EQ(LogLines::FromDebugger().size(), 1u);
    EXPECT_EQ(LogLines::FromDebugger()[0].rfind("[INFO ] Package_OpenFile hooked at 0x00422F00, "
                                                "original reachable at 0x",
                                                0),
              0u);
    EXPECT_NE(code(), original);
    EXPECT_TRUE(PackageHook::Install());
    EXPECT_EQ(LogLines::FromDebugger().size(), 1u);
    PackageHook::Uninstall();
    EXPECT_EQ(code(), original);
    EXPECT_FALSE(PackageHook::Installed());
}

}  // namespace
