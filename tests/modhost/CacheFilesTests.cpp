// The POSIX side's cache files, which every cache test relies on: delete-on-close only for
// the files Windows opens that way, and only for the very file the handle was opened on.
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/TestFiles.h"
#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

namespace {

std::u16string Wide(const std::string& path) { return Text::WideFromUtf8(path); }

TEST(CacheFiles, DeletedOnCloseExactlyWhenOpenedThatWay) {
    TestFiles::Folder folder;
    const std::string marker = folder.File(".live-1");
    const std::string copy = folder.File("alpha.1.dll");
    uint32_t error = 0;

    Platform::FileHandle markerFile = Platform::CreateLiveMarkerFile(Wide(marker));
    ASSERT_NE(markerFile, nullptr);
    Platform::FileHandle written = Platform::CreateTransientFile(Wide(copy), error);
    ASSERT_NE(written, nullptr);
    uint32_t count = 0;
    ASSERT_TRUE(Platform::WriteFileOnce(written, "abc", 3, count));
    EXPECT_EQ(count, 3u);
    Platform::CloseFile(written);
    EXPECT_EQ(TestFiles::Read(copy), "abc");  // the writing handle keeps its file

    Platform::FileHandle held = Platform::HoldTransientFile(Wide(copy), error);
    ASSERT_NE(held, nullptr);
    Platform::CloseFile(held);
    EXPECT_FALSE(TestFiles::Exists(copy));

    Platform::CloseFile(markerFile);
    EXPECT_FALSE(TestFiles::Exists(marker));

    EXPECT_EQ(Platform::HoldTransientFile(Wide(copy), error), nullptr);
    EXPECT_EQ(error, 2u);  // ERROR_FILE_NOT_FOUND
}

TEST(CacheFiles, ANewerFileOfTheSameNameOutlivesTheOldHandle) {
    TestFiles::Folder folder;
    const std::string marker = folder.File(".live-1");
    Platform::FileHandle old = Platform::CreateLiveMarkerFile(Wide(marker));
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(unlink(marker.c_str()), 0);
    TestFiles::Write(marker, "newer");
    Platform::CloseFile(old);
    EXPECT_EQ(TestFiles::Read(marker), "newer");
}

}  // namespace
