// The cache at shutdown, run inside the test program: extracted files go only while no
// other copy of the game holds a marker; the marker goes with its handle, and the folder
// when nothing else is left in it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ModsFolderSession.h"
#include "modhost/ModCache.h"

namespace {

class CacheCleanUpTest : public ModsFolderSession {
protected:
    void SetUp() override {
        ModsFolderSession::SetUp();
        std::filesystem::remove_all(Game().File("mods/.cache"));
    }
    void TearDown() override {
        ModCache::CloseLiveMarker();
        std::filesystem::remove_all(Game().File("mods/.cache"));
        ModsFolderSession::TearDown();
    }
    static std::u16string Wide(const std::string& path) {
        return Text::WideFromUtf8(WindowsPath(path));
    }
    const std::string ownMarker = Cache(".live-" + std::to_string(getpid()));
};

TEST_F(CacheCleanUpTest, ExtractedFilesGoOnlyWhileNoOtherCopyHoldsAMarker) {
    for (const bool otherCopy : {true, false}) {
        ModCache::CreateLiveMarker();
        ASSERT_NE(ModCache::LiveMarker(), nullptr);
        // The other copy is a process that runs: this test's parent.
        if (otherCopy) TestFiles::Write(Cache(".live-" + std::to_string(getppid())), "");
        TestFiles::Write(Cache("alpha.icon.bmp"), "BM");
        TestFiles::Write(Cache("beta.icon.bmp"), "BM");
        EXPECT_EQ(ModCache::CountLiveMarkers(), otherCopy ? 2u : 1u);

        ModCache::RemoveExtractedFiles({Wide(Cache("alpha.icon.bmp")),
                                        Wide(Cache("beta.icon.bmp"))});
        EXPECT_EQ(TestFiles::Exists(Cache("alpha.icon.bmp")), otherCopy);
        EXPECT_EQ(TestFiles::Exists(Cache("beta.icon.bmp")), otherCopy);

        ModCache::CloseLiveMarker();
        EXPECT_EQ(ModCache::LiveMarker(), nullptr);
        EXPECT_FALSE(TestFiles::Exists(ownMarker));
        // The folder goes only when empty.
        EXPECT_EQ(TestFiles::Exists(Game().File("mods/.cache")), otherCopy);
        std::filesystem::remove_all(Game().File("mods/.cache"));
    }
}

TEST_F(CacheCleanUpTest, MarkerPathAndCount) {
    EXPECT_EQ(ModCache::LiveMarkerPath(), Wide(ownMarker));
    EXPECT_EQ(ModCache::CountLiveMarkers(), 0u);  // no folder to list
    ASSERT_EQ(mkdir(Game().File("mods/.cache").c_str(), 0755), 0);
    for (const char* name : {".live-1", ".live-", "x.live-2", ".LIVE-3", "live-4"}) {
        TestFiles::Write(Cache(name), "");
    }
    ASSERT_EQ(mkdir(Cache(".live-folder").c_str(), 0755), 0);
    EXPECT_EQ(ModCache::CountLiveMarkers(), 3u);  // names that begin with ".live-"
}

TEST_F(CacheCleanUpTest, AMarkerThatCannotBeMadeLeavesNone) {
    PosixControl::FailCacheCall(ownMarker, PosixControl::CacheCall::Create, 5);
    ModCache::CreateLiveMarker();
    EXPECT_EQ(ModCache::LiveMarker(), nullptr);
    EXPECT_FALSE(TestFiles::Exists(ownMarker));
    EXPECT_TRUE(TestFiles::Exists(Game().File("mods/.cache")));  // the folder was still made
}

}  // namespace
