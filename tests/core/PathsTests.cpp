// Module file names with a growing buffer, and the folders derived from them.
#include <gtest/gtest.h>

#include "core/text/Paths.h"
#include "platform/posix/PosixControl.h"

namespace {

// Only a key that PosixControl files names and failures under; the tests put nothing at this
// address and never read it.
void* const kFakeModule = reinterpret_cast<void*>(0x10000000);

// PosixControl's settings and counts outlive a single test, so they are cleared on both sides of
// each one; otherwise an override or a planned failure would reach the next test.
class PathsTest : public testing::Test {
protected:
    void SetUp() override { PosixControl::Reset(); }
    void TearDown() override { PosixControl::Reset(); }
};

// The room must hold the name and its closing zero, so 259 characters fit in 260 but 260 need a
// second call. Doubling from 260 reaches 33280 at the eighth call, which is the last: 33279
// characters still fit there and 33280 fail.
TEST_F(PathsTest, ModuleFileNameDoublesTheBufferUntilTheNameFits) {
    const struct {
        size_t length;
        bool ok;
        uint32_t calls;
        uint32_t lastCapacity;
    } cases[] = {
        {10, true, 1, 260},       {259, true, 1, 260},      {260, true, 2, 520},
        {1000, true, 3, 1040},    {33279, true, 8, 33280},  {33280, false, 8, 33280},
        {70000, false, 8, 33280},
    };
    for (const auto& c : cases) {
        // Starts the call count again, so each row's count is its own.
        PosixControl::Reset();
        const std::u16string name(c.length, u'n');
        PosixControl::OverrideModuleFileName(kFakeModule, name);
        std::u16string path;
        EXPECT_EQ(ModuleFileName(kFakeModule, path), c.ok) << c.length;
        EXPECT_EQ(PosixControl::ModuleFileNameCalls(), c.calls) << c.length;
        EXPECT_EQ(PosixControl::LastModuleFileNameCapacity(), c.lastCapacity) << c.length;
        if (c.ok) {
            EXPECT_EQ(path, name);
        }
    }
}

TEST_F(PathsTest, ModuleFileNameThatCannotBeReadFails) {
    PosixControl::FailModuleFileName(nullptr);
    std::u16string path;
    EXPECT_FALSE(ModuleFileName(nullptr, path));
}

TEST_F(PathsTest, HostFileIsTheRunningProgram) {
    std::u16string path;
    // No override is set here, so the name comes from the platform layer itself, which gives it a
    // drive letter and backslashes.
    ASSERT_TRUE(ModuleFileName(nullptr, path));
    EXPECT_EQ(path.substr(0, 3), u"Z:\\");
    EXPECT_NE(path.find(u"\\core_tests"), std::u16string::npos);
}

TEST(PathsJoin, AddsABackslashUnlessOneIsThere) {
    EXPECT_EQ(Paths::Join(u"C:\\Games", u"mods"), u"C:\\Games\\mods");
    EXPECT_EQ(Paths::Join(u"C:\\Games\\", u"mods"), u"C:\\Games\\mods");
    EXPECT_EQ(Paths::Join(u"/games/", u"mods"), u"/games/mods");
    EXPECT_EQ(Paths::FolderOf(u"C:\\Games\\Morvanth\\Vestrel.dll"), u"C:\\Games\\Morvanth");
    EXPECT_EQ(Paths::FolderOf(u"/games/morvanth/Vestrel.so"), u"/games/morvanth");
}

// Paths are set once per process, so one test walks a failed and then a good start.
TEST_F(PathsTest, InitSetsNothingOnFailureAndEverythingOnceItSucceeds) {
    Paths::SetLoaderModule(kFakeModule);
    PosixControl::OverrideModuleFileName(kFakeModule, u"C:\\Games\\Morvanth\\Vestrel.dll");
    PosixControl::OverrideModuleFileName(nullptr, u"C:\\Games\\Morvanth\\Morvanth.exe");

    // Only the program's own name fails while the loader's could be read, so an empty LoaderFile
    // shows that Init keeps no half result.
    PosixControl::FailModuleFileName(nullptr);
    EXPECT_FALSE(Paths::Init());
    EXPECT_FALSE(Paths::Ready());
    EXPECT_TRUE(Paths::LoaderFile().empty());
    EXPECT_TRUE(Paths::LogFile().empty());

    // Reset drops the overrides along with the failure, so both names must be given again.
    PosixControl::Reset();
    PosixControl::OverrideModuleFileName(kFakeModule, u"C:\\Games\\Morvanth\\Vestrel.dll");
    PosixControl::OverrideModuleFileName(nullptr, u"C:\\Games\\Morvanth\\Morvanth.exe");
    ASSERT_TRUE(Paths::Init());
    EXPECT_EQ(Paths::LoaderFile(), u"C:\\Games\\Morvanth\\Vestrel.dll");
    EXPECT_EQ(Paths::HostFile(), u"C:\\Games\\Morvanth\\Morvanth.exe");
    EXPECT_EQ(Paths::LoaderFolder(), u"C:\\Games\\Morvanth");
    EXPECT_EQ(Paths::ModsFolder(), u"C:\\Games\\Morvanth\\mods");
    EXPECT_EQ(Paths::CacheFolder(), u"C:\\Games\\Morvanth\\mods\\.cache");
    EXPECT_EQ(Paths::LogFile(), u"C:\\Games\\Morvanth\\torve.log");

    // Fixed once set: a later call reads nothing again.
    PosixControl::FailModuleFileName(kFakeModule);
    // Taken after the failure is planned: a second read would show either as a false Init or as a
    // higher count.
    const uint32_t calls = PosixControl::ModuleFileNameCalls();
    EXPECT_TRUE(Paths::Init());
    EXPECT_EQ(PosixControl::ModuleFileNameCalls(), calls);
    EXPECT_EQ(Paths::LoaderFile(), u"C:\\Games\\Morvanth\\Vestrel.dll");
}

}  // namespace
