// The key bindings with the loader inside this program over the stand-in's input object: the
// game's entries read and changed through its own routines at their addresses, the players'
// bindings remembered before a mod's first change and put back around the config write and
// at the mod's unload, and the binding slots of the input table as a mod calls them.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Allocator.h"
#include "CvarRoutines.h"
#include "GameConsole.h"
#include "KeyBindings.h"
#include "core/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/KeptSettings.h"
#include "screens/GameBindings.h"
#include "screens/InputBindings.h"

namespace {

using Words = std::vector<std::string>;

// Keyboard keys go by their Windows virtual-key codes, where a letter is the code of its capital;
// the mouse button lies past 255, so a key number does not fit in a byte. After SetUp, F1, TAB and
// F11 are bound, while A and MOUSE2 are not, which gives the tests both sorts to start from.
constexpr int kF1 = 0x70;
constexpr int kTab = 0x09;
constexpr int kC = 'C';
constexpr int kF11 = 0x7A;
constexpr int kA = 'A';
constexpr int kMouse2 = 257;

// Each test starts with the game's default bindings in place, two mod handles and a booted loader.
// TearDown then checks that the input code gave back each block it took, so a binding leaked by a
// test fails that test.
class KeyBindingTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Allocator::Attach(
            Image().At<Standin::MemTracker>(Standin::kMemTrackerRecordAddress));
        Standin::Console::SetUp(Image());
        Standin::Cvars::Reset();
        Standin::Bindings::SetUp(Image());
        ASSERT_TRUE(Standin::Console::Start(Image()));
        // The variables come before the default bindings because F11's default binds the cvar
        // r_gamma, which has to be there to be bound.
        Standin::Cvars::AddGameOwn(Image());
        Standin::Bindings::BindDefaults(Image());
        first = ModHandle::New();
        first->id = "first";
        second = ModHandle::New();
        second->id = "second";
        ASSERT_TRUE(Boot::Run());
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        // The list of remembered bindings is shared by the whole program and its records point at
        // their owners, which are deleted by now. Clear drops what a test left without applying
        // it, so no record reaches the next test.
        InputBindings::Clear();
        EXPECT_EQ(Standin::Bindings::Release(Image()), std::vector<std::string>{});
        EXPECT_EQ(InputBlocks(), 0u);
        EXPECT_EQ(Standin::Console::Release(Image()), std::vector<std::string>{});
    }

    // An unbound key reads as an empty text. For a command the flag comes before the words, as in
    // "command 1 +echo scores"; for a cvar it comes after the name, as in "cvar r_gamma 1".
    static std::string Bound(int key) { return Standin::Bindings::Describe(Image(), key); }

    // The blocks the game's input code holds: each command binding's array and its texts.
    static size_t InputBlocks() {
        size_t count = 0;
        for (const Standin::LiveBlock& block : Standin::Allocator::LiveBlocks()) {
            if (block.source == ".\\Input.cpp") ++count;
        }
        return count;
    }
    // Works out from the entries what InputBlocks should find: a command holds one block for its
    // array and one for each argument, so TAB with "+echo" and "scores" counts 1 + 2 = 3. Cvar
    // entries are passed over, since their countOrFlag is the flag and not a count.
    static size_t BlocksHeldByEntries() {
        size_t count = 0;
        for (int key = 0; key < GameBindings::kKeyCount; ++key) {
            const Standin::GameBindingEntry* entry = Standin::Bindings::Entry(Image(), key);
            if (entry->kind == Standin::kBindingCommand) count += 1 + entry->countOrFlag;
        }
        return count;
    }

    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};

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
    // TAB gave up three blocks and F1 two, so both counts must have dropped by five.
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());

    // Config_Write writes a bind line for each bound key after the variables.
    Standin::Cvars::SetGameFolder(::testing::TempDir());
    ASSERT_EQ(Standin::Cvars::WriteConfig(Image()), 1u);
    // Opened as binary so that the \r\n line ends reach the comparison unchanged.
    std::ifstream file(Standin::Cvars::ConfigPath(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The bind lines follow the key numbers: TAB (9), C (67), F11 (122). F1 (112) would stand
    // before F11 but was unbound above, and TAB shows its new cvar.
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
    // Kind 0 is no binding, 1 a cvar and 2 a command. A leading plus sets the flag and is left out
    // of the target, but stays in the arguments: "+echo" gives target "echo". Keys outside the
    // table, -1 and 264, read as unbound and keep the number asked for.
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
        // A binding that was merely read belongs to no mod; RememberOriginalBinding is what gives
        // a record its owner.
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
    // The entry must get its own pointer back, or the text would be lost to the routine that frees
    // the binding.
    tab->arguments[1] = kept;
    void* target = tab->target;
    // No command lives at this address, so ReadBinding must not take the entry's pointer on trust
    // and read a name through it.
    tab->target = reinterpret_cast<void*>(0x10);
    EXPECT_EQ(InputBindings::ReadBinding(kTab).target, "");
    tab->target = target;
}

TEST_F(KeyBindingTest, ApplyPutsEveryKindBackThroughTheGamesRoutines) {
    for (int key : {kF1, kTab, kF11, kA}) {
        const BindingRecord player = InputBindings::ReadBinding(key);
        const std::string before = Bound(key);
        // Puts something else on the key first, so that Apply has a change to undo; for A, which
        // was unbound, undoing it means unbinding.
        Standin::Bindings::BindCvar(Image(), key, Standin::Cvars::Find(Image(), "volume"), false);
        player.Apply();
        EXPECT_EQ(Bound(key), before) << key;
    }
    // A command or cvar the game no longer knows leaves the key unbound.
    BindingRecord gone = InputBindings::ReadBinding(kF1);
    // F1 still holds its command here, so the empty result shows that Apply clears the key even
    // when it cannot find the new target.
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
    // The values are the kind's word, the target, the flag and then the arguments. Only "1" sets
    // the flag, so "yes" does not. Key 7 lacks the flag value and becomes a record of no binding.
    // A key that is no number becomes -1, while 300 is kept, as the range is not checked here.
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
    // Remembering copies what the key holds at that moment, so it has to come before the change.
    InputBindings::RememberOriginalBinding(first, kF1);
    Standin::Bindings::Unbind(Image(), kF1);
    InputBindings::RememberOriginalBinding(first, kF1);  // first's record stays the player's
    InputBindings::RememberOriginalBinding(second, kF1);
    Standin::Bindings::BindCvar(Image(), kF1, Standin::Cvars::Find(Image(), "volume"), true);
    ASSERT_EQ(InputBindings::Remembered().size(), 2u);
    EXPECT_EQ(InputBindings::Remembered()[0].owner, first);
    EXPECT_EQ(InputBindings::Remembered()[0].target, "version");
    EXPECT_EQ(InputBindings::Remembered()[1].owner, second);
    // The second mod came after first's unbind, so its record says unbound rather than "version".
    EXPECT_EQ(InputBindings::Remembered()[1].kind, 0);

    // Applies first's record and removes it, even though second's cvar is on the key by now.
    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kF1), "command 0 version");
    InputBindings::DropMod(first);  // a second run finds nothing
    EXPECT_EQ(Bound(kF1), "command 0 version");
    ASSERT_EQ(InputBindings::Remembered().size(), 1u);
    InputBindings::DropMod(second);
    EXPECT_EQ(Bound(kF1), "") << "second's record held first's change";
    EXPECT_TRUE(InputBindings::Remembered().empty());
}

TEST_F(KeyBindingTest, AModsRecordsComeBackFromTheLastToTheFirst) {
    // Within one mod, a key remembered twice cannot happen; two keys are applied last first,
    // which matters when applying one changes another (here, both name the same key).
    InputBindings::RememberOriginalBinding(first, kF1);
    InputBindings::RememberOriginalBinding(first, kTab);
    Standin::Bindings::Unbind(Image(), kF1);
    Standin::Bindings::Unbind(Image(), kTab);
    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kF1), "command 0 version");
    EXPECT_EQ(Bound(kTab), "command 1 +echo scores");
    // Putting a command back allocates its array and texts anew, so the counts must agree here
    // too.
    EXPECT_EQ(InputBlocks(), BlocksHeldByEntries());
}

TEST_F(KeyBindingTest, TheConfigWriteGetsThePlayersBindingsAndTheModsComeBackAfter) {
    InputBindings::RememberOriginalBinding(first, kF1);
    Standin::Bindings::Unbind(Image(), kF1);
    InputBindings::RememberOriginalBinding(first, kA);
    Standin::Bindings::BindCvar(Image(), kA, Standin::Cvars::Find(Image(), "volume"), false);

    // Puts the remembered bindings on the keys and answers with what the mods had there. The
    // caller must hand that answer to ApplyInOrder, or the mods' changes stay undone.
    const std::vector<BindingRecord> mods = InputBindings::PutPlayersBack();
    EXPECT_EQ(Bound(kF1), "command 0 version");
    EXPECT_EQ(Bound(kA), "");
    InputBindings::ApplyInOrder(mods);
    EXPECT_EQ(Bound(kF1), "");
    EXPECT_EQ(Bound(kA), "cvar volume 0");
    // The round trip leaves the records in the list, so a later unload can still restore the
    // player's keys.
    EXPECT_EQ(InputBindings::Remembered().size(), 2u);
}

TEST_F(KeyBindingTest, UninstallEmptiesTheListWithoutApplying) {
    InputBindings::RememberOriginalBinding(first, kF1);
    Standin::Bindings::Unbind(Image(), kF1);
    InputBindings::Clear();
    EXPECT_TRUE(InputBindings::Remembered().empty());
    // With the list emptied there is no record to apply, so F1 stays as the mod left it.
    InputBindings::DropMod(first);
    EXPECT_EQ(Bound(kF1), "");
}

}  // namespace
