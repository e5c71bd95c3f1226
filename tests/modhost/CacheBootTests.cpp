// The mods folder at boot and shutdown, through the real loader library: the cache swept or
// left alone (also where links lead out of it), this process's live marker, AMSI started and
// stopped, and enabled.cfg read.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "FakeAmsi.h"
#include "LoaderSession.h"
#include "WindowsPath.h"

namespace {

const std::string kSeparator(60, '-');
const std::string kLeftAlone =
    "[INFO ] Another copy of the game is running, so the cache is left alone";
const std::string kNotAvailable =
    "[INFO ] AMSI is not available on this system, so mods are loaded unscanned";

class CacheBootTest : public LoaderSession {
protected:
    std::string Cache() const { return folder.Mods() + "/.cache"; }
    std::string Cache(const std::string& name) const { return Cache() + "/" + name; }
    std::string OwnMarker() const { return Cache(".live-" + std::to_string(getpid())); }
    bool Exists(const std::string& path) const { return access(path.c_str(), F_OK) == 0; }

    // The lines boot writes between the banner and the rest of the mods folder's work.
    std::vector<std::string> AfterBanner(size_t count) const {
        const auto lines = Lines();
        // The banner is a separator, four lines and a separator.
        if (lines.size() < 6 + count) return {};
        return std::vector<std::string>(lines.begin() + 6, lines.begin() + 6 + count);
    }
};

TEST_F(CacheBootTest, AnotherCopysMarkerLeavesEveryFileOfTheCacheInPlace) {
    // The other copy is a process that runs: this test's parent.
    const std::string other = ".live-" + std::to_string(getppid());
    ASSERT_EQ(mkdir(Cache().c_str(), 0755), 0);
    const std::string names[] = {other, "x.1234.dll", "alpha.icon.bmp"};
    for (const std::string& name : names) {
        ASSERT_TRUE(folder.WriteModsFile(".cache/" + name, "kept"));
    }
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(2), (std::vector<std::string>{kLeftAlone, kNotAvailable}));
    EXPECT_TRUE(Exists(OwnMarker()));

    starter.Shutdown();
    EXPECT_FALSE(Exists(OwnMarker()));
    for (const std::string& name : names) {
        EXPECT_TRUE(Exists(Cache(name))) << name;
    }
}

// A copy of the game that was killed leaves its marker behind where delete-on-close is
// emulated; its process is gone, so the next start sweeps the cache, marker and all, instead
// of leaving it alone for good while transient copies pile up.
TEST_F(CacheBootTest, TheMarkerOfAKilledCopyIsStaleAndSweptWithWhatItLeft) {
    pid_t killed = 0;
    const ChildEnd end = RunInChild([&] {
        if (!starter.Boot()) return 1;
        const std::string copy = "x." + std::to_string(getpid()) + ".dll";
        if (!folder.WriteModsFile(".cache/" + copy, "a transient copy")) return 2;
        raise(SIGKILL);
        return 3;
    });
    ASSERT_EQ(end.signal, SIGKILL);
    // The child's marker is the only one in the cache.
    for (const auto& entry : std::filesystem::directory_iterator(Cache())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".live-", 0) == 0) killed = static_cast<pid_t>(std::stoi(name.substr(6)));
    }
    ASSERT_NE(killed, 0);
    const std::string marker = Cache(".live-" + std::to_string(killed));
    const std::string copy = Cache("x." + std::to_string(killed) + ".dll");
    ASSERT_TRUE(Exists(marker));
    ASSERT_TRUE(Exists(copy));

    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(2),
              (std::vector<std::string>{
                  "[INFO ] Swept 2 file(s) left in the cache by an earlier run", kNotAvailable}));
    EXPECT_FALSE(Exists(marker));
    EXPECT_FALSE(Exists(copy));
    EXPECT_TRUE(Exists(OwnMarker()));
}

TEST_F(CacheBootTest, WhatACrashedRunLeftIsSweptButAFolderThatIsNotEmpty) {
    ASSERT_EQ(mkdir(Cache().c_str(), 0755), 0);
    ASSERT_TRUE(folder.WriteModsFile(".cache/x.1234.dll", "stale"));
    ASSERT_TRUE(folder.WriteModsFile(".cache/y.1234.dll", "stale, read-only"));
    ASSERT_EQ(chmod(Cache("y.1234.dll").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(Cache("empty").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Cache("full").c_str(), 0755), 0);
    ASSERT_TRUE(folder.WriteModsFile(".cache/full/inside.txt", "stays"));

    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(2),
              (std::vector<std::string>{
                  "[INFO ] Swept 3 file(s) left in the cache by an earlier run", kNotAvailable}));
    for (const char* name : {"x.1234.dll", "y.1234.dll", "empty"}) {
        EXPECT_FALSE(Exists(Cache(name))) << name;
    }
    EXPECT_TRUE(Exists(Cache("full/inside.txt")));
    EXPECT_TRUE(Exists(OwnMarker()));

    starter.Shutdown();
    EXPECT_FALSE(Exists(OwnMarker()));
    EXPECT_TRUE(Exists(Cache("full/inside.txt")));
}

TEST_F(CacheBootTest, ACacheWithNothingLeftIsMadeForTheMarkerAndRemovedAtShutdown) {
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(1), std::vector<std::string>{kNotAvailable});
    EXPECT_TRUE(Exists(OwnMarker()));
    starter.Shutdown();
    EXPECT_FALSE(Exists(Cache()));
}

TEST_F(CacheBootTest, AnEmptyCacheIsSweptWithoutALine) {
    ASSERT_EQ(mkdir(Cache().c_str(), 0755), 0);
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(1), std::vector<std::string>{kNotAvailable});
    EXPECT_TRUE(Exists(OwnMarker()));
}

TEST_F(CacheBootTest, AMarkerThatCannotBeMadeCostsNothingButTheMarker) {
    PosixControl::FailCacheCall(OwnMarker(), PosixControl::CacheCall::Create, 5);
    ASSERT_TRUE(starter.Boot());
    EXPECT_FALSE(Exists(OwnMarker()));
    EXPECT_EQ(AfterBanner(1), std::vector<std::string>{kNotAvailable});
    starter.Shutdown();
    EXPECT_FALSE(Exists(Cache()));
}

TEST_F(CacheBootTest, AmsiStartsAfterTheSweepAndStopsAtShutdown) {
    PosixControl::MapLibrary("amsi.dll", FAKE_AMSI_PATH);
    FakeAmsi fake(FAKE_AMSI_PATH);
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(1), std::vector<std::string>{
                                  "[INFO ] Mods will be scanned through AMSI before they are "
                                  "loaded"});
    EXPECT_EQ(fake.Initializes(), 1u);
    EXPECT_EQ(fake.Uninitializes(), 0u);

    starter.Shutdown();
    EXPECT_EQ(fake.Uninitializes(), 1u);
    EXPECT_TRUE(fake.UninitializeContextMatched());
    EXPECT_FALSE(fake.HeldByOthersAfterRelease());
}

TEST_F(CacheBootTest, SwitchesAreReadAfterAmsiAndTheModsSwitchedOffCounted) {
    ASSERT_TRUE(folder.WriteModsFile("enabled.cfg",
                                     "# by hand\r\nalpha 0\r\nbeta 1\r\ngamma 0\r\n"));
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(2), (std::vector<std::string>{
                                  kNotAvailable,
                                  "[INFO ] 2 mod(s) are switched off in " +
                                      WindowsPath(folder.Mods() + "/enabled.cfg"),
                              }));
    // Reading never writes.
    EXPECT_EQ(LogBytes(folder.Mods() + "/enabled.cfg"),
              "# by hand\r\nalpha 0\r\nbeta 1\r\ngamma 0\r\n");
}

// Links lead out of the mods folder: the sweep removes a link inside the cache as a link and
// never what it leads to.
TEST_F(CacheBootTest, LinksInsideTheCacheGoAsLinksAndWhatTheyLeadToStays) {
    const std::string outside = folder.Folder() + "/outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_TRUE(folder.WriteModsFile("../outside/precious.txt", "the player's"));
    ASSERT_EQ(mkdir(Cache().c_str(), 0755), 0);
    ASSERT_EQ(symlink(outside.c_str(), Cache("folder-link").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/precious.txt").c_str(), Cache("file-link.dll").c_str()), 0);
    ASSERT_TRUE(folder.WriteModsFile(".cache/x.1234.dll", "stale"));

    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(1), std::vector<std::string>{
                                  "[INFO ] Swept 3 file(s) left in the cache by an earlier run"});
    EXPECT_FALSE(Exists(Cache("folder-link")));
    EXPECT_FALSE(Exists(Cache("file-link.dll")));
    EXPECT_EQ(LogBytes(outside + "/precious.txt"), "the player's");
}

// A cache folder that is itself a link: nothing is swept, made or removed through it, at
// boot or at shutdown, and the link stays.
TEST_F(CacheBootTest, ACacheFolderThatIsALinkIsLeftAloneWithAnError) {
    const std::string outside = folder.Folder() + "/outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_TRUE(folder.WriteModsFile("../outside/x.1234.dll", "the player's"));
    ASSERT_TRUE(folder.WriteModsFile("../outside/alpha.icon.bmp", "the player's"));
    ASSERT_EQ(symlink(outside.c_str(), Cache().c_str()), 0);

    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(AfterBanner(2),
              (std::vector<std::string>{
                  "[ERROR] " + WindowsPath(Cache()) +
                      " is a link to another folder, so it is left alone and no mod library "
                      "can be loaded",
                  kNotAvailable}));
    EXPECT_FALSE(Exists(outside + "/.live-" + std::to_string(getpid())));

    starter.Shutdown();
    struct stat info {};
    ASSERT_EQ(lstat(Cache().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    for (const char* name : {"x.1234.dll", "alpha.icon.bmp"}) {
        EXPECT_EQ(LogBytes(outside + "/" + name), "the player's") << name;
    }
}

}  // namespace
