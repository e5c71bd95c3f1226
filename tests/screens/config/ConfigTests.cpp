// The config table called the way a mod calls it, with the loader inside this program over
// the stand-in's console variables: the player's values set aside at a mod's first change and
// put back when that mod unloads, the game's config file written with the player's values by
// the Config_Write detour, kept values through the mods' kept settings, and names and values
// that could break a line of Morvanth.cfg refused before they reach the game.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/kept/KeptSettings.h"
#include "platform/Platform.h"
#include "screens/config/ConfigCapability.h"
#include "screens/input/InputBindings.h"
#include "screens/shared/GameCvars.h"
#include "standin/console/CvarRoutines.h"
#include "standin/console/GameConsole.h"
#include "standin/input/KeyBindings.h"
#include "standin/memory/Allocator.h"

namespace {

class ConfigTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Allocator::Attach(
            Image().At<Standin::MemTracker>(Standin::kMemTrackerRecordAddress));
        Standin::Console::SetUp(Image());
        Standin::Cvars::Reset();
        // Every key named and unbound, and Config_Write writing the bound ones again.
        Standin::Bindings::SetUp(Image());
        first = NewMod("first");
        second = NewMod("second");
        ASSERT_TRUE(Boot::Run());
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        EXPECT_TRUE(ConfigCapability::Overrides().empty());
        EXPECT_EQ(Standin::Bindings::Release(Image()), std::vector<std::string>{});
        EXPECT_EQ(Standin::Console::Release(Image()), std::vector<std::string>{});
    }

    // A mod as its load leaves it: its kept settings read back.
    static ModHandle* NewMod(const char* id) {
        ModHandle* handle = ModHandle::New();
        handle->id = id;
        KeptSettings::ReadBack(handle, id);
        return handle;
    }
    // The game's start: its console and its own variables.
    void StartGame() {
        ASSERT_TRUE(Standin::Console::Start(Image()));
        Standin::Cvars::AddGameOwn(Image());
    }
    std::string Value(const char* name) const { return Standin::Cvars::ValueOf(Image(), name); }
    void PlayerSets(const char* name, const char* value) const {
        Standin::Cvars::SetString(Image(), Standin::Cvars::Find(Image(), name), value);
    }
    static std::string Error(const ModHandle* handle) {
        return std::to_string(handle->lastErrorCode) + " " + handle->lastErrorText;
    }
    std::string ConfigFile() const {
        return Standin::GameFolder::ReadFile(Standin::Cvars::ConfigPath()).value_or("(none)");
    }

    const ConfigInterface& table = ConfigCapability::Table();
    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};

TEST_F(ConfigTest, TheTableIsInstalledAndConfigWriteIsDetoured) {
    EXPECT_EQ(table.size, 48u);
    EXPECT_EQ(table.Has, &ConfigCapability::Has);
    EXPECT_EQ(table.Keep, &ConfigCapability::Keep);
    EXPECT_EQ(*reinterpret_cast<const uint8_t*>(GameCvars::ConfigWriteAddress()), 0xE9);
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[INFO ] Config interface installed"),
              lines.end());
    Shutdown::Run();
    EXPECT_EQ(*reinterpret_cast<const uint8_t*>(GameCvars::ConfigWriteAddress()), 0x53)
        << "the shutdown takes the detour out";
}

TEST_F(ConfigTest, ReadingAVariable) {
    StartGame();
    EXPECT_EQ(table.Has(first, "volume"), 1);
    EXPECT_EQ(table.Has(first, "Volume"), 0);
    EXPECT_EQ(table.Has(first, nullptr), 0);
    EXPECT_STREQ(table.GetString(first, "volume", "x"), "0.8");
    EXPECT_STREQ(table.GetString(first, "nope", "x"), "x");
    EXPECT_STREQ(table.GetString(first, "nope", nullptr), "");
    EXPECT_FLOAT_EQ(table.GetFloat(first, "volume", 9.0f), 0.8f);
    EXPECT_FLOAT_EQ(table.GetFloat(first, "nope", 9.0f), 9.0f);
    EXPECT_EQ(first->lastErrorCode, 0);
    // Without the tag the getters answer their fallback.
    char notAHandle[64] = {};
    auto* untagged = reinterpret_cast<ModHandle*>(notAHandle);
    EXPECT_STREQ(table.GetString(untagged, "volume", "x"), "x");
    EXPECT_FLOAT_EQ(table.GetFloat(untagged, "volume", 9.0f), 9.0f);

    EXPECT_EQ(table.Count(first), static_cast<int>(Standin::Cvars::GameOwn().size()));
    EXPECT_STREQ(table.NameOf(first, 2), "volume");
    EXPECT_STREQ(table.NameOf(first, -1), "");
    EXPECT_STREQ(table.NameOf(first, table.Count(first)), "");
}

TEST_F(ConfigTest, GetFillsAsMuchOfTheRecordAsItsSizeWordAsks) {
    StartGame();
    struct Case {
        uint32_t size;
        int answer;
        uint32_t sizeAfter;
        bool stringFilled;
        bool floatFilled;
    };
    for (const Case& c : std::vector<Case>{{24, 1, 24, true, true},
                                           {40, 1, 24, true, true},
                                           {12, 1, 12, true, false},
                                           {3, 0, 3, false, false},
                                           {0, 0, 0, false, false}}) {
        CvarInfo info{};
        std::memset(&info, 0x5A, sizeof info);
        info.size = c.size;
        EXPECT_EQ(table.Get(first, "volume", &info), c.answer) << c.size;
        EXPECT_EQ(info.size, c.sizeAfter) << c.size;
        EXPECT_EQ(first->lastErrorCode, 0) << c.size;
        if (c.stringFilled) {
            EXPECT_STREQ(info.name, "volume");
            EXPECT_STREQ(info.stringValue, "0.8");
        } else {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(info.name), 0x5A5A5A5Au) << c.size;
        }
        if (c.floatFilled) {
            EXPECT_STREQ(info.secondText, "0.8");
            EXPECT_FLOAT_EQ(info.floatValue, 0.8f);
            EXPECT_EQ(info.flags, Standin::kCvarArchive);
        } else {
            EXPECT_EQ(info.flags, 0x5A5A5A5Au) << c.size;
        }
    }
    CvarInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(table.Get(first, "volume", nullptr), 0);
    EXPECT_EQ(Error(first), "2 Get wants somewhere to answer");
    EXPECT_EQ(table.Get(first, "nope", &info), 0);
    EXPECT_EQ(Error(first), "1 there is no config key 'nope'");
}

// Two mods on one variable: the first to change it holds the player's value, which comes back
// when it unloads, though the second is still loaded.
TEST_F(ConfigTest, ThePlayersValueIsTakenOnceAndComesBackWithTheFirstModsUnload) {
    StartGame();
    EXPECT_EQ(table.SetString(first, "volume", "0.3"), 1);
    EXPECT_EQ(table.SetFloat(second, "volume", 0.5f), 1);
    EXPECT_EQ(table.SetString(first, "volume", "0.4"), 1);
    EXPECT_EQ(Value("volume"), "0.4");
    ASSERT_EQ(ConfigCapability::Overrides().size(), 1u);
    EXPECT_EQ(ConfigCapability::Overrides()[0].owner, first);
    EXPECT_EQ(ConfigCapability::Overrides()[0].playerValue, "0.8");

    ModHandle::Unload(first);
    EXPECT_EQ(Value("volume"), "0.8");
    EXPECT_TRUE(ConfigCapability::Overrides().empty());
    PlayerSets("volume", "0.6");
    ModHandle::Unload(second);
    EXPECT_EQ(Value("volume"), "0.6") << "the second mod's unload changes nothing";
}

TEST_F(ConfigTest, SettingNeedsAVariableAndAValueThatFitsOneLineOfTheFile) {
    StartGame();
    EXPECT_EQ(table.SetString(first, "name", nullptr), 1);
    EXPECT_EQ(Value("name"), "");
    EXPECT_EQ(table.SetString(first, "nope", "1"), 0);
    EXPECT_EQ(Error(first), "1 there is no config key 'nope' to set - Add it first");
    EXPECT_EQ(table.SetFloat(first, "nope", 1.0f), 0);
    EXPECT_EQ(first->lastErrorCode, 1);

    const std::string longest(1023, 'v');
    const std::string tooLong(1024, 'v');
    const std::string badValue =
        "2 a config value is at most 1023 bytes of UTF-8 on one line, without control "
        "characters";
    for (const char* value : {"0.1\nset name \"Mod\"", "0.1\r", "tab\there", "bell\x07",
                              "del\x7F", "cut\xC3", "over\xC0\xAF", tooLong.c_str()}) {
        EXPECT_EQ(table.SetString(second, "volume", value), 0) << value;
        EXPECT_EQ(Error(second), badValue) << value;
        EXPECT_EQ(table.Add(second, "mod_bad", value, 0), 0) << value;
    }
    EXPECT_EQ(Value("volume"), "0.8");
    EXPECT_EQ(table.Has(first, "mod_bad"), 0);
    EXPECT_EQ(ConfigCapability::Overrides().size(), 1u) << "a refused value sets no player's value aside";
    EXPECT_EQ(table.SetString(second, "volume", longest.c_str()), 1);
    EXPECT_EQ(table.SetString(second, "volume", "caf\xC3\xA9 \"quoted\""), 1);
    // A double quote cannot be carried by an unsealed kept line: Keep says so, it keeps nothing.
    EXPECT_EQ(table.Keep(second, "volume", 1, 0), 0);
    EXPECT_EQ(second->lastErrorCode, OXEL_ERROR_REFUSED);
    EXPECT_TRUE(KeptSettings::List(second, "config").empty());

    const std::string tooLongName(64, 'n');
    const std::string badName =
        "2 a config key's name is 1 to 63 bytes of UTF-8 without control characters";
    for (const char* name : {tooLongName.c_str(), "line\nend", "c1\xC2\x85", "sur\xED\xA0\x80"}) {
        EXPECT_EQ(table.Add(first, name, "1", 1), 0);
        EXPECT_EQ(Error(first), badName);
        EXPECT_EQ(table.SetString(first, name, "1"), 0);
        EXPECT_EQ(Error(first), badName);
    }
    EXPECT_EQ(table.Add(first, "", "1", 1), 0);
    EXPECT_EQ(Error(first), "2 Add wants a name");
    EXPECT_EQ(table.Count(first), static_cast<int>(Standin::Cvars::GameOwn().size()));
}

TEST_F(ConfigTest, WithoutTheGamesConsoleNothingIsFoundAddedOrWritten) {
    EXPECT_EQ(table.Has(first, "volume"), 0);
    EXPECT_STREQ(table.GetString(first, "volume", "x"), "x");
    EXPECT_EQ(table.Count(first), 0);
    EXPECT_EQ(table.Add(first, "mod_speed", "1", 0), 0);
    EXPECT_EQ(Error(first), "2 Add wants a name");
    EXPECT_EQ(table.Write(first, 0), 0);
    EXPECT_EQ(Error(first), "3 the config object is not up yet");
    EXPECT_EQ(Standin::Cvars::LastWrite().count, 0u);
}

TEST_F(ConfigTest, CountStopsAt16384Variables) {
    StartGame();
    const std::vector<Standin::GameCvar*> list = Standin::Cvars::List(Image());
    list.back()->next = list.front();  // a list that never ends
    EXPECT_EQ(table.Count(first), 16384);
    EXPECT_STREQ(table.NameOf(first, 16383), list[16383 % list.size()]->name);
    EXPECT_STREQ(table.NameOf(first, 16384), "");
    list.back()->next = nullptr;
}

// The game's own write and a mod's Write both run through the detour: the file gets the
// player's values, and the game goes on with the mods' right after.
TEST_F(ConfigTest, TheConfigFileGetsThePlayersValuesAndTheGameKeepsTheMods) {
    StartGame();
    Standin::Cvars::SetGameFolder(Folder().Folder());
    ASSERT_EQ(table.Add(first, "mod_speed", "1", Standin::kCvarArchive), 1);
    EXPECT_EQ(table.SetString(first, "volume", "0.3"), 1);
    EXPECT_EQ(table.SetString(second, "name", "Modder"), 1);
    EXPECT_EQ(table.SetString(first, "mod_speed", "7"), 1);
    PlayerSets("sensitivity", "9");

    const std::string players =
        "// written by Morvanth\r\n"
        "set name \"Player\"\r\n"
        "set sensitivity \"9\"\r\n"
        "set volume \"0.8\"\r\n"
        "set r_gamma \"1\"\r\n"
        "set mod_speed \"1\"\r\n";
    EXPECT_EQ(table.Write(first, 5), 1);
    EXPECT_EQ(Standin::Cvars::LastWrite().a, 5u);
    EXPECT_EQ(Standin::Cvars::LastWrite().b, 1u);
    EXPECT_EQ(ConfigFile(), players);
    EXPECT_EQ(Value("volume"), "0.3");
    EXPECT_EQ(Value("name"), "Modder");
    EXPECT_EQ(Value("mod_speed"), "7");

    std::remove(Standin::Cvars::ConfigPath().c_str());
    EXPECT_EQ(Standin::Cvars::WriteConfig(Image(), 3, 4, 5), 1u);
    EXPECT_EQ(Standin::Cvars::LastWrite().edx, 3u);
    EXPECT_EQ(ConfigFile(), players);
    EXPECT_EQ(Value("volume"), "0.3");
    EXPECT_EQ(Value("name"), "Modder");
}

// A Config_Write that opens otherwise is left alone: the table is still offered, and the
// game's write then holds the mods' values, as the WARN line says.
TEST_F(ConfigTest, WithoutTheWriteDetourTheTableIsStillOffered) {
    Shutdown::Run();
    // MOV EBX,ECX in its other encoding: the same routine, another opening.
    uint8_t* move = reinterpret_cast<uint8_t*>(GameCvars::ConfigWriteAddress()) + 3;
    const auto encode = [&](uint8_t first, uint8_t second) {
        uint32_t previous = 0;
        ASSERT_TRUE(Platform::MakeWritable(move, 2, previous));
        move[0] = first;
        move[1] = second;
        ASSERT_TRUE(Platform::RestoreProtection(move, 2, previous));
    };
    ASSERT_EQ(move[0], 0x8B);
    ASSERT_EQ(move[1], 0xD9);
    encode(0x89, 0xCB);
    const size_t from = LinesFrom().size();
    ASSERT_TRUE(Boot::Run());
    const std::vector<std::string> lines = LinesFrom(from);
    for (const char* line :
         {"[WARN ] Config_Write is not hooked, so a mod's cvars and key bindings are saved into "
          "Morvanth.cfg as the player's own",
          "[INFO ] Config interface installed"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    EXPECT_EQ(move[-3], 0x53) << "nothing was placed on it";
    EXPECT_EQ(table.size, 48u);

    StartGame();
    Standin::Cvars::SetGameFolder(Folder().Folder());
    EXPECT_EQ(table.SetString(first, "volume", "0.3"), 1);
    EXPECT_EQ(table.Write(first, 0), 1);
    EXPECT_NE(ConfigFile().find("set volume \"0.3\"\r\n"), std::string::npos) << ConfigFile();
    ModHandle::Unload(first);
    EXPECT_EQ(Value("volume"), "0.8");

    Shutdown::Run();
    encode(0x8B, 0xD9);
    ASSERT_TRUE(Boot::Run());
}

// The same for key bindings: the file gets the player's, the game keeps the mods'.
TEST_F(ConfigTest, TheConfigFileGetsThePlayersBindingsAndTheGameKeepsTheMods) {
    StartGame();
    Standin::Bindings::BindDefaults(Image());
    Standin::Cvars::SetGameFolder(Folder().Folder());
    constexpr int kF1 = 0x70;
    constexpr int kTab = 0x09;
    const std::string players = Standin::Bindings::ConfigLines(Image());
    ASSERT_NE(players.find("bind F1"), std::string::npos) << players;
    ASSERT_EQ(InputBindings::BindCvar(first, kF1, "volume", 0), 1);
    ASSERT_EQ(InputBindings::Unbind(second, kTab), 1);
    EXPECT_EQ(table.SetString(second, "volume", "0.3"), 1);
    const std::string mods = Standin::Bindings::Describe(Image(), kF1);

    EXPECT_EQ(table.Write(first, 0), 1);
    const std::string file = ConfigFile();
    EXPECT_NE(file.find("set volume \"0.8\"\r\n"), std::string::npos) << file;
    ASSERT_GE(file.size(), players.size());
    EXPECT_EQ(file.substr(file.size() - players.size()), players) << file;
    EXPECT_EQ(Standin::Bindings::Describe(Image(), kF1), mods);
    EXPECT_EQ(Standin::Bindings::Describe(Image(), kTab), "");
    EXPECT_EQ(Value("volume"), "0.3");
}

// What a mod keeps comes back at its next load; Keep of a kept value the mod has not changed
// in this run puts it into the game at once.
TEST_F(ConfigTest, KeptValuesComeBack) {
    StartGame();
    ASSERT_EQ(table.Add(first, "mod_speed", "1", 0), 1);
    EXPECT_EQ(table.SetString(first, "mod_speed", "7"), 1);
    EXPECT_EQ(table.Keep(first, "mod_speed", 1, 1), 1);
    EXPECT_EQ(table.SetString(first, "volume", "0.3"), 1);
    EXPECT_EQ(table.Keep(first, "volume", 1, 0), 1);
    EXPECT_EQ(table.SetString(first, "volume", "0.2"), 1);  // kept as it is left
    EXPECT_EQ(table.Keep(first, "nope", 1, 0), 0);
    EXPECT_EQ(Error(first), "1 there is no variable called 'nope'");
    ModHandle::Unload(first);
    EXPECT_EQ(Value("mod_speed"), "1");
    EXPECT_EQ(Value("volume"), "0.8");

    // The next load: the kept volume is back before the mod runs; its own variable, made
    // before this load by the game's own Add, comes back as Add's starting value.
    ModHandle* again = NewMod("first");
    PlayerSets("mod_speed", "2");
    ConfigCapability::PutBackKept(again);
    EXPECT_EQ(Value("volume"), "0.2");
    EXPECT_EQ(Value("mod_speed"), "7") << "the variable is there, so it takes its kept value";
    ModHandle::Unload(again);
    EXPECT_EQ(Value("mod_speed"), "2");

    ModHandle* third = NewMod("first");
    ASSERT_EQ(table.Add(third, "mod_other", "3", 0), 1);
    EXPECT_EQ(Value("mod_other"), "3");
    PlayerSets("mod_speed", "5");
    EXPECT_EQ(table.Keep(third, "mod_speed", 1, 0), 1);
    EXPECT_EQ(Value("mod_speed"), "7");
    EXPECT_EQ(table.Keep(third, "volume", 0, 0), 1);
    ModHandle::Unload(third);
    EXPECT_EQ(Value("mod_speed"), "5");
    const std::string kept =
        Standin::GameFolder::ReadFile(Folder().Mods() + "/state/first.torve").value_or("");
    EXPECT_EQ(kept.find("volume"), std::string::npos) << kept;
    EXPECT_EQ(kept.rfind("config mod_speed 7 ", 0), 0u) << "unsealed by the last Keep: " << kept;
    ModHandle::Delete(again);
    ModHandle::Delete(third);

    // The game's next start has no mod_speed until the mod adds it: Add starts it at the
    // kept value rather than the default.
    EXPECT_EQ(Standin::Console::Release(Image()), std::vector<std::string>{});
    StartGame();
    ModHandle* fourth = NewMod("first");
    ASSERT_EQ(table.Add(fourth, "mod_speed", "1", 0), 1);
    EXPECT_EQ(Value("mod_speed"), "7");
    EXPECT_EQ(table.Add(fourth, "mod_fresh", nullptr, 0), 1);
    EXPECT_EQ(Value("mod_fresh"), "");
    EXPECT_TRUE(ConfigCapability::Overrides().empty()) << "Add sets no player's value aside";
    ModHandle::Delete(fourth);
}

// A kept value is put back only when it fits one line of the game's file: a sealed value may
// hold a line end, which the kept file carries as hex.
TEST_F(ConfigTest, AKeptValueWithALineEndNeverReachesTheGame) {
    StartGame();
    ASSERT_TRUE(KeptSettings::Set(first, {"config", "volume", {"0.1"}}));
    ASSERT_TRUE(KeptSettings::SetSealed(first, "config", "volume", true));
    ASSERT_TRUE(KeptSettings::Set(first, {"config", "volume", {"0.1\nset name \"Mod\""}}));
    ConfigCapability::PutBackKept(first);
    EXPECT_EQ(table.Keep(first, "volume", 1, 1), 1);
    EXPECT_EQ(Value("volume"), "0.8");
    EXPECT_EQ(Value("name"), "Player");
}

}  // namespace
