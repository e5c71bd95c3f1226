// ModHandle::Load called directly, for what the load phases never do: loading a handle that
// is already loaded, and a manifest without an entry. The loader's paths are set once for
// this program, over a folder of its own.
#include "ModHandleFixture.h"
#include "modhost/FormatWide.h"

namespace {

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
