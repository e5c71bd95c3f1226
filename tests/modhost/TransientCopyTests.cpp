// A mod library's transient copy, made and dropped inside the test program: the bytes on
// disk, the held handle that deletes the file, and each refusal, after which no file is left.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "WindowsPath.h"
#include "core/TestFiles.h"
#include "core/mods/ModHandle.h"
#include "modhost/TransientCopy.h"
#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

namespace {

using Bytes = std::vector<uint8_t>;
using PosixControl::CacheCall;

// Makes and drops a copy through one ModHandle, then compares the file on disk, the handle's two
// transient fields and the error text. A successful Make fills both fields and leaves the file in
// place; Drop, or closing the held file, removes it. After a refusal both fields must be empty and
// the copy absent. Each test gets its own folder with mods and, beside it, a second folder that
// must stay empty.
const Bytes kLibrary = {0x7F, 'E', 'L', 'F', 1, 1, 1, 0, 0, 0x42};

class TransientCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        PosixControl::Reset();
        // Only the parent is made here. The .cache folder inside it is left out, so Make has to
        // create it.
        ASSERT_EQ(mkdir(folder.File("mods").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(Outside().c_str(), 0755), 0);
        handle = ModHandle::New();
    }
    void TearDown() override {
        // Runs before the folder member is destroyed, so the handle is released while its
        // directory still exists.
        ModHandle::Delete(handle);
        PosixControl::Reset();
    }

    std::string CacheFolder() const { return folder.File("mods/.cache"); }
    // A folder outside the mods folder, where nothing may be written.
    std::string Outside() const { return folder.File("outside"); }
    // The process id is part of the name: process 1234 gets mods/.cache/alpha.1234.dll.
    std::string Copy() const {
        return CacheFolder() + "/alpha." + std::to_string(getpid()) + ".dll";
    }
    // Turns the POSIX path into the wide Windows form that Make takes. The error string is passed
    // through untouched, so a test can see whether Make wrote to it.
    bool Make(const Bytes& bytes, std::string& error) {
        return TransientCopy::Make(*handle, WideWindowsPath(Copy()), bytes, error);
    }

    TestFiles::Folder folder;
    ModHandle* handle = nullptr;
};

TEST_F(TransientCopyTest, CopyIsMadeWithItsFolderHeldAndGoneOnceDropped) {
    std::string error = "stale";
    ASSERT_TRUE(Make(kLibrary, error));
    EXPECT_EQ(error, "stale");  // the caller empties it; a success leaves it alone
    const std::string bytes = TestFiles::Read(Copy());
    // Compared as byte vectors of full length, because the library contains zero bytes that would
    // end a C string early.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), kLibrary);
    EXPECT_NE(handle->transientFile, nullptr);
    EXPECT_EQ(handle->transientPath, WideWindowsPath(Copy()));

    TransientCopy::Drop(*handle);
    EXPECT_FALSE(TestFiles::Exists(Copy()));
    EXPECT_EQ(handle->transientFile, nullptr);
    EXPECT_TRUE(handle->transientPath.empty());
    // Drop must accept a handle whose file is null and whose path is empty, so calling it twice is
    // allowed.
    TransientCopy::Drop(*handle);  // nothing left to drop
}

TEST_F(TransientCopyTest, TheHeldHandleAloneDeletesTheCopy) {
    std::string error;
    ASSERT_TRUE(Make(kLibrary, error));
    // Closes the file without going through Drop, which shows that the deletion hangs on the
    // handle and not on a separate removal by path.
    Platform::CloseFile(handle->transientFile);
    // The closed handle must not stay in the record, where the cleanup in TearDown could meet it
    // again.
    handle->transientFile = nullptr;
    EXPECT_FALSE(TestFiles::Exists(Copy()));
}

TEST_F(TransientCopyTest, ACopyLeftUnderTheSameNameIsReplaced) {
    // Made by hand this time, so Make also has to accept a cache folder that already exists.
    ASSERT_EQ(mkdir(CacheFolder().c_str(), 0755), 0);
    // Longer than the ten bytes of kLibrary, so overwriting without cutting the file would leave a
    // tail behind.
    TestFiles::Write(Copy(), "an older and longer library of an earlier load");
    std::string error;
    ASSERT_TRUE(Make(kLibrary, error)) << error;
    const std::string bytes = TestFiles::Read(Copy());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), kLibrary);
}

TEST_F(TransientCopyTest, EachRefusalLeavesNoFileAndNothingHeld) {
    // Each case arranges its failure given the cache folder and the copy's POSIX paths.
    using Arrange = std::function<void(const std::string&, const std::string&)>;
    // The error is matched word for word, number included. A plain file in place of the cache
    // folder is reported when the copy is created, not as a folder failure.
    const struct {
        const char* what;
        Arrange arrange;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"folder refused",
         [](const std::string& cache, const std::string&) { PosixControl::RefuseFolder(cache); },
         kLibrary, "cannot create the cache directory: Access is denied."},
        {"cache folder is a link",
         [this](const std::string& cache, const std::string&) {
             // The link leads to a real, writable folder, so a copy written through it would
             // succeed and turn up there.
             ASSERT_EQ(symlink(Outside().c_str(), cache.c_str()), 0);
         },
         kLibrary,
         "the cache folder is a link to another folder, and no library is written through it"},
        {"cache folder is a file",
         [](const std::string& cache, const std::string&) { TestFiles::Write(cache, "file"); },
         kLibrary, "cannot create the transient copy (error 3)"},
        {"create refused",
         [](const std::string&, const std::string& copy) {
             // The last argument is the error code the failed call reports, and the same 32 must
             // appear in the message.
             PosixControl::FailCacheCall(copy, CacheCall::Create, 32);
         },
         kLibrary, "cannot create the transient copy (error 32)"},
        {"no bytes", [](const std::string&, const std::string&) {}, Bytes{},
         "cannot write the transient copy"},
        {"write fails",
         [](const std::string&, const std::string& copy) {
             PosixControl::FailCacheCall(copy, CacheCall::Write);
         },
         kLibrary, "cannot write the transient copy"},
        {"short write",
         [](const std::string&, const std::string& copy) {
             PosixControl::FailCacheCall(copy, CacheCall::ShortWrite);
         },
         kLibrary, "cannot write the transient copy"},
        {"reopen refused",
         [](const std::string&, const std::string& copy) {
             // The bytes are already written when this step fails, so Make has to remove a
             // complete file, not just give up.
             PosixControl::FailCacheCall(copy, CacheCall::Hold, 5);
         },
         kLibrary, "cannot hold the transient copy (error 5)"},
    };
    for (const auto& c : cases) {
        PosixControl::Reset();
        // Clears what the previous case left, be it a folder, a plain file or a link. For a link
        // only the link itself goes, and the folder it leads to is kept.
        std::filesystem::remove_all(CacheFolder());
        c.arrange(CacheFolder(), Copy());
        std::string error;
        EXPECT_FALSE(Make(c.bytes, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_FALSE(TestFiles::Exists(Copy())) << c.what;
        // All cases share one handle, so anything a refusal left in it would carry over into the
        // next case.
        EXPECT_EQ(handle->transientFile, nullptr) << c.what;
        EXPECT_TRUE(handle->transientPath.empty()) << c.what;
    }
    // Checked once after all cases, mainly for the link: nothing may have been written through it.
    EXPECT_TRUE(std::filesystem::is_empty(Outside()));
}

}  // namespace
