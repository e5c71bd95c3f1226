// The mods table as a mod calls it, with a loaded mod's own handle: the record of each mod
// and its sizes, capabilities and failures, what a bad handle, index or record gets, what
// SetModEnabled and QueueModReload each do alone, SwitchMod's refusals, and the icons
// extracted into the cache and removed at shutdown.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "LiveSwitchSession.h"
#include "MappedPages.h"
#include "modhost/IconMap.h"
#include "modhost/LiveSwitching.h"
#include "modhost/ModSwitches.h"
#include "modhost/ModsInterface.h"

namespace {

class ModsTable : public LiveSwitchSession {
protected:
    // The table as the switcher mod holds it, and its handle.
    const ModsInterface& Table() {
        ModHandle* handle = Handle("switcher");
        EXPECT_NE(handle, nullptr);
        EXPECT_NE(handle->host.mods, nullptr);
        return *handle->host.mods;
    }
    ModHandle* Mine() { return Handle("switcher"); }

    static std::string Cache(const std::string& name) {
        return Folder().Mods() + "/.cache/" + name;
    }
};

TEST_F(ModsTable, EveryModGetsTheTableAndItsRecordDescribesEachMod) {
    Install({"switcher", "target", "files_only", "broken"});
    Start();
    const ModsInterface& mods = Table();
    EXPECT_EQ(mods.size, 32u);
    EXPECT_EQ(Handle("target")->host.mods, &mods);
    ASSERT_EQ(mods.GetModCount(Mine()), 4);

    const int target = IndexOf("target");
    ModInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(mods.GetModInfo(Mine(), target, &info), 1);
    EXPECT_EQ(info.size, 52u);
    EXPECT_STREQ(info.id, "target");
    EXPECT_STREQ(info.name, "Target");
    EXPECT_STREQ(info.version, "1.0.0");
    EXPECT_STREQ(info.author, "Vestrel");
    EXPECT_STREQ(info.description, "Serves the motd.");
    EXPECT_STREQ(info.archiveName, "target.oxel");
    EXPECT_EQ(info.apiVersion, 1);
    EXPECT_STREQ(info.iconPath, WindowsPath(Cache("target.icon.bmp")).c_str());
    EXPECT_EQ(info.switchedOn, 1);
    EXPECT_EQ(info.inEffect, 1);
    EXPECT_EQ(info.launcherPending, 0);
    EXPECT_EQ(info.capabilityCount, 2);
    EXPECT_STREQ(mods.GetModCapability(Mine(), target, 0), "files");
    EXPECT_STREQ(mods.GetModCapability(Mine(), target, 1), "frame");
    EXPECT_STREQ(mods.GetModFailure(Mine(), target), "");

    // A files-only mod is in effect while switched on; a failed one shows why.
    ASSERT_EQ(mods.GetModInfo(Mine(), IndexOf("files_only"), &info), 1);
    EXPECT_EQ(info.inEffect, 1);
    EXPECT_STREQ(mods.GetModFailure(Mine(), IndexOf("broken")),
                 "the library is not an i386 ELF shared object; mods for the test build are built "
                 "with gcc -m32 -shared");
    EXPECT_EQ(mods.AnyModPending(Mine()), 1);  // broken: on, not loaded
}

TEST_F(ModsTable, BadHandlesIndexesAndRecordsGetNothing) {
    Install({"switcher", "target"});
    Start();
    const ModsInterface& mods = Table();
    const int count = mods.GetModCount(Mine());
    uint32_t notTagged[8] = {};
    auto* const stranger = reinterpret_cast<ModHandle*>(notTagged);
    ModInfo info{};
    info.size = sizeof info;

    for (ModHandle* handle : {static_cast<ModHandle*>(nullptr), stranger}) {
        SCOPED_TRACE(handle == nullptr ? "null handle" : "untagged handle");
        EXPECT_EQ(mods.GetModCount(handle), 0);
        EXPECT_EQ(mods.GetModInfo(handle, 0, &info), 0);
        EXPECT_STREQ(mods.GetModCapability(handle, 0, 0), "");
        EXPECT_STREQ(mods.GetModFailure(handle, 0), "");
        EXPECT_EQ(mods.SetModEnabled(handle, 0, 0), 0);
        EXPECT_EQ(mods.AnyModPending(handle), 0);
        EXPECT_EQ(mods.QueueModReload(handle, 0), 0);
    }
    for (int index : {-1, count, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        info.size = sizeof info;
        EXPECT_EQ(mods.GetModInfo(Mine(), index, &info), 0);
        EXPECT_STREQ(mods.GetModCapability(Mine(), index, 0), "");
        EXPECT_STREQ(mods.GetModFailure(Mine(), index), "");
        EXPECT_EQ(mods.SetModEnabled(Mine(), index, 0), 0);
        EXPECT_EQ(mods.QueueModReload(Mine(), index), 0);
        std::string error;
        EXPECT_FALSE(LiveSwitching::SwitchMod(index, false, error));
        EXPECT_EQ(error, "there is no mod there");
    }
    const int target = IndexOf("target");
    EXPECT_STREQ(mods.GetModCapability(Mine(), target, 2), "");
    EXPECT_STREQ(mods.GetModCapability(Mine(), target, -1), "");
    EXPECT_TRUE(LiveSwitching::Queued().empty());
    EXPECT_EQ(SwitchesFile(), "<none>");

    // The record: none, too small for its size word, or shorter than the whole.
    EXPECT_EQ(mods.GetModInfo(Mine(), target, nullptr), 0);
    info.size = 3;
    EXPECT_EQ(mods.GetModInfo(Mine(), target, &info), 0);
    EXPECT_EQ(info.size, 3u);
    ModInfo part{};
    std::memset(&part, 0xEE, sizeof part);
    part.size = 8;
    ASSERT_EQ(mods.GetModInfo(Mine(), target, &part), 1);
    EXPECT_EQ(part.size, 8u);
    EXPECT_STREQ(part.id, "target");
    const auto* past = reinterpret_cast<const uint8_t*>(&part) + 8;
    EXPECT_TRUE(std::all_of(past, past + sizeof part - 8, [](uint8_t b) { return b == 0xEE; }));

    // Records the loader cannot write whole: unmapped, read-only, or running into a reserved
    // page.
    MappedPages pages;
    ASSERT_TRUE(pages.Map(
        {PageKind::ReadWrite, PageKind::ReadOnly, PageKind::ReadWrite, PageKind::Reserved}));
    EXPECT_EQ(mods.GetModInfo(Mine(), target, reinterpret_cast<ModInfo*>(0x3010)), 0);
    auto* const readOnly = reinterpret_cast<ModInfo*>(pages.Page(1));
    EXPECT_EQ(mods.GetModInfo(Mine(), target, readOnly), 0);  // its size word reads 0
    for (uint8_t* end : {pages.Page(1), pages.Page(3)}) {
        auto* const straddling = reinterpret_cast<ModInfo*>(end - 8);
        straddling->size = sizeof(ModInfo);
        EXPECT_EQ(mods.GetModInfo(Mine(), target, straddling), 0);
        EXPECT_EQ(straddling->size, sizeof(ModInfo));
    }

    // Empty or unknown ids change no switch.
    EXPECT_FALSE(ModSwitches::Set("", false));
    std::string error;
    EXPECT_FALSE(LiveSwitching::SwitchMod(target, true, error));
    EXPECT_EQ(error, "it is on already");
    ASSERT_TRUE(LiveSwitching::SwitchMod(target, false, error));
    EXPECT_FALSE(LiveSwitching::SwitchMod(target, false, error));
    EXPECT_EQ(error, "it is off already");
    EXPECT_EQ(LiveSwitching::Queued(), std::vector<int32_t>{target});
}

TEST_F(ModsTable, SetModEnabledOnlyWritesTheSwitchAndQueueModReloadAppliesIt) {
    Install({"switcher", "target"});
    Start();
    const ModsInterface& mods = Table();
    const int target = IndexOf("target");
    EXPECT_EQ(mods.AnyModPending(Mine()), 0);
    EXPECT_EQ(mods.SetModEnabled(Mine(), target, 0), 1);
    EXPECT_EQ(mods.SetModEnabled(Mine(), target, 0), 0);  // already so
    EXPECT_EQ(mods.AnyModPending(Mine()), 1);
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"target 0"});
    std::vector<std::string> lines = PlayTo(1);
    EXPECT_TRUE(ModHost::IsLoaded("target"));
    EXPECT_FALSE(LogLines::Has(lines, "[INFO ] Resource overrides: 1 file(s)"));

    EXPECT_EQ(mods.QueueModReload(Mine(), target), 1);
    lines = PlayTo(2);
    EXPECT_FALSE(ModHost::IsLoaded("target"));
    EXPECT_EQ(mods.AnyModPending(Mine()), 0);

    // A queued mod whose switch did not change: nothing loads or unloads, the map is rebuilt.
    EXPECT_EQ(mods.QueueModReload(Mine(), IndexOf("switcher")), 1);
    lines = PlayTo(3);
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] Resource overrides: 1 file(s)"));
    EXPECT_FALSE(
        LogLines::Has(lines, "[INFO ] 'switcher' was taken down while the game was running"));
    EXPECT_FALSE(
        LogLines::Has(lines, "[INFO ] 'switcher' was brought up while the game was running"));
}

TEST_F(ModsTable, AFilesOnlyModSwitchedOffLosesItsFilesAtTheNextFrameButKeepsItsIcon) {
    Install({"switcher", "files_only"});
    Start();
    const char* const credits = "files_only's credits\n";
    EXPECT_EQ(GameReads("data/credits.txt"), credits);
    std::string error;
    ASSERT_TRUE(LiveSwitching::SwitchMod(IndexOf("files_only"), false, error)) << error;
    ModInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(Table().GetModInfo(Mine(), IndexOf("files_only"), &info), 1);
    EXPECT_EQ(info.inEffect, 0);  // its switch is what counts
    EXPECT_EQ(GameReads("data/credits.txt"), credits);  // until the next frame
    PlayTo(0);
    EXPECT_EQ(GameReads("data/credits.txt"), "Morvanth was made by a small team, long ago.\n");
    EXPECT_EQ(GameReads("torve/icons/files_only.bmp"), "BM files_only's icon");
}

TEST_F(ModsTable, IconsAreExtractedOnceAndRemovedAtShutdownUnlessAnotherGameRuns) {
    Install({"switcher", "target", "missing_icon"});
    Start();
    const ModsInterface& mods = Table();
    ModInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(mods.GetModInfo(Mine(), IndexOf("target"), &info), 1);
    const std::string icon = Cache("target.icon.bmp");
    EXPECT_EQ(Standin::GameFolder::ReadFile(icon).value_or("<none>"), "BM target's icon");
    const char* const path = info.iconPath;
    ASSERT_EQ(mods.GetModInfo(Mine(), IndexOf("target"), &info), 1);
    EXPECT_EQ(info.iconPath, path);  // the same entry, not a second extraction

    const size_t before = LinesFrom().size();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(mods.GetModInfo(Mine(), IndexOf("missing_icon"), &info), 1);
        EXPECT_STREQ(info.iconPath, "");
    }
    EXPECT_EQ(
        LogLines::Count(LinesFrom(before),
                        "[WARN ] [missing_icon] declares the icon 'nowhere.bmp', which is not in "
                        "its archive"),
        1u);
    // A mod without an icon gets an entry too, empty, and no line.
    ASSERT_EQ(mods.GetModInfo(Mine(), IndexOf("switcher"), &info), 1);
    EXPECT_STREQ(info.iconPath, "");
    EXPECT_EQ(IconMap::Count(), 3u);

    Shutdown::Run();
    EXPECT_FALSE(std::filesystem::exists(icon));
    EXPECT_EQ(IconMap::Count(), 0u);
}

TEST_F(ModsTable, AnotherCopyOfTheGameKeepsTheExtractedIcons) {
    Install({"switcher", "target"});
    Start();
    ModInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(Table().GetModInfo(Mine(), IndexOf("target"), &info), 1);
    // The other copy is a process that runs: this test's parent.
    ASSERT_TRUE(Folder().WriteModsFile(".cache/.live-" + std::to_string(getppid()), ""));
    Shutdown::Run();
    EXPECT_EQ(Standin::GameFolder::ReadFile(Cache("target.icon.bmp")).value_or("<none>"),
              "BM target's icon");
    EXPECT_EQ(IconMap::Count(), 0u);
}

}  // namespace
