// Archives made by hand to hurt the loader beside two real mods: each hostile archive costs
// only itself, is named once with its reason, and the log stays of ordinary size.
#include "ModHostSession.h"

namespace {

class HostileModsTest : public ModHostSession {
protected:
    // Lines naming the archive's file.
    std::vector<std::string> LinesNaming(const std::string& file) const {
        return LogLines::Holding(Lines(), file);
    }
};

TEST_F(HostileModsTest, RealModsLoadBesideHostileArchivesAndTheLogStaysSmall) {
    Install({"sample_follower", "sample_greeter"}, SAMPLE_MODS);
    Install({"oversized", "load_after_flood", "conflicts_flood", "forged", "commented"},
            HOSTILE_ARCHIVES);
    ASSERT_TRUE(BootAndLoadMods());

    EXPECT_TRUE(Logged("[INFO ] 2 of 2 mod libraries loaded"));
    EXPECT_TRUE(Logged("[INFO ] [sample_greeter] hello from sample_greeter 1.0.0 on Vestrel 0.1.0"));
    EXPECT_FALSE(LinesAbout("sample_follower").empty());

    // Refused, each in one line that says so.
    for (const char* file : {"oversized.oxel", "load_after_flood.oxel", "conflicts_flood.oxel"}) {
        const std::vector<std::string> named = LinesNaming(file);
        ASSERT_EQ(named.size(), 1u) << file;
        EXPECT_EQ(named[0].rfind("[ERROR] ", 0), 0u) << named[0];
    }
    EXPECT_TRUE(LinesAbout("load_after_flood").empty());
    EXPECT_TRUE(LinesAbout("conflicts_flood").empty());

    // The archive with an end record in its comment is an ordinary mod.
    for (const std::string& line : LinesNaming("commented.oxel")) {
        EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
    }
    bool listed = false;
    for (const std::string& line : Lines()) {
        listed = listed || line.find("commented 1.0") != std::string::npos;
    }
    EXPECT_TRUE(listed);

    // The forged name stays inside its own line, its controls escaped.
    const std::string log = LogBytes();
    EXPECT_EQ(log.find("\r\n[12:00:00.000]"), std::string::npos);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find('\0'), std::string::npos);
    EXPECT_NE(log.find("Forged\\r\\n[12:00:00.000] [ERROR] Your game files are damaged"),
              std::string::npos);
    for (const std::string& line : Lines()) {
        EXPECT_EQ(line.rfind("[ERROR] Your game files", 0), std::string::npos) << line;
    }

    ShutDown();
    EXPECT_LT(LogBytes().size(), 16u * 1024u);
}

}  // namespace
