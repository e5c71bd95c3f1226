// The key bindings with the loader inside this program over the stand-in's input object: the
// game's entries read and changed through its own routines at their addresses, the players'
// bindings remembered before a mod's first change and put back around the config write and
// at the mod's unload, and the binding slots of the input table as a mod calls them.
#include "KeyBindingFixture.h"

namespace {

using namespace KeyBindingFixture;


TEST_F(KeyBindingTest, TheGameNamesItsKeysAndBindsItsOwnThroughItsRoutines) {
    EXPECT_STREQ(Standin::Bindings::Entry(Image(), kTab)->name, "TAB");
    EXPECT_STREQ(Standin::Bindings::Entry(Image(), kMouse2)->name, "MOUSE2");
    EXPECT_EQ(Standin::Bindings::Entry(Image(), 0)->name, nullptr);
    EXPECT_EQ(Bound(kF1), "command 0 version");
    EXPECT_EQ(Bound(kTab), "command 1 +echo scores");
    EXPECT_EQ(Bound(kF11), "cvar r_gamma 1");
    EXPECT_EQ(Bound(kA), "");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());

    // Rebinding and unbinding free what the key held.
    Standin::Bindings::BindCvar(Image(), kTab, Standin::Cvars::Find(Image(), "volume"), false);
    EXPECT_EQ(Bound(kTab), "cvar volume 0");
    Standin::Bindings::Unbind(Image(), kF1);
    EXPECT_EQ(Bound(kF1), "");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());

    // Config_Write writes a bind line for each bound key after the variables.
    Standin::Cvars::SetGameFolder(::testing::TempDir());
    ASSERT_EQ(Standin::Cvars::WriteConfig(Image()), 1u);
    std::ifstream file(Standin::Cvars::ConfigPath(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("set volume \"0.8\"\r\nset r_gamma \"1\"\r\nbind TAB cvar \"volume\" 0"
                              "\r\nbind C \"clear\"\r\nbind F11 cvar \"r_gamma\" 1\r\n"),
              std::string::npos)
        << text.str();
}

TEST_F(KeyBindingTest, ReadBindingTakesEachKindFromTheGamesEntry) {
    struct Case {
        int key;
        int kind;
        std::string target;
        bool flag;
        Words arguments;
    };
    const Case cases[] = {
        {kF1, 2, "version", false, {"version"}},
        {kTab, 2, "echo", true, {"+echo", "scores"}},
        {kF11, 1, "r_gamma", true, {}},
        {kA, 0, "", false, {}},
        {kMouse2, 0, "", false, {}},
        {-1, 0, "", false, {}},
        {264, 0, "", false, {}},
    };
    for (const Case& c : cases) {
        const BindingRecord record = InputBindings::ReadBinding(c.key);
        EXPECT_EQ(record.owner, nullptr);
        EXPECT_EQ(record.key, c.key);
        EXPECT_EQ(record.kind, c.kind) << c.key;
        EXPECT_EQ(record.target, c.target) << c.key;
        EXPECT_EQ(record.flag, c.flag) << c.key;
        EXPECT_EQ(record.arguments, c.arguments) << c.key;
    }

    // A null argument text of the game's reads as an empty one; a target that is not there
    // reads as none.
    Standin::GameBindingEntry* tab = Standin::Bindings::Entry(Image(), kTab);
    char* kept = tab->arguments[1];
    tab->arguments[1] = nullptr;
    EXPECT_EQ(InputBindings::ReadBinding(kTab).arguments, (Words{"+echo", ""}));
    tab->arguments[1] = kept;
    void* target = tab->target;
    tab->target = reinterpret_cast<void*>(0x10);
    EXPECT_EQ(InputBindings::ReadBinding(kTab).target, "");
    tab->target = target;
}

TEST_F(KeyBindingTest, ApplyPutsEveryKindBackThroughTheGamesRoutines) {
    for (int key : {kF1, kTab, kF11, kA}) {
        const BindingRecord player = InputBindings::ReadBinding(key);
        const std::string before = Bound(key);
        Standin::Bindings::BindCvar(Image(), key, Standin::Cvars::Find(Image(), "volume"), false);
        player.Apply();
        EXPECT_EQ(Bound(key), before) << key;
    }
    // A command or cvar the game no longer knows leaves the key unbound.
    BindingRecord gone = InputBindings::ReadBinding(kF1);
    gone.target = "no_such_command";
    gone.Apply();
    EXPECT_EQ(Bound(kF1), "");
    gone = InputBindings::ReadBinding(kF11);
    gone.target = "no_such_cvar";
    gone.Apply();
    EXPECT_EQ(Bound(kF11), "");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
}

TEST_F(KeyBindingTest, AKeptSettingBecomesARecord) {
    struct Case {
        std::string key;
        Words values;
        int wantKey;
        int kind;
        std::string target;
        bool flag;
        Words arguments;
    };
    const Case cases[] = {
        {"65", {"cvar", "volume", "1"}, 65, 1, "volume", true, {}},
        {"9", {"command", "echo", "0", "echo", "a b"}, 9, 2, "echo", false, {"echo", "a b"}},
        {"263", {"none", "", "0"}, 263, 0, "", false, {}},
        {"7", {"command", "echo"}, 7, 0, "", false, {}},
        {"x", {"cvar", "volume", "1"}, -1, 1, "volume", true, {}},
        {"300", {"cvar", "volume", "yes"}, 300, 1, "volume", false, {}},
    };
    for (const Case& c : cases) {
        const BindingRecord record = BindingRecord::FromKeptSetting({"input", c.key, c.values});
        EXPECT_EQ(record.key, c.wantKey) << c.key;
        EXPECT_EQ(record.kind, c.kind) << c.key;
        EXPECT_EQ(record.target, c.target) << c.key;
        EXPECT_EQ(record.flag, c.flag) << c.key;
        EXPECT_EQ(record.arguments, c.arguments) << c.key;
    }
    // And back: the values a kept setting stores.
    EXPECT_EQ(InputBindings::ReadBinding(kTab).KeptValues(),
              (Words{"command", "echo", "1", "+echo", "scores"}));
    EXPECT_EQ(InputBindings::ReadBinding(kA).KeptValues(), (Words{"none", "", "0"}));
}

TEST_F(KeyBindingTest, ThePlayersBindingIsRememberedOncePerModAndComesBackAtUnload) {
    InputBindings::RememberOriginalBinding(first, kF1);
    Standin::Bindings::Unbind(Image(), kF1);
    InputBindings::RememberOriginalBinding(first, kF1);  // first's record stays the player's
    InputBindings::RememberOriginalBinding(second, kF1);
    Standin::Bindings::BindCvar(Image(), kF1, Standin::Cvars::Find(Image(), "volume"), true);
    ASSERT_EQ(InputBindings::Remembered().size(), 2u);
    EXPECT_EQ(InputBindings::Remembered()[0].owner, first);
    EXPECT_EQ(InputBindings::Remembered()[0].target, "version");
    EXPECT_EQ(InputBindings::Remembered()[1].owner, second);
    EXPECT_EQ(InputBindings::Remembered()[1].kind, 0);

    // second changed the key after first: its binding stays, and its record takes first's.
    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kF1), "cvar volume 1");
    InputBindings::DropMod(first);  // a second run finds nothing
    EXPECT_EQ(Bound(kF1), "cvar volume 1");
    ASSERT_EQ(InputBindings::Remembered().size(), 1u);
    EXPECT_EQ(InputBindings::Remembered()[0].owner, second);
    EXPECT_EQ(InputBindings::Remembered()[0].target, "version");
    InputBindings::DropMod(second);
    EXPECT_EQ(Bound(kF1), "command 0 version");
    EXPECT_TRUE(InputBindings::Remembered().empty());
}

TEST_F(KeyBindingTest, EveryKeyAModChangedComesBackWithoutLeakingTheGamesBlocks) {
    InputBindings::RememberOriginalBinding(first, kF1);
    InputBindings::RememberOriginalBinding(first, kTab);
    Standin::Bindings::Unbind(Image(), kF1);
    Standin::Bindings::Unbind(Image(), kTab);
    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kF1), "command 0 version");
    EXPECT_EQ(Bound(kTab), "command 1 +echo scores");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
}

TEST_F(KeyBindingTest, TheConfigWriteGetsThePlayersBindingsAndTheModsComeBackAfter) {
    InputBindings::RememberOriginalBinding(first, kF1);
    Standin::Bindings::Unbind(Image(), kF1);
    InputBindings::RememberOriginalBinding(first, kA);
    Standin::Bindings::BindCvar(Image(), kA, Standin::Cvars::Find(Image(), "volume"), false);

    const std::vector<BindingRecord> mods = InputBindings::PutPlayersBack();
    EXPECT_EQ(Bound(kF1), "command 0 version");
    EXPECT_EQ(Bound(kA), "");
    InputBindings::ApplyInOrder(mods);
    EXPECT_EQ(Bound(kF1), "");
    EXPECT_EQ(Bound(kA), "cvar volume 0");
    EXPECT_EQ(InputBindings::Remembered().size(), 2u);
}

// Shutdown unloads every mod first; what is left of the list then belongs to no loaded mod.
// Two mods on one key: the second's record holds the first mod's binding. The write still gets
// the player's, and the game goes on with the second mod's.
TEST_F(KeyBindingTest, TheConfigWriteOfAKeyTwoModsChangedGetsThePlayersAndKeepsTheLastMods) {
    ASSERT_EQ(Table().BindCvar(first, kF1, "volume", 0), 1);
    ASSERT_EQ(Table().BindCommand(second, kF1, "clear", 0, nullptr, 0), 1);
    const std::vector<BindingRecord> mods = InputBindings::PutPlayersBack();
    EXPECT_EQ(Bound(kF1), "command 0 version");
    InputBindings::ApplyInOrder(mods);
    EXPECT_EQ(Bound(kF1), "command 0 clear");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
}

TEST_F(KeyBindingTest, TheInputUninstallEmptiesTheListWithoutApplying) {
    InputBindings::RememberOriginalBinding(first, kF1);
    Standin::Bindings::Unbind(Image(), kF1);
    Shutdown::Run();
    EXPECT_TRUE(InputBindings::Remembered().empty());
    EXPECT_EQ(Bound(kF1), "");
    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kF1), "");
}

// ---- The binding slots, as a mod calls them.

TEST_F(KeyBindingTest, GetBindingCopiesAsMuchAsTheCallersSizeWordAndKeepsIt) {
    struct Case {
        uint32_t size;
        size_t filled;  // bytes of the record after the size word that change
    };
    const Case cases[] = {{12, 8}, {28, 24}, {100, 24}, {4, 0}, {2, 0}, {0, 0}};
    for (const Case& c : cases) {
        uint8_t record[128];
        std::memset(record, 0xEE, sizeof record);
        std::memcpy(record, &c.size, sizeof c.size);
        EXPECT_EQ(Table().GetBinding(first, kTab, reinterpret_cast<BindingInfo*>(record)),
                  1)
            << c.size;
        uint32_t size = 0;
        std::memcpy(&size, record, sizeof size);
        EXPECT_EQ(size, c.size) << "the caller's own size word stays";
        for (size_t i = 4 + c.filled; i < sizeof record; ++i) {
            ASSERT_EQ(record[i], 0xEE) << c.size << " byte " << i;
        }
        BindingInfo info;
        std::memcpy(&info, record, sizeof info);
        if (c.filled >= 8) {
            EXPECT_STREQ(info.keyName, "TAB");
            EXPECT_EQ(info.isMouseButton, 0u);
        }
        if (c.filled >= 24) {
            EXPECT_EQ(info.kind, OXEL_BINDING_COMMAND);
            EXPECT_STREQ(info.target, "echo");
            EXPECT_EQ(info.flag, 1u);
            EXPECT_EQ(info.argumentCount, 2u);
        }
    }

    BindingInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(Table().GetBinding(first, kMouse2, &info), 1);
    EXPECT_STREQ(info.keyName, "MOUSE2");
    EXPECT_EQ(info.isMouseButton, 1u);
    EXPECT_EQ(info.kind, 0);
    EXPECT_EQ(info.target, nullptr);
    EXPECT_EQ(info.argumentCount, 0u);
    EXPECT_EQ(Table().GetBinding(first, kF11, &info), 1);
    EXPECT_EQ(info.kind, OXEL_BINDING_CVAR);
    EXPECT_STREQ(info.target, "r_gamma");
    EXPECT_EQ(info.argumentCount, 0u);

    // No record, a key out of range, a record the loader may not write, a bad handle: 0.
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::ReadWrite, PageKind::Reserved}));
    auto* readOnly = reinterpret_cast<BindingInfo*>(pages.Page(0));
    readOnly->size = 28;
    ASSERT_EQ(mprotect(readOnly, pages.page, PROT_READ), 0);
    auto* straddling = reinterpret_cast<BindingInfo*>(pages.Page(2) - 12);
    straddling->size = 28;
    char notAHandle[64] = {};
    EXPECT_EQ(Table().GetBinding(first, kTab, nullptr), 0);
    EXPECT_EQ(Table().GetBinding(first, 264, &info), 0);
    EXPECT_EQ(Table().GetBinding(first, -1, &info), 0);
    EXPECT_EQ(Table().GetBinding(first, kTab, readOnly), 0);
    EXPECT_EQ(Table().GetBinding(first, kTab, straddling), 0);
    EXPECT_EQ(straddling->size, 28u);
    EXPECT_EQ(Table().GetBinding(reinterpret_cast<ModHandle*>(notAHandle), kTab, &info), 0);
}

TEST_F(KeyBindingTest, FindKeyMatchesANameInAnyCase) {
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    char* runsOff = reinterpret_cast<char*>(pages.Page(1) - 3);
    std::memcpy(runsOff, "TAB", 3);  // no zero before the unmapped page
    const struct {
        const char* name;
        int key;
    } cases[] = {
        {"TAB", kTab},  {"tab", kTab},     {"Mouse2", kMouse2}, {"f11", kF11},
        {"a", kA},      {"", -1},          {nullptr, -1},       {"TA", -1},
        {"TABS", -1},   {"no key", -1},    {runsOff, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Table().FindKey(first, c.name), c.key) << (c.name ? c.name : "null");
    }
    char notAHandle[64] = {};
    EXPECT_EQ(Table().FindKey(reinterpret_cast<ModHandle*>(notAHandle), "TAB"), -1);
}

TEST_F(KeyBindingTest, GetCommandArgAnswersTheGamesStoredArguments) {
    EXPECT_STREQ(Table().GetCommandArg(first, kTab, 0), "+echo");
    EXPECT_STREQ(Table().GetCommandArg(first, kTab, 1), "scores");
    EXPECT_EQ(Table().GetCommandArg(first, kTab, 0),
              Standin::Bindings::Entry(Image(), kTab)->arguments[0])
        << "the game's own text";
    for (auto [key, index] : {std::pair{kTab, 2}, {kTab, -1}, {kF11, 0}, {kA, 0}, {264, 0},
                              {-5, 0}}) {
        EXPECT_EQ(Table().GetCommandArg(first, key, index), nullptr) << key << " " << index;
    }
}

TEST_F(KeyBindingTest, BindCommandBindsAKnownCommandWithItsArguments) {
    const char* args[] = {"a b", nullptr, "c"};
    EXPECT_EQ(Table().BindCommand(first, kA, "echo", 3, args, 1), 1);
    EXPECT_EQ(Bound(kA), "command 1 +echo a b  c");
    EXPECT_EQ(Table().BindCommand(first, kA, "clear", 5, nullptr, 0), 1);
    EXPECT_EQ(Bound(kA), "command 0 clear");
    EXPECT_EQ(Table().BindCommand(first, kMouse2, "version", 0, args, 0), 1);
    EXPECT_EQ(Bound(kMouse2), "command 0 version");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
    ASSERT_EQ(InputBindings::Remembered().size(), 2u) << "one record per mod and key";
    EXPECT_EQ(InputBindings::Remembered()[0].kind, 0);

    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kA), "");
    EXPECT_EQ(Bound(kMouse2), "");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
}

TEST_F(KeyBindingTest, BindCommandOfAnUnknownCommandUnbindsAndThePlayersBindingComesBack) {
    EXPECT_EQ(Table().BindCommand(first, kF1, "no_such_command", 0, nullptr, 0), 0);
    EXPECT_EQ(Bound(kF1), "");
    ModHandle::Unload(first);
    EXPECT_EQ(Bound(kF1), "command 0 version");
}

TEST_F(KeyBindingTest, BindCommandRefusesWhatItCannotReadOrTheGameCouldNotWriteBack) {
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    char* runsOff = reinterpret_cast<char*>(pages.Page(1) - 4);
    std::memcpy(runsOff, "echo", 4);
    const char** arrayRunsOff = reinterpret_cast<const char**>(pages.Page(1) - sizeof(char*));
    *arrayRunsOff = "fine";
    const char* plain[] = {"fine"};
    const char* withNewline[] = {"two\nlines"};
    const char* badUtf8[] = {"caf\xC3"};
    const char* unreadable[] = {runsOff};
    const struct {
        const char* what;
        int key;
        const char* command;
        int count;
        const char** args;
    } cases[] = {
        {"a key out of range", 264, "echo", 1, plain},
        {"a negative key", -1, "echo", 1, plain},
        {"no command", kF1, nullptr, 1, plain},
        {"an empty command", kF1, "", 1, plain},
        {"a command with a control character", kF1, "ec\tho", 1, plain},
        {"a command with invalid UTF-8", kF1, "\xFF", 1, plain},
        {"a command that runs off its memory", kF1, runsOff, 1, plain},
        {"an argument with a line end", kF1, "echo", 1, withNewline},
        {"an argument with invalid UTF-8", kF1, "echo", 1, badUtf8},
        {"an argument that runs off its memory", kF1, "echo", 1, unreadable},
        {"an array that runs off its memory", kF1, "echo", 2, arrayRunsOff},
        {"more arguments than any binding holds", kF1, "echo", 1 << 20, plain},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Table().BindCommand(first, c.key, c.command, c.count, c.args, 0), 0)
            << c.what;
        EXPECT_EQ(Bound(kF1), "command 0 version") << c.what;
        EXPECT_TRUE(InputBindings::Remembered().empty()) << c.what;
    }
    EXPECT_EQ(Table().BindCommand(first, kF1, "echo", 1, arrayRunsOff + 0, 0), 1);
}

TEST_F(KeyBindingTest, BindCvarBindsAKnownCvarAndLeavesTheKeyAloneOtherwise) {
    EXPECT_EQ(Table().BindCvar(first, kTab, "volume", 7), 1);
    EXPECT_EQ(Bound(kTab), "cvar volume 1");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
    EXPECT_EQ(Table().BindCvar(first, kF1, "no_such_cvar", 0), 0);
    EXPECT_EQ(Bound(kF1), "command 0 version") << "not unbound first";
    for (const char* bad : {static_cast<const char*>(nullptr), "", "vol\x7Fume", "\xC0\x80"}) {
        EXPECT_EQ(Table().BindCvar(first, kC, bad, 0), 0);
    }
    EXPECT_EQ(Table().BindCvar(first, 264, "volume", 0), 0);
    EXPECT_EQ(Bound(kC), "command 0 clear");
    // Both keys that were asked about are remembered, the refused ones are not.
    ASSERT_EQ(InputBindings::Remembered().size(), 2u);
    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kTab), "command 1 +echo scores");
}

TEST_F(KeyBindingTest, UnbindUnbindsAKeyInRange) {
    EXPECT_EQ(Table().Unbind(first, kTab), 1);
    EXPECT_EQ(Bound(kTab), "");
    EXPECT_EQ(Table().Unbind(first, 264), 0);
    EXPECT_EQ(Table().Unbind(first, -1), 0);
    char notAHandle[64] = {};
    EXPECT_EQ(Table().Unbind(reinterpret_cast<ModHandle*>(notAHandle), kF1), 0);
    EXPECT_EQ(Bound(kF1), "command 0 version");
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
}

TEST_F(KeyBindingTest, TwoModsOnOneKeyEachGetTheirRecord) {
    EXPECT_EQ(Table().BindCvar(first, kF1, "volume", 0), 1);
    EXPECT_EQ(Table().BindCommand(second, kF1, "clear", 0, nullptr, 0), 1);
    EXPECT_EQ(Bound(kF1), "command 0 clear");
    ASSERT_EQ(InputBindings::Remembered().size(), 2u);
    EXPECT_EQ(InputBindings::Remembered()[1].target, "volume") << "the first mod's binding";
    // Unloaded in the reverse order, the player's binding is back.
    ModHandle::Unload(second);
    EXPECT_EQ(Bound(kF1), "cvar volume 0");
    ModHandle::Unload(first);
    EXPECT_EQ(Bound(kF1), "command 0 version");
}

// Unloaded in the order they came, the first mod's record goes to the second: the second keeps
// its binding, the config write still gets the player's, and after both the player's is back
// rather than the gone first mod's.
TEST_F(KeyBindingTest, TwoModsOnOneKeyUnloadedInLoadOrderLeaveThePlayersBinding) {
    ASSERT_EQ(Table().BindCvar(first, kF1, "volume", 0), 1);
    ASSERT_EQ(Table().BindCommand(second, kF1, "clear", 0, nullptr, 0), 1);
    ModHandle::Unload(first);
    EXPECT_EQ(Bound(kF1), "command 0 clear");
    const std::vector<BindingRecord> mods = InputBindings::PutPlayersBack();
    EXPECT_EQ(Bound(kF1), "command 0 version");
    InputBindings::ApplyInOrder(mods);
    EXPECT_EQ(Bound(kF1), "command 0 clear");
    ModHandle::Unload(second);
    EXPECT_EQ(Bound(kF1), "command 0 version");
    EXPECT_TRUE(InputBindings::Remembered().empty());
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
}

TEST_F(KeyBindingTest, KeepStoresTheKeysBindingAndItComesBackAtTheNextLoad) {
    KeptSettings::ReadBack(first, "first");
    EXPECT_EQ(Table().BindCommand(first, kA, "echo", 1, nullptr, 1), 1);
    EXPECT_EQ(Table().Keep(first, kA, 1, 0), 1);
    EXPECT_EQ(Table().Keep(first, kMouse2, 1, 1), 1);
    EXPECT_EQ(Table().Keep(first, 264, 1, 0), 0);
    std::vector<KeptSettings::Entry> kept = KeptSettings::List(first, "input");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key, "65");
    EXPECT_EQ(kept[0].values, (Words{"command", "echo", "1", "+echo"}));
    EXPECT_EQ(kept[1].key, "257");
    EXPECT_EQ(kept[1].values, (Words{"none", "", "0"}));
    EXPECT_EQ(Table().Keep(first, kMouse2, 0, 0), 1);
    ASSERT_EQ(KeptSettings::List(first, "input").size(), 1u);
    // A binding the kept file cannot hold as it is (a double quote in a plain value) is
    // refused, not kept mangled.
    const char* quoted[] = {"say \"hi\""};
    ASSERT_EQ(Table().BindCommand(first, kC, "echo", 1, quoted, 0), 1);
    EXPECT_EQ(Table().Keep(first, kC, 1, 0), 0);
    ASSERT_EQ(KeptSettings::List(first, "input").size(), 1u);
    // Sealed, a value takes twice its length: a binding whose line fits plain but not sealed
    // is kept plain, and the mod is told its seal was not given.
    const std::string longArgument(4000, 'x');
    std::vector<const char*> many(150, longArgument.c_str());
    ASSERT_EQ(Table().BindCommand(first, kC, "echo", 150, many.data(), 0), 1);
    EXPECT_EQ(Table().Keep(first, kC, 1, 1), 0);
    EXPECT_EQ(Table().Keep(first, kC, 0, 0), 1);
    ASSERT_EQ(KeptSettings::List(first, "input").size(), 1u);

    // What the mod leaves at its unload is what is kept.
    EXPECT_EQ(Table().BindCvar(first, kA, "volume", 1), 1);
    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kA), "");
    kept = KeptSettings::List(first, "input");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].values, (Words{"cvar", "volume", "1"}));
    KeptSettings::Write(first);
    KeptSettings::Erase(first);

    // The next load of the mod: its kept binding back, the player's remembered first.
    ModHandle* again = ModHandle::New();
    again->id = "first";
    KeptSettings::ReadBack(again, "first");
    InputBindings::PutBackKept(again);
    EXPECT_EQ(Bound(kA), "cvar volume 1");
    InputBindings::DropMod(again);
    EXPECT_EQ(Bound(kA), "");
    KeptSettings::Erase(again);
    ModHandle::Delete(again);
}

// A real mod that binds K and keeps it: at its next load the binding is back before its
// OxelInit runs, and each unload gives K back to the player. Each run of the game is a process
// of its own: boot, the mods loaded on the loading screen, shutdown.
using KeptBindingMod = StartedGame;

TEST_F(KeptBindingMod, AKeptBindingIsBackBeforeTheModsNextStart) {
    Install({"binding_keeper"});
    const auto runGame = [&] {
        return RunInChild([&] {
                   if (!Boot::Run()) return 100;
                   Standin::LoadingScreen::Show(Image());
                   RegisterMenus();
                   const bool bound = Bound('K') == "cvar volume 1";
                   Shutdown::Run();
                   Shutdown::Final();
                   return bound && Bound('K').empty() ? 0 : 1;
               })
            .exitCode;
    };
    // Each boot starts the log anew: what the mod saw at its start, run by run.
    std::vector<std::string> starts;
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(runGame(), 0) << run;
        for (const std::string& line : LinesFrom()) {
            if (line.find("[binding_keeper] K at start:") != std::string::npos) {
                starts.push_back(line);
            }
        }
    }
    EXPECT_EQ(starts, (Words{"[INFO ] [binding_keeper] K at start: kind 0, target none, flag 0",
                             "[INFO ] [binding_keeper] K at start: kind 1, target volume, flag 1"}));
}

}  // namespace
