// The passes after the archives are read, on lists made in memory: the conflict drop and the
// load_after ordering, with the lines they log; the archive-name order; and discovery over a
// build-time mods folder, for what stays open once it is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogLines.h"
#include "OpenFiles.h"
#include "WindowsPath.h"
#include "core/text/Text.h"
#include "modhost/ModDiscovery.h"
#include "platform/posix/PosixControl.h"

namespace {

using Texts = std::vector<std::string>;

// Stands in for a manifest in the case tables, carrying just the id and the two lists the passes
// are tested on.
struct ModSketch {
    // Not explicit, and with both lists defaulted, so that a table can write {"a"} for a free mod,
    // {"a", {"b"}} for one that loads after b, and {"x", {}, {"y"}} for one that conflicts with y.
    // The empty braces in the last are needed to reach the third argument.
    ModSketch(const char* id, Texts loadAfter = {}, Texts conflicts = {})
        : id(id), loadAfter(std::move(loadAfter)), conflicts(std::move(conflicts)) {}
    std::string id;
    Texts loadAfter;
    Texts conflicts;
};

// Keeps the order of the sketches, since some cases depend on list order. Fields other than these
// three stay as a new manifest has them, so no archive is attached.
std::vector<ModManifest> Mods(const std::vector<ModSketch>& sketches) {
    std::vector<ModManifest> list;
    for (const ModSketch& sketch : sketches) {
        ModManifest manifest;
        manifest.id = sketch.id;
        manifest.loadAfter = sketch.loadAfter;
        manifest.conflicts = sketch.conflicts;
        // Moved rather than copied, because a manifest can own an open archive.
        list.push_back(std::move(manifest));
    }
    return list;
}

// Keeps the list's order, so comparing the result checks both which mods are left and how they are
// sorted.
Texts Ids(const std::vector<ModManifest>& list) {
    Texts ids;
    for (const ModManifest& manifest : list) ids.push_back(manifest.id);
    return ids;
}

// Discovery's list and the captured log outlive a single test, so each test starts from a reset
// and leaves neither behind.
class LoadOrder : public testing::Test {
protected:
    void SetUp() override { PosixControl::Reset(); }
    void TearDown() override {
        // Drops the manifests a discovery test may have left, even when one of its assertions
        // ended it early.
        ModDiscovery::Clear();
        PosixControl::Reset();
    }
};

// One list made in memory and what a pass leaves of it: the ids kept, in order, and the lines
// logged. What the pass answers is the number it dropped.
struct PassCase {
    const char* label;
    std::vector<ModSketch> mods;
    Texts kept;
    Texts logged;
};

// Runs a pass over each case's list, which the pass changes in place. The checks are EXPECTs, so
// one failing case does not hide the later ones; the label tells them apart.
void ExpectPass(size_t (*pass)(std::vector<ModManifest>&), const std::vector<PassCase>& cases) {
    for (const PassCase& c : cases) {
        // The log is compared whole for each case, so lines from the case before must be gone.
        PosixControl::Reset();
        std::vector<ModManifest> list = Mods(c.mods);
        const size_t dropped = pass(list);
        EXPECT_EQ(Ids(list), c.kept) << c.label;
        // The expected count follows from the table: four mods with one kept means the pass must
        // answer 3.
        EXPECT_EQ(dropped, c.mods.size() - c.kept.size()) << c.label;
        EXPECT_EQ(LogLines::FromDebugger(), c.logged) << c.label;
    }
}

// The expected orders are those of repeatedly taking the smallest id whose predecessors are all
// placed. In the "among the ready" case a and z start free: a goes first and releases c and d,
// which both sort before z, and b comes last because it waits for z. What never becomes ready is
// dropped, so z is named in the cycle line though it only follows x.
TEST_F(LoadOrder, OrdersByLoadAfterThenByIdAndDropsEveryCycleWithWhatFollowsIt) {
    const std::vector<PassCase> cases = {
        {"no load_after: id order, not list order", {{"c"}, {"a"}, {"b"}}, {"a", "b", "c"}, {}},
        {"ids compared by their bytes",
         {{"a_b"}, {"a0"}, {"a.b"}, {"a-b"}, {"a"}},
         {"a", "a-b", "a.b", "a0", "a_b"},
         {}},
        {"load_after beats the id", {{"a", {"b"}}, {"b"}}, {"b", "a"}, {}},
        {"among the ready, the smallest id first",
         {{"d", {"a"}}, {"c", {"a"}}, {"a"}, {"b", {"z"}}, {"z"}},
         {"a", "c", "d", "z", "b"},
         {}},
        {"a chain against id order",
         {{"a", {"b"}}, {"b", {"c"}}, {"c", {"d"}}, {"d"}},
         {"d", "c", "b", "a"},
         {}},
        {"an entry named twice needs both releases",
         {{"a", {"b", "b"}}, {"b"}, {"c", {"a", "b"}}},
         {"b", "a", "c"},
         {}},
        {"a name not installed is ignored after an INFO line",
         {{"a", {"ghost", "b"}}, {"b", {"ghost"}}},
         {"b", "a"},
         {"[INFO ] 'a' asks to load after 'ghost', which is not installed",
          "[INFO ] 'b' asks to load after 'ghost', which is not installed"}},
        {"a cycle drops its members and what follows them, not the others",
         {{"z", {"x"}}, {"y", {"x"}}, {"x", {"y"}}, {"w"}},
         {"w"},
         {"[ERROR] load_after forms a cycle between x, y, z; none of them is loaded"}},
        {"a mod after a cycle member and after a free mod still goes",
         {{"free"}, {"p", {"q"}}, {"q", {"p"}}, {"r", {"free", "q"}}, {"s", {"free"}}},
         {"free", "s"},
         {"[ERROR] load_after forms a cycle between p, q, r; none of them is loaded"}},
        {"two cycles in one line, in id order",
         {{"y", {"x"}}, {"b", {"a"}}, {"x", {"y"}}, {"a", {"b"}}, {"m"}},
         {"m"},
         {"[ERROR] load_after forms a cycle between a, b, x, y; none of them is loaded"}},
        {"a mod after itself", {{"a", {"a"}}, {"b"}}, {"b"},
         {"[ERROR] load_after forms a cycle between a; none of them is loaded"}},
        {"empty list", {}, {}, {}},
    };
    ExpectPass(&ModDiscovery::OrderByLoadAfter, cases);
}

TEST_F(LoadOrder, OrderingKeepsEachManifestWholeWithItsArchive) {
    std::vector<ModManifest> list = Mods({{"b"}, {"a", {"b"}}});
    list[0].name = "Bee";
    list[0].archivePath = u"Z:\\mods\\b.oxel";
    list[0].archive = std::make_unique<ZipArchive>();
    // Remembered by address, to show that the very same archive object comes out of the pass.
    ZipArchive* const archive = list[0].archive.get();
    ModDiscovery::OrderByLoadAfter(list);
    // Must hold before the entries are indexed below. Plain id order would put a first; its
    // load_after keeps b ahead.
    ASSERT_EQ(Ids(list), (Texts{"b", "a"}));
    EXPECT_EQ(list[0].name, "Bee");
    EXPECT_EQ(list[0].archivePath, u"Z:\\mods\\b.oxel");
    EXPECT_EQ(list[0].archive.get(), archive);
    EXPECT_EQ(list[1].loadAfter, (Texts{"b"}));
}

// Survivors keep their list order here, c before a, as sorting is left to the other pass. Each
// declaration that names an installed mod logs its own line, but a mod counts once as dropped: x
// against y and z gives two lines and three drops.
TEST_F(LoadOrder, DropsBothModsOfEveryConflictBetweenInstalledMods) {
    const std::vector<PassCase> cases = {
        {"one side declares it",
         {{"c"}, {"x", {}, {"y"}}, {"a"}, {"y"}},
         {"c", "a"},
         {"[ERROR] 'x' and 'y' declare a conflict; neither is loaded"}},
        {"both sides declare it: logged twice",
         {{"x", {}, {"y"}}, {"y", {}, {"x"}}, {"w"}},
         {"w"},
         {"[ERROR] 'x' and 'y' declare a conflict; neither is loaded",
          "[ERROR] 'y' and 'x' declare a conflict; neither is loaded"}},
        {"a conflict with a mod not installed drops nothing",
         {{"a", {}, {"ghost"}}, {"b"}},
         {"a", "b"},
         {}},
        {"one mod against two",
         {{"x", {}, {"ghost", "y", "z"}}, {"y"}, {"z"}, {"k"}},
         {"k"},
         {"[ERROR] 'x' and 'y' declare a conflict; neither is loaded",
          "[ERROR] 'x' and 'z' declare a conflict; neither is loaded"}},
        {"named twice, logged twice",
         {{"x", {}, {"y", "y"}}, {"y"}},
         {},
         {"[ERROR] 'x' and 'y' declare a conflict; neither is loaded",
          "[ERROR] 'x' and 'y' declare a conflict; neither is loaded"}},
        {"a mod dropped for one conflict still names another",
         {{"x", {}, {"y"}}, {"y", {}, {"z"}}, {"z"}, {"q"}},
         {"q"},
         {"[ERROR] 'x' and 'y' declare a conflict; neither is loaded",
          "[ERROR] 'y' and 'z' declare a conflict; neither is loaded"}},
    };
    ExpectPass(&ModDiscovery::DropConflicts, cases);
}

// Needs no fixture, as it only compares strings.
TEST(ArchiveNameLess, ComparesFileNamesByUtf16CodeUnits) {
    struct Pair {
        std::u16string a;
        std::u16string b;
    };
    // Each pair in its sorted order.
    const std::vector<Pair> ordered = {
        {u"Z:\\m\\B.oxel", u"Z:\\m\\a.oxel"},           // upper case first
        {u"Z:\\z\\a.oxel", u"Z:\\a\\b.oxel"},           // the folder does not count
        {u"Z:\\m\\mod.oxel", u"Z:\\m\\mod.oxel.oxel"},  // a prefix first
        {u"Z:/m/a-b.oxel", u"Z:\\m\\a.oxel"},           // '-' before '.'
        {u"Z:\\m\\\u00e9.oxel", u"Z:\\m\\\U0001F600.oxel"},
        // By code units a surrogate pair sorts before U+FF5A, by code points after it.
        {u"Z:\\m\\\U0001F600.oxel", u"Z:\\m\\\uFF5A.oxel"},
    };
    // Checked both ways round, so a comparison that answered true for everything would fail. In
    // the pair with é, 00E9 sorts before D83D, the first unit of the surrogate pair.
    for (const Pair& pair : ordered) {
        EXPECT_TRUE(ModDiscovery::ArchiveNameLess(pair.a, pair.b)) << Text::Utf8FromWide(pair.a);
        EXPECT_FALSE(ModDiscovery::ArchiveNameLess(pair.b, pair.a)) << Text::Utf8FromWide(pair.a);
    }
    // Equal file names in different folders: neither may count as less, as a strict ordering
    // requires.
    EXPECT_FALSE(ModDiscovery::ArchiveNameLess(u"Z:\\x\\a.oxel", u"Z:\\y\\a.oxel"));
}

TEST_F(LoadOrder, RejectedArchivesAreClosedAtOnceAndAcceptedOnesUntilCleared) {
    const std::string folder = std::string(VESTREL_DISCOVERY_FIXTURES) + "/bad";
    // A baseline of zero, so the counts below are due to discovery alone.
    ASSERT_EQ(OpenFilesIn(folder).size(), 0u);
    ASSERT_TRUE(ModDiscovery::Discover(WideWindowsPath(folder)));
    EXPECT_EQ(Ids(ModDiscovery::Manifests()), (Texts{"claim", "dup"}));
    EXPECT_EQ(ModDiscovery::RejectedCount(), 8u);
    // Ten archives were judged, and just the two accepted ones are still open.
    EXPECT_EQ(OpenFilesIn(folder).size(), 2u);
    for (const ModManifest& manifest : ModDiscovery::Manifests()) {
        ASSERT_NE(manifest.archive, nullptr);
        EXPECT_TRUE(manifest.archive->IsOpen());
        EXPECT_EQ(manifest.archive->Path(), manifest.archivePath);
    }
    // The id comes from the manifest and not from the file name: claim was read from d-claim.oxel.
    EXPECT_EQ(ModDiscovery::Manifests()[0].archivePath, WideWindowsPath(folder + "/d-claim.oxel"));

    // A new discovery replaces the list, closing what the old one held.
    ASSERT_TRUE(ModDiscovery::Discover(WideWindowsPath(folder)));
    // Four here would mean the first discovery's archives were still held.
    EXPECT_EQ(OpenFilesIn(folder).size(), 2u);

    // Clearing resets the rejected count along with the list and closes the accepted archives.
    ModDiscovery::Clear();
    EXPECT_TRUE(ModDiscovery::Manifests().empty());
    EXPECT_EQ(ModDiscovery::RejectedCount(), 0u);
    EXPECT_EQ(OpenFilesIn(folder).size(), 0u);
}

}  // namespace
