// The process-wide skip list reads mods/skip.txt once, at the first question. Paths are
// fixed per process, so this runs as a program of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestFiles.h"
#include "core/mods/SkipList.h"
#include "core/text/Paths.h"
#include "platform/posix/PosixControl.h"

namespace {

void* const kFakeModule = reinterpret_cast<void*>(0x10000000);

TEST(SkipListFile, IsReadOnceAtTheFirstQuestion) {
    TestFiles::Folder folder;
    ASSERT_EQ(mkdir(folder.File("mods").c_str(), 0755), 0);
    PosixControl::Reset();
    Paths::SetLoaderModule(kFakeModule);
    PosixControl::OverrideModuleFileName(kFakeModule, folder.WideFile("Vestrel.so"));
    ASSERT_TRUE(Paths::Init());

    // As Notepad saves it: with a byte-order mark before the first name.
    TestFiles::Write(folder.File("mods/skip.txt"), "\xEF\xBB\xBFrender\r\nshader  \n");
    EXPECT_TRUE(SkipList::Contains("render"));
    EXPECT_TRUE(SkipList::Contains("shader"));
    EXPECT_FALSE(SkipList::Contains("camera"));

    TestFiles::Write(folder.File("mods/skip.txt"), "camera\n");
    EXPECT_FALSE(SkipList::Contains("camera"));
    EXPECT_TRUE(SkipList::Contains("render"));
}

}  // namespace
