// ModHandle::Load called directly, for what the load phases never do: loading a handle that
// is already loaded, and a manifest without an entry. The loader's paths are set once for
// this program, over a folder of its own.
#include <sys/stat.h>

#include <algorithm>

#include "WindowsPath.h"
#include "core/TestFiles.h"
#include "core/ModHandle.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "modhost/FormatWide.h"
#include "modhost/ModDiscovery.h"
#include "platform/posix/PosixControl.h"

namespace {

// Stands for the loader's module: only its file name is ever asked for.
void* const kLoaderModule = reinterpret_cast<void*>(0x7F000000);

class ModHandleLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TestFiles::Folder();
        mkdir(folder_->File("mods").c_str(), 0755);
        PosixControl::OverrideModuleFileName(kLoaderModule,
                                             WideWindowsPath(folder_->File("Vestrel.so")));
        Paths::SetLoaderModule(kLoaderModule);
        ASSERT_TRUE(Paths::Init());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override { PosixControl::Reset(); }
    void TearDown() override {
        ModHandle::Delete(handle);
        PosixControl::Reset();
    }

    // The manifest of one of the test archives, with its archive open.
    static ModManifest Manifest(const std::string& id) {
        std::vector<ModManifest> list;
        std::unordered_map<std::string, size_t> ids;
        const std::string path = std::string(MOD_TEST_ARCHIVES) + "/" + id + ".oxel";
        EXPECT_TRUE(ModDiscovery::ReadArchive(Text::WideFromUtf8(path), list, ids)) << path;
        return list.empty() ? ModManifest() : std::move(list.front());
    }

    static std::string CopyPath(const std::string& id) {
        return folder_->File("mods/.cache/" + id + "." + std::to_string(getpid()) + ".dll");
    }

    // How many debugger lines hold text: without a log file, that is where the log goes.
    static size_t Logged(const std::string& text) {
        const std::vector<std::string> lines = PosixControl::DebugOutput();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    ModHandle* handle = ModHandle::New();
    static TestFiles::Folder* folder_;
};

TestFiles::Folder* ModHandleLoadTest::folder_ = nullptr;

TEST_F(ModHandleLoadTest, LoadingAHandleTwiceLeavesTheFirstLoadIntact) {
    const ModManifest alpha = Manifest("alpha");
    std::string error = "left from before";
    ASSERT_TRUE(ModHandle::Load(handle, alpha, error));
    EXPECT_EQ(error, "");
    const Platform::ModuleHandle module = handle->module;
    ASSERT_NE(module, nullptr);

    EXPECT_FALSE(ModHandle::Load(handle, alpha, error));
    EXPECT_EQ(error, "the mod is already loaded");
    EXPECT_EQ(handle->module, module);
    EXPECT_EQ(handle->id, "alpha");
    EXPECT_EQ(handle->host.size, 176u);
    EXPECT_TRUE(handle->initSucceeded);
    EXPECT_TRUE(TestFiles::Exists(CopyPath("alpha")));
    EXPECT_EQ(Logged("[alpha] init alpha 1.2.3"), 1u);

    ModHandle::Delete(handle);
    handle = nullptr;
    EXPECT_EQ(Logged("[alpha] shutdown"), 1u);
    EXPECT_FALSE(TestFiles::Exists(CopyPath("alpha")));
}

TEST_F(ModHandleLoadTest, AManifestWithoutAnEntryIsRefusedBeforeAnythingIsRead) {
    const ModManifest filesOnly = Manifest("files_only");
    std::string error;
    EXPECT_FALSE(ModHandle::Load(handle, filesOnly, error));
    EXPECT_EQ(error, "the manifest declares no entry");
    EXPECT_EQ(handle->module, nullptr);
    EXPECT_FALSE(TestFiles::Exists(CopyPath("files_only")));
}

TEST(FormatWide, FitsTwentyFourCharactersWithTheTerminator) {
    char16_t buffer[kFormatWideLength];
    EXPECT_EQ(FormatWide(buffer, ".%lu.dll", 4294967295ul), 15u);
    EXPECT_EQ(std::u16string(buffer), u".4294967295.dll");

    // A longer result keeps its first 23 characters.
    EXPECT_EQ(FormatWide(buffer, "%s-%s", "abcdefghijklmnop", "qrstuvwxyz"), 23u);
    EXPECT_EQ(std::u16string(buffer), u"abcdefghijklmnop-qrstuv");
}

}  // namespace
