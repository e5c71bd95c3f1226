// The launcher's table and detours with the loader inside this program: the stand-in game
// runs its launcher dialog through the routines' addresses (so the detours, trampolines and
// the game's own prologues run for real) while handlers call the table as a mod would.
#include <string>
#include <vector>

#include <climits>
#include <cstring>

#include "LauncherFixture.h"
#include "MappedPages.h"
#include "core/mods/ModHandle.h"

namespace LauncherTest {
namespace {

namespace Game = Standin::Launcher;

class LauncherTable : public LauncherFixture {};

// With g_answer empty the handler leaves each command's handled field alone, so 1001 and 1 both
// get through to the game. The closing event is the one line without "(open)": by the time its
// handlers run, IsOpen has already stopped answering 1.
TEST_F(LauncherTable, ARunIsHeardInOrderAndEveryCommandReachesTheGame) {
    ASSERT_TRUE(Boot::Run());
    ListenToAll("A");
    EXPECT_EQ(RunLauncher({Game::kWindowed, Game::kPlay}), 1);

    // The optional buttons are hidden inside the game's start, before it is shown.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"A 3 (open)", "A 0 (open)", "A 1 1001 (open)",
                                                 "A 1 1 (open)", "A 2"}));
    const Game::RunRecord run = Game::LastRun();
    EXPECT_EQ(run.commands, (std::vector<uint32_t>{1001, 1}));
    EXPECT_FALSE(run.items.at(Game::kMods).visible);
    EXPECT_EQ(Table().IsOpen(handle), 0);
    EXPECT_EQ(Table().GetWindow(handle, 1), nullptr);
}

// Hear sets handled to 1 when the command's first word is in g_answer. A does so for 1003 and B is
// still called after it, so an answer stops the game's routine but not the remaining handlers.
// Command 1 is not in g_answer and goes on to the game, which leaves {1} in the run's record.
TEST_F(LauncherTable, AnAnsweredCommandIsKeptFromTheGameButEveryHandlerHearsIt) {
    ASSERT_TRUE(Boot::Run());
    ASSERT_NE(Table().AddHandler(handle, OXEL_LAUNCHER_COMMAND, &HandlerA,
                                 const_cast<char*>("A")), 0u);
    ASSERT_NE(Table().AddHandler(handle, OXEL_LAUNCHER_COMMAND, &HandlerB, nullptr), 0u);
    g_answer = {Game::kReadme};
    EXPECT_EQ(RunLauncher({Game::kReadme, Game::kPlay}), 1);
    // Compared before the direct calls below, since those go through the same detour and add lines
    // of their own.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"A 1 1003 (open)", "B 1 1003 (open)",
                                                 "A 1 1 (open)", "B 1 1 (open)"}));
    EXPECT_EQ(Game::LastRun().commands, (std::vector<uint32_t>{1}));

    // Called by the game directly, an answered command returns 0 and the game's its own 1.
    EXPECT_EQ(Game::SendCommand(Image(), Game::kReadme, 0x1234), 0);
    EXPECT_EQ(Game::SendCommand(Image(), Game::kWindowed, 0x1234), 1);
}

// Handlers of all four events are in place, so an empty g_heard shows that the detours tell the
// launcher's dialog from another one that runs through the same routines.
TEST_F(LauncherTable, AnotherDialogOfTheGameIsNotTheLaunchers) {
    ASSERT_TRUE(Boot::Run());
    ListenToAll("A");
    EXPECT_EQ(Game::RunOther(Image()), Game::kQuit);
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(LauncherTable, ItemsTitleAndWindowWhileTheDialogIsUp) {
    ASSERT_TRUE(Boot::Run());
    ASSERT_NE(Table().AddHandler(handle, OXEL_LAUNCHER_SHOWN, &HandlerA, const_cast<char*>("A")),
              0u);
    Platform::WindowRect readmeBefore{};
    // Hear calls this only on the shown event, so the AddHandler above is what makes these checks
    // run at all. It captures by reference because readmeBefore is filled in here and compared
    // after the run.
    g_whileShown = [&] {
        const LauncherInterface& t = Table();
        EXPECT_EQ(t.FindItemId(handle, "IDC_README"), Game::kReadme);
        EXPECT_EQ(t.FindItemId(handle, "IDOK"), Game::kPlay);
        // The banner picture's record has no name: nothing matches "", nothing else either.
        for (const char* name : {"", "IDC_readme", "IDC_README ", "IDC_NOTHING"}) {
            EXPECT_EQ(t.FindItemId(handle, name), 0) << name;
        }
        EXPECT_EQ(t.FindItemId(handle, nullptr), 0);

        EXPECT_EQ(t.SetItemText(handle, Game::kPlay, "Play with mods"), 1);
        char text[64] = "junk";
        EXPECT_EQ(t.GetItemText(handle, Game::kPlay, text, sizeof text), 1);
        EXPECT_STREQ(text, "Play with mods");
        // Five bytes hold "Play" and its zero, so "Play with mods" is cut to fit, stays terminated
        // and still counts as a success.
        char small[5];
        EXPECT_EQ(t.GetItemText(handle, Game::kPlay, small, sizeof small), 1);
        EXPECT_STREQ(small, "Play");
        EXPECT_EQ(t.ShowItem(handle, Game::kMods, 1), 1);
        EXPECT_EQ(t.EnableItem(handle, Game::kQuit, 0), 1);
        EXPECT_EQ(t.SetTitle(handle, "Morvanth, modded"), 1);

        // The item's window is looked up through the handle the table gives out, so the rectangle
        // can be read from the window double itself, in screen coordinates, rather than from what
        // MoveItem answers.
        const Platform::WindowHandle readme =
            Platform::DialogItem(t.GetWindow(handle, 1), Game::kReadme);
        readmeBefore = PosixWindows::Window(readme).rect;
        // All four 0: it stays as it is. Then a new left edge and height, the rest kept.
        EXPECT_EQ(t.MoveItem(handle, Game::kReadme, 0, 0, 0, 0), 1);
        const Platform::WindowRect same = PosixWindows::Window(readme).rect;
        EXPECT_EQ(std::vector<int>({same.left, same.top, same.right, same.bottom}),
                  std::vector<int>({readmeBefore.left, readmeBefore.top, readmeBefore.right,
                                    readmeBefore.bottom}));
        // A 0 keeps that value: here the left edge becomes client x 50 and the height 30, while
        // top and width stay. The results are checked after the run, from the game's record.
        EXPECT_EQ(t.MoveItem(handle, Game::kReadme, 50, 0, 0, 30), 1);

        EXPECT_NE(t.GetWindow(handle, 1), nullptr);
        EXPECT_EQ(t.GetWindow(handle, 2), nullptr);
        EXPECT_EQ(t.GetWindow(handle, 0), nullptr);
        // An item the dialog does not have.
        EXPECT_EQ(t.SetItemText(handle, 4242, "x"), 0);
        EXPECT_EQ(t.GetItemText(handle, 4242, text, sizeof text), 0);
        EXPECT_EQ(t.ShowItem(handle, 4242, 1), 0);
        EXPECT_EQ(t.EnableItem(handle, 4242, 1), 0);
        EXPECT_EQ(t.MoveItem(handle, 4242, 1, 1, 1, 1), 0);
        // No text to set.
        EXPECT_EQ(t.SetItemText(handle, Game::kPlay, nullptr), 0);
        EXPECT_EQ(t.SetTitle(handle, nullptr), 0);
    };
    RunLauncher({Game::kPlay});

    const Game::RunRecord run = Game::LastRun();
    EXPECT_EQ(run.items.at(Game::kPlay).text, "Play with mods");
    EXPECT_TRUE(run.items.at(Game::kMods).visible);
    EXPECT_FALSE(run.items.at(Game::kQuit).enabled);
    EXPECT_EQ(run.title, "Morvanth, modded");
    const Platform::WindowRect moved = run.items.at(Game::kReadme).rect;
    // Client x 50 is 50 + 3 right of the dialog's corner at 100.
    EXPECT_EQ(moved.left, 153);
    EXPECT_EQ(moved.top, readmeBefore.top);
    EXPECT_EQ(moved.right - moved.left, readmeBefore.right - readmeBefore.left);
    EXPECT_EQ(moved.bottom - moved.top, 30);

    // With the dialog gone, every item operation answers 0.
    char text[16];
    EXPECT_EQ(Table().SetItemText(handle, Game::kPlay, "x"), 0);
    EXPECT_EQ(Table().GetItemText(handle, Game::kPlay, text, sizeof text), 0);
    EXPECT_EQ(Table().ShowItem(handle, Game::kPlay, 1), 0);
    EXPECT_EQ(Table().SetTitle(handle, "x"), 0);
    EXPECT_EQ(Table().MoveItem(handle, Game::kPlay, 1, 1, 1, 1), 0);
    // The item table is the game's, readable with the dialog closed.
    EXPECT_EQ(Table().FindItemId(handle, "IDC_WEBSITE"), Game::kWebsite);
}

// Each outcome is recorded as text beside its case's name, so a mismatch names the case, and a
// handler that was never called shows up as an empty list.
TEST_F(LauncherTable, GetItemTextWritesOnlyIntoABufferThatIsThere) {
    ASSERT_TRUE(Boot::Run());
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved, PageKind::ReadOnly}));
    // The last four bytes of the writable page. A size of 64 from here would reach 60 bytes into
    // the reserved page and is refused, though the pointer itself is good; a size of 4 ends
    // exactly at the boundary and is accepted.
    char* lastBytes = reinterpret_cast<char*>(pages.Page(1)) - 4;
    char* readOnly = reinterpret_cast<char*>(pages.Page(2));
    std::vector<std::string> outcomes;
    g_whileShown = [&] {
        struct Case {
            const char* name;
            char* buffer;
            int size;
        };
        char fine[32];
        for (const Case& c : std::vector<Case>{
                 {"a buffer that holds the text", fine, sizeof fine},
                 {"a null buffer", nullptr, 16},
                 {"a size of 0", fine, 0},
                 {"a negative size", fine, -1},
                 {"the most negative size", fine, INT32_MIN},
                 {"a size past the buffer's page", lastBytes, 64},
                 {"a read-only buffer", readOnly, 16},
                 {"four bytes at the page's end", lastBytes, 4},
             }) {
            outcomes.push_back(std::string(c.name) + ": " +
                               std::to_string(Table().GetItemText(handle, Game::kPlay, c.buffer,
                                                                  c.size)));
        }
        // The last case is the one accepted write to these bytes: three letters and the zero fill
        // the four exactly.
        EXPECT_STREQ(lastBytes, "Pla");
    };
    ASSERT_NE(Table().AddHandler(handle, OXEL_LAUNCHER_SHOWN, &HandlerA, const_cast<char*>("A")),
              0u);
    RunLauncher({Game::kPlay});
    EXPECT_EQ(outcomes, (std::vector<std::string>{
                            "a buffer that holds the text: 1", "a null buffer: 0",
                            "a size of 0: 0", "a negative size: 0",
                            "the most negative size: 0", "a size past the buffer's page: 0",
                            "a read-only buffer: 0", "four bytes at the page's end: 1"}));
}

TEST_F(LauncherTable, ATextThatRunsIntoMemoryNotThereIsNeverFollowed) {
    ASSERT_TRUE(Boot::Run());
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    // "IDOK" and "Play" with no zero before the reserved page, and "IDOK" with its zero.
    char* unended = reinterpret_cast<char*>(pages.Page(1)) - 4;
    std::memcpy(unended, "IDOK", 4);
    // Eight bytes before the unended copy, in the same writable page. Its five bytes, zero
    // included, end before the other copy starts, so the two differ in nothing but the terminator.
    char* ended = unended - 8;
    std::memcpy(ended, "IDOK", 5);
    std::vector<int> answers;
    g_whileShown = [&] {
        // The ended name is the control: it finds the item, so the 0 for the same letters without
        // a zero comes from the missing end and not from the page. The two setters get the same
        // unended bytes, and the text and title checked below show that a refused call changes
        // nothing.
        answers = {Table().FindItemId(handle, ended), Table().FindItemId(handle, unended),
                   Table().SetItemText(handle, Game::kPlay, unended),
                   Table().SetTitle(handle, unended)};
    };
    ASSERT_NE(Table().AddHandler(handle, OXEL_LAUNCHER_SHOWN, &HandlerA, const_cast<char*>("A")),
              0u);
    RunLauncher({Game::kPlay});
    EXPECT_EQ(answers, (std::vector<int>{Game::kPlay, 0, 0, 0}));
    EXPECT_EQ(Game::LastRun().items.at(Game::kPlay).text, "Play");
    EXPECT_EQ(Game::LastRun().title, "Morvanth");
}

// The third handler added gets handler id 3 from the shared counter but is the first release of
// its own handle, so AddHandler returns 1 for it. The null handler is refused with 0 and does not
// raise the count.
TEST_F(LauncherTable, HandlerIdsAreNotReleaseIdsAndReleaseTakesTheReleaseId) {
    ASSERT_TRUE(Boot::Run());
    ModHandle* other = ModHandle::New();
    other->id = "other";
    // Handler ids come from one counter for all mods; release ids from each handle's own.
    EXPECT_EQ(Table().AddHandler(other, OXEL_LAUNCHER_SHOWN, &HandlerB, nullptr), 1u);
    EXPECT_EQ(Table().AddHandler(other, OXEL_LAUNCHER_CLOSED, &HandlerB, nullptr), 2u);
    EXPECT_EQ(Table().AddHandler(handle, OXEL_LAUNCHER_SHOWN, &HandlerA,
                                 const_cast<char*>("A")), 1u);
    EXPECT_EQ(Table().AddHandler(handle, OXEL_LAUNCHER_CLOSED, nullptr, nullptr), 0u);
    EXPECT_EQ(LauncherCapability::HandlerCount(), 3u);

    // Takes out this handle's shown handler, the third one added. Were 1 read as a handler id, the
    // other mod's shown handler would go instead, and the run below would hear A rather than B.
    Table().Release(handle, 1);
    EXPECT_EQ(LauncherCapability::HandlerCount(), 2u);
    Table().Release(handle, 1);  // gone already
    Table().Release(other, 2);
    EXPECT_EQ(LauncherCapability::HandlerCount(), 1u);
    RunLauncher({Game::kPlay});
    EXPECT_EQ(g_heard, (std::vector<std::string>{"B 0 (open)"}));

    // A handle without the tag gets nothing and changes nothing.
    alignas(ModHandle) unsigned char zeroes[sizeof(ModHandle)] = {};
    // Zeroed storage, aligned for a ModHandle but never made by New, so it carries no tag.
    auto* forged = reinterpret_cast<ModHandle*>(zeroes);
    EXPECT_EQ(Table().AddHandler(forged, OXEL_LAUNCHER_SHOWN, &HandlerB, nullptr), 0u);
    EXPECT_EQ(Table().IsOpen(forged), 0);
    EXPECT_EQ(Table().SkipOwnRun(forged, 1), 0);
    EXPECT_EQ(LauncherCapability::HandlerCount(), 1u);
    // The fixture deletes its own handle only, so this one has to be deleted here. Its last
    // handler goes with it, without a Release call.
    ModHandle::Delete(other);
    EXPECT_EQ(LauncherCapability::HandlerCount(), 0u);
}

// The player's script is Quit in both runs so that the result tells them apart: a skipped run
// returns 1, as Play does, while a dialog that was really shown returns 0.
TEST_F(LauncherTable, SkippingTheOwnRunKeepsTheDialogAwayUntilTheModGoes) {
    ASSERT_TRUE(Boot::Run());
    ListenToAll("A");
    EXPECT_EQ(Table().SkipOwnRun(handle, 1), 1);
    EXPECT_EQ(RunLauncher({Game::kQuit}), 1);
    EXPECT_FALSE(Game::LastRun().ownRun);
    EXPECT_TRUE(g_heard.empty());

    EXPECT_EQ(Table().SkipOwnRun(handle, 0), 1);
    EXPECT_EQ(RunLauncher({Game::kQuit}), 0);
    EXPECT_TRUE(Game::LastRun().dialogShown);

    // The skip goes with the mod that asked for it.
    EXPECT_EQ(Table().SkipOwnRun(handle, 1), 1);
    // Unload drops what the mod registered but leaves the handle object in place for TearDown to
    // delete.
    ModHandle::Unload(handle);
    EXPECT_FALSE(LauncherCapability::SkippingOwnRun());
}

TEST_F(LauncherTable, AfterAModIsDroppedTheDialogIsTheGames) {
    ASSERT_TRUE(Boot::Run());
    ListenToAll("A");
    g_answer = {Game::kReadme};
    g_whileShown = [&] {
        Table().SetItemText(handle, Game::kPlay, "Play with mods");
        Table().ShowItem(handle, Game::kMods, 1);
        Table().SetTitle(handle, "modded");
    };
    RunLauncher({Game::kReadme, Game::kPlay});
    ASSERT_EQ(Game::LastRun().items.at(Game::kPlay).text, "Play with mods");
    const size_t releases = handle->releases.size();
    // One release for each of the four handlers. The text, the shown item and the title changed
    // during the run add none.
    EXPECT_EQ(releases, 4u);

    ModHandle::Unload(handle);
    EXPECT_EQ(LauncherCapability::HandlerCount(), 0u);
    EXPECT_TRUE(handle->releases.empty());
    // Only the first run's lines are cleared. g_answer and g_whileShown stay set, so a handler
    // that outlived the unload would answer 1003, rename Play and set the title again, and the
    // checks below would catch it.
    g_heard.clear();
    RunLauncher({Game::kReadme, Game::kPlay});
    const Game::RunRecord run = Game::LastRun();
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(run.commands, (std::vector<uint32_t>{1003, 1}));
    EXPECT_EQ(run.title, "Morvanth");
    for (const auto& [id, text] : Game::ItemTexts()) {
        EXPECT_EQ(run.items.at(id).text, text) << id;
    }
    EXPECT_FALSE(run.items.at(Game::kMods).visible);
    EXPECT_TRUE(run.gamesBanner);
    EXPECT_EQ(PosixWindows::LiveGdiObjects(), 0u);
}

// The handle is not unloaded first, so the handlers must go with the loader's own teardown.
// TearDown then deletes the handle and calls Shutdown::Run a second time, so both have to work
// after a finished shutdown.
TEST_F(LauncherTable, TheTeardownTakesTheDetoursOut) {
    ASSERT_TRUE(Boot::Run());
    ListenToAll("A");
    Shutdown::Run();
    EXPECT_EQ(LauncherCapability::Table().size, 0u);
    EXPECT_EQ(LauncherCapability::HandlerCount(), 0u);
    EXPECT_EQ(RunLauncher({Game::kReadme, Game::kPlay}), 1);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(Game::LastRun().commands, (std::vector<uint32_t>{1003, 1}));
}

}  // namespace
}  // namespace LauncherTest
