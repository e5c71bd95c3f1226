// Files the loader writes through the platform layer: the log, which one writer holds at a
// time, and files replaced whole, with the failures tests inject into them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "PlatformFolder.h"

namespace {

class FileTest : public PlatformFolder {
protected:
    std::string Path(const std::string& name) const { return root + "/" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void Write(Platform::FileHandle file, const std::string& text) {
        Platform::WriteFile(file, text.data(), static_cast<uint32_t>(text.size()));
    }
};

// Two copies of the game in one process: each open is a writer of its own.
TEST_F(FileTest, ALogHeldByOneWriterIsRefusedToTheNextAndNotCut) {
    const std::string log = Path("torve.log");
    std::ofstream(log, std::ios::binary) << "the last session's log\r\n";

    Platform::FileHandle first = Platform::CreateLogFile(Wide(log));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Read(log), "");  // replaced at the start of the session
    Write(first, "first copy, line 1\r\n");

    EXPECT_EQ(Platform::CreateLogFile(Wide(log)), nullptr);
    Write(first, "first copy, line 2\r\n");
    EXPECT_EQ(Read(log), "first copy, line 1\r\nfirst copy, line 2\r\n");

    // Once the first copy is done the name is free again, and replaced.
    Platform::CloseFile(first);
    Platform::FileHandle second = Platform::CreateLogFile(Wide(log));
    ASSERT_NE(second, nullptr);
    Write(second, "second\r\n");
    Platform::CloseFile(second);
    EXPECT_EQ(Read(log), "second\r\n");
}

TEST_F(FileTest, AReplacementMovesOverTheOldFileOnlyWhenMoved) {
    const std::string kept = Path("enabled.cfg");
    const std::string written = Path("enabled.cfg.tmp");
    std::ofstream(kept, std::ios::binary) << "old\r\n";

    uint32_t error = 1;
    Platform::FileHandle file = Platform::CreateReplacementFile(Wide(written), error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(error, 0u);
    uint32_t count = 0;
    EXPECT_TRUE(Platform::WriteFileOnce(file, "new\r\n", 5, count));
    EXPECT_EQ(count, 5u);
    EXPECT_TRUE(Platform::FlushFile(file));
    Platform::CloseFile(file);
    EXPECT_EQ(Read(kept), "old\r\n");

    EXPECT_TRUE(Platform::MoveFileOver(Wide(written), Wide(kept)));
    EXPECT_EQ(Read(kept), "new\r\n");
    EXPECT_FALSE(std::ifstream(written).good());
    EXPECT_FALSE(Platform::MoveFileOver(Wide(written), Wide(kept)));  // nothing to move
    EXPECT_EQ(Read(kept), "new\r\n");
}

TEST_F(FileTest, InjectedFailuresOfReplacementFiles) {
    using PosixControl::CacheCall;
    const std::string kept = Path("kept.cfg");
    const std::string written = Path("kept.cfg.tmp");
    std::ofstream(kept, std::ios::binary) << "old";
    uint32_t error = 0;

    PosixControl::FailCacheCall(written, CacheCall::Create, 32);
    EXPECT_EQ(Platform::CreateReplacementFile(Wide(written), error), nullptr);
    EXPECT_EQ(error, 32u);

    PosixControl::Reset();
    PosixControl::FailCacheCall(written, CacheCall::Flush);
    PosixControl::FailCacheCall(written, CacheCall::Replace);
    Platform::FileHandle file = Platform::CreateReplacementFile(Wide(written), error);
    ASSERT_NE(file, nullptr);
    uint32_t count = 0;
    EXPECT_TRUE(Platform::WriteFileOnce(file, "new", 3, count));
    EXPECT_FALSE(Platform::FlushFile(file));
    Platform::CloseFile(file);
    EXPECT_FALSE(Platform::MoveFileOver(Wide(written), Wide(kept)));
    EXPECT_EQ(Read(kept), "old");
    EXPECT_EQ(Read(written), "new");
    EXPECT_FALSE(Platform::FlushFile(nullptr));
}

}  // namespace
