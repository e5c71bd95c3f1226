// The switch map and enabled.cfg together: what a change writes, what a read keeps, and a
// file that cannot be written, whichever step of the rewrite fails.
#include <unistd.h>

#include "ModsFolderSession.h"
#include "modhost/ModSwitches.h"

namespace {

// Changes switches in memory and checks three things after each step: what IsOn answers, the exact
// bytes of enabled.cfg, and the log. The map is shared state that outlives a test, so the fixture
// clears it and removes the file on both sides of every case. An accepted Set changes the map,
// writes the whole map under a temporary name, puts that over enabled.cfg and logs the change.
// Read goes the other way and replaces the map with what the file holds.
const std::string kHeader =
    "# Which mods are switched on. A mod that is not named here is on.\r\n"
    "# Written by Vestrel; safe to edit by hand while the game is not running.\r\n";

class SwitchesFileTest : public ModsFolderSession {
protected:
    void SetUp() override {
        ModsFolderSession::SetUp();
        // The result is ignored because the file is usually absent here. A leftover one would
        // break the tests that expect no file.
        unlink(File().c_str());
        ModSwitches::Clear();
    }
    void TearDown() override {
        ModSwitches::Clear();
        // The file goes before the base class takes its session down, the reverse of the order in
        // SetUp.
        unlink(File().c_str());
        ModsFolderSession::TearDown();
    }
    static std::string File() { return Mods("enabled.cfg"); }
    // The new text, before it replaces the file.
    static std::string Written() { return Mods("enabled.cfg.tmp"); }
};

TEST_F(SwitchesFileTest, PathIsInTheModsFolder) {
    EXPECT_EQ(ModSwitches::Path(), Text::WideFromUtf8(WindowsPath(File())));
}

TEST_F(SwitchesFileTest, AcceptedChangesRewriteTheFileAndSwitchingBackLeavesAnExplicitLine) {
    EXPECT_TRUE(ModSwitches::IsOn("alpha"));
    EXPECT_TRUE(ModSwitches::Set("alpha", false));
    EXPECT_FALSE(ModSwitches::IsOn("alpha"));
    EXPECT_EQ(TestFiles::Read(File()), kHeader + "alpha 0\r\n");

    // A mod without a line is on as well, yet switching back keeps the entry, so the file says
    // "alpha 1" instead of losing the line.
    EXPECT_TRUE(ModSwitches::Set("alpha", true));
    EXPECT_TRUE(ModSwitches::IsOn("alpha"));
    EXPECT_EQ(TestFiles::Read(File()), kHeader + "alpha 1\r\n");

    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "[INFO ] 'alpha' will be left out on the next start",
                              "[INFO ] 'alpha' will be loaded on the next start",
                          }));
}

TEST_F(SwitchesFileTest, RefusedChangesWriteAndLogNothing) {
    const struct {
        const char* id;
        bool on;
    } cases[] = {
        {"", false},     // no id
        {"beta", true},  // not named, so already on
        {"alpha", false},
    };
    // Puts alpha off, so the third case asks for the state it already has.
    ASSERT_TRUE(ModSwitches::Set("alpha", false));
    // With the file gone, a refused change that wrote anyway would bring it back and be noticed.
    unlink(File().c_str());
    const auto logged = LogLines();
    for (const auto& c : cases) {
        EXPECT_FALSE(ModSwitches::Set(c.id, c.on)) << c.id;
    }
    EXPECT_FALSE(TestFiles::Exists(File()));
    EXPECT_EQ(LogLines(), logged);
}

TEST_F(SwitchesFileTest, IdsOfModsNotInstalledAreWrittenBackUnchanged) {
    TestFiles::Write(File(), "# kept by hand\r\nghost.mod 0\r\nother 1\r\nbroken line\r\n");
    ModSwitches::Read();
    ASSERT_TRUE(ModSwitches::Set("alpha", false));
    // The file is rebuilt from the map, not edited. The hand-written comment and "broken line",
    // whose value is neither 0 nor 1, are lost, while ghost.mod and other keep their values and
    // alpha sorts ahead of them.
    EXPECT_EQ(TestFiles::Read(File()), kHeader + "alpha 0\r\nghost.mod 0\r\nother 1\r\n");
}

TEST_F(SwitchesFileTest, ReadCountsTheModsSwitchedOff) {
    // Saved by Notepad: a byte-order mark before the first id.
    TestFiles::Write(File(), "\xEF\xBB\xBF" "alpha 0\r\nbeta 0\r\ngamma 1\r\nbeta 0\r\n");
    ModSwitches::Read();
    // Had the byte-order mark stayed part of the id, alpha would have no entry and count as on.
    EXPECT_FALSE(ModSwitches::IsOn("alpha"));
    EXPECT_FALSE(ModSwitches::IsOn("beta"));
    EXPECT_TRUE(ModSwitches::IsOn("gamma"));
    // The count is of ids, not lines: beta appears twice but counts once, gamma is on, so alpha
    // and beta make 2.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[INFO ] 2 mod(s) are switched off in " +
                                                    WindowsPath(File())}));
}

TEST_F(SwitchesFileTest, ReadStartsFromAnEmptyMapAndSaysNothingWhenNoneIsOff) {
    ASSERT_TRUE(ModSwitches::Set("alpha", false));
    const auto logged = LogLines();

    // The new text no longer names alpha. A Read that merged into the old map would keep it off.
    TestFiles::Write(File(), "beta 1\r\n");
    ModSwitches::Read();
    EXPECT_TRUE(ModSwitches::IsOn("alpha"));
    unlink(File().c_str());
    ModSwitches::Read();  // missing: silently empty
    EXPECT_TRUE(ModSwitches::IsOn("alpha"));
    EXPECT_EQ(LogLines(), logged);
}

TEST_F(SwitchesFileTest, AFileThatCannotBeWrittenKeepsTheSwitchForThisRun) {
    PosixControl::FailCacheCall(Written(), PosixControl::CacheCall::Create);
    // True means the switch changed, not that it was saved; the failed write shows only in the
    // log.
    EXPECT_TRUE(ModSwitches::Set("alpha", false));
    EXPECT_FALSE(ModSwitches::IsOn("alpha"));
    EXPECT_FALSE(TestFiles::Exists(File()));
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "[ERROR] Cannot write " + WindowsPath(File()) +
                      ", so the mod switches will not survive this run",
                  "[INFO ] 'alpha' will be left out on the next start",
              }));

    // The next change that can be written carries the earlier one too.
    PosixControl::Reset();
    EXPECT_TRUE(ModSwitches::Set("beta", false));
    // Each write takes the whole map, so alpha, until now held only in memory, reaches the disk
    // together with beta.
    EXPECT_EQ(TestFiles::Read(File()), kHeader + "alpha 0\r\nbeta 0\r\n");
    EXPECT_FALSE(TestFiles::Exists(Written()));
}

// Whichever step fails, the player's file stays byte for byte, with the lines of mods that
// are not installed now; nothing is left beside it.
TEST_F(SwitchesFileTest, AFailedRewriteLeavesTheOldFileWhole) {
    using PosixControl::CacheCall;
    // This text lacks the standard header, so even a rewrite with the same switches would change
    // its bytes.
    const std::string old = "# kept by hand\r\nghost.mod 0\r\nbeta 0\r\n";
    for (const CacheCall call : {CacheCall::Create, CacheCall::Write, CacheCall::ShortWrite,
                                 CacheCall::Flush, CacheCall::Replace}) {
        const int step = static_cast<int>(call);
        TestFiles::Write(File(), old);
        ModSwitches::Read();
        // Taken after Read, which logs that ghost.mod and beta are off. Only lines past this count
        // belong to the Set below; the log keeps growing from round to round.
        const size_t before = LogLines().size();
        // Every failure is set on the temporary name, including the replacing step, and only after
        // the old file is in place.
        PosixControl::FailCacheCall(Written(), call);

        EXPECT_TRUE(ModSwitches::Set("alpha", false)) << step;
        EXPECT_FALSE(ModSwitches::IsOn("alpha")) << step;
        EXPECT_EQ(TestFiles::Read(File()), old) << step;
        EXPECT_FALSE(TestFiles::Exists(Written())) << step;
        const auto lines = LogLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
                  (std::vector<std::string>{
                      "[ERROR] Cannot write " + WindowsPath(File()) +
                          ", so the mod switches will not survive this run",
                      "[INFO ] 'alpha' will be left out on the next start",
                  }))
            << step;
        PosixControl::Reset();
        // The failed write left alpha off in the map. A round that began that way would have its
        // Set refused as no change.
        ModSwitches::Clear();
    }
}

TEST_F(SwitchesFileTest, AStaleWrittenFileOfACrashedRunIsReplaced) {
    // Appending to this leftover would put its text ahead of the header, and insisting on a new
    // file would fail the write.
    TestFiles::Write(Written(), "half a file from a crashed ru");
    ASSERT_TRUE(ModSwitches::Set("alpha", false));
    EXPECT_EQ(TestFiles::Read(File()), kHeader + "alpha 0\r\n");
    EXPECT_FALSE(TestFiles::Exists(Written()));
}

}  // namespace
