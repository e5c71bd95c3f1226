// Kept settings inside the booted loader, with the sample mods in their real archives: a
// setting kept for a mod survives its unload and reload and a restart of the game, its file
// is written whole or not at all, the flush writes changes at most every 2000 ms, and a file
// edited by hand, copied from another mod or damaged loses only its bad lines. Kept settings
// have no mod-facing table yet: the tests keep settings for a mod's handle themselves, as
// the capabilities that keep them will.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "modhost/kept/KeptSettings.h"

// Found by argument-dependent lookup, so they sit beside Entry.
namespace KeptSettings {

bool operator==(const Entry& a, const Entry& b) {
    return a.section == b.section && a.key == b.key && a.values == b.values;
}

void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.section << " " << entry.key << " {";
    for (const std::string& value : entry.values) *out << " '" << value << "'";
    *out << " }";
}

}  // namespace KeptSettings

namespace {

using KeptSettings::Entry;

const char* const kGreeter = "sample_greeter";
const char* const kFollower = "sample_follower";

class KeptSettingsTest : public InProcessLoader {
protected:
    void TearDown() override {
        Shutdown::Run();
        PosixControl::Reset();
    }

    // Boots and loads the installed mods on the game's loading screen.
    static void Start() {
        ASSERT_TRUE(Boot::Run());
        Standin::LoadingScreen::Show(Image());
        RegisterMenus();
    }
    // Shuts down and boots again over the same folder: what a restart of the game reads.
    static void Restart() {
        Shutdown::Run();
        Start();
    }

    static ModHandle* Handle(const std::string& id) {
        for (ModHandle* handle : ModHost::Loaded()) {
            if (handle->id == id) return handle;
        }
        ADD_FAILURE() << id << " is not loaded";
        return nullptr;
    }
    static const ModManifest& ManifestOf(const std::string& id) {
        for (const ModManifest& manifest : ModDiscovery::Manifests()) {
            if (manifest.id == id) return manifest;
        }
        static const ModManifest none;
        ADD_FAILURE() << id << " was not discovered";
        return none;
    }

    static std::string StatePath(const std::string& id) {
        return Folder().Mods() + "/state/" + id + ".torve";
    }
    static std::string FileOf(const std::string& id) {
        return Standin::GameFolder::ReadFile(StatePath(id)).value_or("<none>");
    }
    static void WriteFileOf(const std::string& id, const std::string& bytes) {
        std::ofstream(StatePath(id), std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::vector<std::string> FileLines(const std::string& id) {
        std::vector<std::string> lines;
        const std::string bytes = FileOf(id);
        for (size_t at = 0; at < bytes.size();) {
            const size_t end = bytes.find("\r\n", at);
            if (end == std::string::npos) break;
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    static void Keep(ModHandle* handle, const Entry& entry) {
        std::string error;
        ASSERT_TRUE(KeptSettings::Set(handle, entry, &error)) << error;
    }
};

TEST_F(KeptSettingsTest, ASettingSurvivesAnUnloadAReloadAndARestart) {
    Install({kGreeter});
    Start();
    ModHandle* greeter = Handle(kGreeter);
    ASSERT_NE(greeter, nullptr);
    EXPECT_TRUE(KeptSettings::List(greeter, "config").empty());
    Keep(greeter, {"config", "volume", {"7"}});
    Keep(greeter, {"config", "player name", {"Ada Byron", ""}});
    Keep(greeter, {"packs", "forest", {"open"}});
    EXPECT_EQ(FileOf(kGreeter), "<none>");  // nothing written before the unload or a flush

    ModHandle::Unload(greeter);
    const std::vector<std::string> lines = FileLines(kGreeter);
    ASSERT_EQ(lines.size(), 3u) << FileOf(kGreeter);
    EXPECT_EQ(lines[0].substr(0, 16), "config volume 7 ");
    const std::string named = "config \"player name\" \"Ada Byron\" \"\" ";
    EXPECT_EQ(lines[1].substr(0, named.size()), named);
    EXPECT_EQ(lines[2].substr(0, 18), "packs forest open ");
    EXPECT_TRUE(KeptSettings::List(greeter, "config").empty());  // the record went with it

    std::string error;
    ASSERT_TRUE(ModHandle::Load(greeter, ManifestOf(kGreeter), error)) << error;
    const std::vector<Entry> config = {{"config", "volume", {"7"}},
                                       {"config", "player name", {"Ada Byron", ""}}};
    EXPECT_EQ(KeptSettings::List(greeter, "config"), config);
    EXPECT_EQ(KeptSettings::List(greeter, "packs"),
              std::vector<Entry>{(Entry{"packs", "forest", {"open"}})});
    const std::vector<std::string> log = LinesFrom();
    EXPECT_NE(std::find(log.begin(), log.end(), "[INFO ] [sample_greeter] 3 kept setting(s) read back"),
              log.end());

    Restart();
    greeter = Handle(kGreeter);
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(KeptSettings::List(greeter, "config"), config);
    EXPECT_TRUE(KeptSettings::List(greeter, "scores").empty());
    EXPECT_TRUE(KeptSettings::List(greeter, nullptr).empty());
}

TEST_F(KeptSettingsTest, AQuotedValueIsKeptOnlySealedAndASealedValueIsNotReadableInTheFile) {
    Install({kGreeter});
    Start();
    ModHandle* greeter = Handle(kGreeter);
    ASSERT_NE(greeter, nullptr);
    const std::string secret = "say \"hi\" to 12345";
    std::string error;
    EXPECT_FALSE(KeptSettings::Set(greeter, {"scores", "best", {secret}}, &error));
    EXPECT_EQ(error,
              "an unsealed value holds a double quote or a line end, which its line cannot "
              "carry; seal the setting to keep such a value");
    EXPECT_TRUE(KeptSettings::List(greeter, "scores").empty());

    Keep(greeter, {"scores", "best", {"12345"}});
    ASSERT_TRUE(KeptSettings::SetSealed(greeter, "scores", "best", true));
    Keep(greeter, {"scores", "best", {secret, "line\r\nend"}});
    // Unsealing it now would lose the quotes: refused, and the setting stays sealed.
    EXPECT_FALSE(KeptSettings::SetSealed(greeter, "scores", "best", false, &error));
    EXPECT_FALSE(KeptSettings::SetSealed(greeter, "scores", "nothing", true));
    EXPECT_FALSE(KeptSettings::SetSealed(greeter, nullptr, "best", true));

    Restart();
    const std::string file = FileOf(kGreeter);
    EXPECT_EQ(file.substr(0, 13), "+scores best ");
    EXPECT_EQ(file.find("12345"), std::string::npos) << file;
    EXPECT_EQ(file.find("say"), std::string::npos) << file;
    EXPECT_EQ(KeptSettings::List(Handle(kGreeter), "scores"),
              std::vector<Entry>{(Entry{"scores", "best", {secret, "line\r\nend"}})});
}

TEST_F(KeptSettingsTest, EditedCopiedAndDamagedLinesAreDroppedAndTheRestPutBack) {
    Install({kGreeter, kFollower});
    Start();
    Keep(Handle(kGreeter), {"config", "volume", {"7"}});
    Keep(Handle(kGreeter), {"config", "speed", {"fast"}});
    Keep(Handle(kGreeter), {"input", "jump", {"space", "\xC3\xA9t\xC3\xA9"}});
    Keep(Handle(kGreeter), {"packs", "cave", {"open"}});
    ModHandle::Unload(Handle(kGreeter));
    Keep(Handle(kFollower), {"config", "volume", {"3"}});
    ModHandle::Unload(Handle(kFollower));
    const std::vector<std::string> good = FileLines(kGreeter);
    ASSERT_EQ(good.size(), 4u);
    const std::string follower = FileLines(kFollower).at(0);

    std::string edited = good[1];  // "config speed fast <tag>" by hand
    edited.replace(edited.find("fast"), 4, "slow");
    std::string badUtf8 = good[2];  // a byte of "été" damaged
    badUtf8[badUtf8.find("\xC3\xA9")] = '\xFF';
    // 3145746 bytes with its carriage return.
    const std::string huge = "config huge " + std::string(3u << 20, 'h') + " 0123";
    WriteFileOf(kGreeter, "# written by hand\r\n" + good[0] + "\r\n" + edited + "\r\n" +
                              follower + "\r\n" + huge + "\r\n" + badUtf8 + "\n\r\n" +
                              "only two\r\n" + good[3] + "\r\n" +
                              good[0].substr(0, good[0].size() - 5));  // cut short

    Restart();
    const std::vector<std::string> log = LinesFrom();
    EXPECT_EQ(LogLines::Holding(log, "[sample_greeter] kept"),
              (std::vector<std::string>{
                  "[WARN ] [sample_greeter] kept config 'speed' does not answer to its tag and is not put back",
                  "[WARN ] [sample_greeter] kept config 'volume' does not answer to its tag and is not put back",
                  "[WARN ] [sample_greeter] kept input 'jump' does not answer to its tag and is not put back",
                  "[WARN ] [sample_greeter] kept config 'volume' does not answer to its tag and is not put back",
              }));
    EXPECT_EQ(LogLines::Holding(log, "read back"),
              (std::vector<std::string>{"[INFO ] [sample_greeter] 2 kept setting(s) read back",
                                        "[INFO ] [sample_follower] 1 kept setting(s) read back"}));
    EXPECT_EQ(LogLines::Holding(log, "longer than"),
              std::vector<std::string>{"[WARN ] [sample_greeter] a kept line of 3145746 bytes is "
                                       "longer than 1048576 and is not put back"});
    ModHandle* greeter = Handle(kGreeter);
    EXPECT_EQ(KeptSettings::List(greeter, "config"),
              std::vector<Entry>{(Entry{"config", "volume", {"7"}})});
    EXPECT_EQ(KeptSettings::List(greeter, "packs"),
              std::vector<Entry>{(Entry{"packs", "cave", {"open"}})});
    EXPECT_TRUE(KeptSettings::List(greeter, "input").empty());
    // The follower's own file is its own.
    EXPECT_EQ(KeptSettings::List(Handle(kFollower), "config"),
              std::vector<Entry>{(Entry{"config", "volume", {"3"}})});

    // The next write leaves the bad lines out for good.
    ModHandle::Unload(greeter);
    EXPECT_EQ(FileLines(kGreeter), (std::vector<std::string>{good[0], good[3]}));
}

TEST_F(KeptSettingsTest, AFailedWriteKeepsTheOldFileAndTheValuesInMemory) {
    Install({kGreeter});
    Start();
    ModHandle* greeter = Handle(kGreeter);
    Keep(greeter, {"config", "volume", {"7"}});
    PosixControl::FixClock(500000);
    RunFrame();  // the flush writes it
    const std::string written = FileOf(kGreeter);
    ASSERT_NE(written, "<none>");
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");

    const std::string temporary = StatePath(kGreeter) + ".tmp";
    for (const auto call : {PosixControl::CacheCall::Create, PosixControl::CacheCall::ShortWrite,
                            PosixControl::CacheCall::Flush, PosixControl::CacheCall::Replace}) {
        PosixControl::FailCacheCall(temporary, call);
        Keep(greeter, {"config", "volume", {std::to_string(static_cast<int>(call))}});
        const size_t before = LinesFrom().size();
        KeptSettings::Write(greeter);
        EXPECT_EQ(LinesFrom(before), std::vector<std::string>{
                                         "[ERROR] [sample_greeter] its kept settings could not be written"});
        EXPECT_EQ(FileOf(kGreeter), written);
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_EQ(KeptSettings::List(greeter, "config"),
                  std::vector<Entry>{(Entry{"config", "volume",
                                            {std::to_string(static_cast<int>(call))}})});
        PosixControl::Reset();
    }
    KeptSettings::Write(greeter);
    EXPECT_EQ(FileLines(kGreeter).at(0).substr(0, 16), "config volume 5 ");
}

TEST_F(KeptSettingsTest, AFileThatCannotBeReadToItsEndIsLeftAsItIs) {
    Install({kGreeter});
    Start();
    Keep(Handle(kGreeter), {"config", "volume", {"7"}});
    Shutdown::Run();
    const std::string written = FileOf(kGreeter);
    ASSERT_NE(written, "<none>");

    // A read that fails half-way: nothing is put back and nothing kept this run.
    PosixControl::FailReadCall(StatePath(kGreeter), PosixControl::ReadCall::Read);
    Start();
    EXPECT_EQ(LogLines::Holding(LinesFrom(), "could not be read"),
              std::vector<std::string>{"[WARN ] [sample_greeter] its kept settings could not be "
                                       "read, so none is put back and the file is left as it is"});
    ModHandle* greeter = Handle(kGreeter);
    EXPECT_TRUE(KeptSettings::List(greeter, "config").empty());
    EXPECT_FALSE(KeptSettings::Set(greeter, {"config", "speed", {"2"}}));
    Shutdown::Run();
    EXPECT_EQ(FileOf(kGreeter), written);

    // Memory running out while the file is read costs the mod its load, never the file.
    PosixControl::Reset();
    PosixControl::FailReadCall(StatePath(kGreeter), PosixControl::ReadCall::OutOfMemory);
    Start();
    EXPECT_FALSE(ModHost::IsLoaded(kGreeter));
    Shutdown::Run();
    EXPECT_EQ(FileOf(kGreeter), written);
}

TEST_F(KeptSettingsTest, TheFlushWritesChangesAtMostEvery2000Milliseconds) {
    Install({kGreeter});
    Start();
    ModHandle* greeter = Handle(kGreeter);
    PosixControl::FixClock(1000000);
    RunFrame();  // a flush with nothing changed writes nothing
    EXPECT_EQ(FileOf(kGreeter), "<none>");

    Keep(greeter, {"config", "volume", {"1"}});
    PosixControl::FixClock(1001000);
    RunFrame();
    Keep(greeter, {"config", "speed", {"2"}});
    PosixControl::FixClock(1001999);
    RunFrame();
    EXPECT_EQ(FileOf(kGreeter), "<none>");
    PosixControl::FixClock(1002000);
    RunFrame();  // both changes together
    EXPECT_EQ(FileLines(kGreeter).size(), 2u);

    // Setting what is kept already changes nothing, and nothing is written.
    WriteFileOf(kGreeter, "");
    Keep(greeter, {"config", "volume", {"1"}});
    PosixControl::FixClock(1010000);
    RunFrame();
    EXPECT_EQ(FileOf(kGreeter), "");

    // A mod that keeps nothing any more has its file deleted at the next write.
    KeptSettings::Remove(greeter, "config", "volume");
    KeptSettings::Remove(greeter, "config", "speed");
    KeptSettings::Remove(greeter, "config", nullptr);
    PosixControl::FixClock(1020000);
    RunFrame();
    EXPECT_FALSE(std::filesystem::exists(StatePath(kGreeter)));
}

TEST_F(KeptSettingsTest, WithoutHashingNothingIsPutBackOrWrittenAndTheFileStays) {
    Install({kGreeter});
    Start();
    Keep(Handle(kGreeter), {"config", "volume", {"7"}});
    Restart();
    const std::string written = FileOf(kGreeter);
    ASSERT_NE(written, "<none>");

    PosixControl::FailHmac(true);
    Restart();
    ModHandle* greeter = Handle(kGreeter);
    EXPECT_TRUE(KeptSettings::List(greeter, "config").empty());
    Keep(greeter, {"config", "speed", {"2"}});
    const size_t before = LinesFrom().size();
    ModHandle::Unload(greeter);
    EXPECT_EQ(LogLines::Holding(LinesFrom(before), "[ERROR]"),
              (std::vector<std::string>{
                  "[ERROR] [sample_greeter] kept config 'speed' could not be sealed, so it is not written",
                  "[ERROR] [sample_greeter] its kept settings could not be written"}));
    EXPECT_EQ(FileOf(kGreeter), written);
    // Nothing kept this run is no reason to delete lines that could not be checked.
    Restart();
    Shutdown::Run();
    EXPECT_EQ(FileOf(kGreeter), written);
}

}  // namespace
