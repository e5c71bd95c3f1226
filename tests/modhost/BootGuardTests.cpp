// Boot inside the test program with each of its allocations failing in turn, by the
// program's own operator new. Whichever fails, nothing escapes boot, the mods are each either
// up or filed as failed, and shutdown leaves the game's code as it found it and no mod copy
// mapped or on disk.
#include <filesystem>
#include <vector>

#include "FailingAllocator.h"
#include "InProcessLoader.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/ModHost.h"

namespace {

constexpr size_t kProbedBytes = 16;

class BootGuardTest : public InProcessLoader {
protected:
    void TearDown() override {
        FailingAllocator::Exempt(nullptr);
        FailingAllocator::Disarm();
        Shutdown::Run();
    }

    // The first bytes of the game routines that boot detours.
    static std::vector<uint8_t> GameCode() {
        std::vector<uint8_t> bytes;
        for (uint32_t address : {Standin::kGameFrameTickAddress, Standin::kMenuRegisterAllAddress}) {
            const auto* code = reinterpret_cast<const uint8_t*>(Image().Address(address));
            bytes.insert(bytes.end(), code, code + kProbedBytes);
        }
        return bytes;
    }

    static size_t FilesIn(const std::string& folder) {
        std::error_code error;
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            count += entry.path().extension() == ".dll" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(BootGuardTest, EachAllocationOfBootFailingCostsOnlyWhatItHit) {
    Install({"alpha", "starter"});
    const std::vector<uint8_t> untouched = GameCode();
    // The test build's platform layer allocates where the Windows calls it stands for do not.
    FailingAllocator::Exempt("libvestrel_platform");

    unsigned nth = 1;
    for (;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " of boot failed");
        FailingAllocator::FailAt(nth);
        bool booted = false;
        EXPECT_NO_THROW(booted = Boot::Run());
        FailingAllocator::Disarm();
        const bool failed = FailingAllocator::Failures() > 0;

        if (booted) {
            Standin::LoadingScreen::Show(Image());
            RegisterMenus();
            if (!failed) {
                EXPECT_TRUE(ModHost::IsLoaded("alpha"));
                EXPECT_TRUE(ModHost::IsLoaded("starter"));
            }
            // Each mod that boot found is up or has its failure filed.
            for (const char* id : {"alpha", "starter"}) {
                if (!ModHost::IsLoaded(id) && ModHost::FailureText(id).empty()) {
                    // Only a mod lost before it was found may be neither.
                    bool named = false;
                    for (const std::string& line : LinesFrom()) {
                        named = named || line.find("'" + std::string(id) + "'") != std::string::npos;
                    }
                    EXPECT_FALSE(named) << id << " was named but is neither up nor filed";
                }
            }
        }
        Shutdown::Run();
        EXPECT_EQ(GameCode(), untouched);
        EXPECT_EQ(FilesIn(Folder().Mods() + "/.cache"), 0u);
        if (!failed || HasFailure()) break;
    }
    EXPECT_GT(nth, 20u) << "boot allocates, and each allocation failed once";
}

}  // namespace
