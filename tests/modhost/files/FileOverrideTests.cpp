// The game's file requests with mods installed: real .oxel archives in the game folder, the
// loader library booted by the starter, and the game opening its data files through
// Package_OpenFile, whose records it checks it can free before it frees them.
#include <cstring>

#include "FailingAllocator.h"
#include "FilesSession.h"

namespace {

using Standin::PackageFiles::GameRequests;

// What the routine starts with while no hook is in place; RoutineUntouched compares the live image
// with it.
constexpr uint8_t kOpenFilePrologue[] = {0x56, 0x8B, 0x74, 0x24, 0x08};

class FileOverrides : public FilesSession {
protected:
    // Reads the routine's first bytes in the image itself, so it notices a hook whatever the log
    // says. It holds when no hook was ever set and again after shutdown has put the bytes back.
    bool RoutineUntouched() const {
        return std::memcmp(reinterpret_cast<const void*>(
                               image.Address(Standin::kPackageOpenFileAddress)),
                           kOpenFilePrologue, sizeof kOpenFilePrologue) == 0;
    }
};

TEST_F(FileOverrides, AModsFileReplacesTheGamesInARecordTheGameFreesAndTheRestComeFromTheGame) {
    // The archives have to be in the game folder before the boot, which is when they are found and
    // mapped.
    InstallMods({"wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_TRUE(Logged("[INFO ] Resource overrides: 3 file(s)"));
    const std::vector<std::string> lines = Lines();
    // Only the start of the line is compared, because the address at its end differs from run to
    // run.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.rfind("[INFO ] Package_OpenFile hooked at 0x00422F00, "
                                                 "original reachable at 0x",
                                                 0) == 0;
                           }),
              lines.end());

    // Open goes through the routine as the game does and reports in `problem` what would stop the
    // game from freeing the record.
    const Standin::PackageFiles::Opened motd = Open("data/motd.txt");
    EXPECT_TRUE(motd.found);
    EXPECT_EQ(motd.problem, "");
    EXPECT_EQ(motd.name, "data/motd.txt");
    EXPECT_EQ(motd.bytes, "wall_a's motd\n");
    EXPECT_EQ(Contents("data/credits.txt"), kGameCredits);
    EXPECT_EQ(Contents("no/such/file.txt"), "(none)");
    // Only the names no mod answers reach the game's own routine.
    EXPECT_EQ(GameRequests(), (std::vector<std::string>{"data/credits.txt", "no/such/file.txt"}));
    EXPECT_TRUE(Logged("[INFO ] 'data/motd.txt' served by 'wall_a' (14 bytes)"));
    EXPECT_EQ(LiveBlocks(), std::vector<std::string>{});

    // IndexOf answers the number of lines when the line is not there, hence the comparison with
    // size(). The count is 1 although three names were opened: only data/motd.txt came from a mod.
    const std::vector<std::string> shutdown = ShutDown();
    EXPECT_NE(IndexOf(shutdown, "[INFO ] Package_OpenFile restored, 1 request(s) were served by "
                                "mods"),
              shutdown.size());
    EXPECT_TRUE(RoutineUntouched());
    // The same name now gets the game's own text, so the override went away together with the
    // hook.
    EXPECT_EQ(Contents("data/motd.txt"), kGameMotd);
    EXPECT_EQ(LiveBlocks(), std::vector<std::string>{});
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
}

TEST_F(FileOverrides, TheLaterModInLoadOrderAnswersAndTheTakeoverNamesBoth) {
    // wall_b is named first here and still wins, so the load order decides and not the order of
    // this list.
    InstallMods({"wall_b", "wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_EQ(Contents("textures/wall.bmp"), "BM wall_b's wall");
    EXPECT_EQ(Contents("levels/pack1.lvl"), "wall_b's level pack\n");
    EXPECT_EQ(Contents("data/motd.txt"), "wall_a's motd\n");
    EXPECT_TRUE(
        Logged("[INFO ] 'textures/wall.bmp' from 'wall_b' overrides the copy from 'wall_a'"));
    // Names are counted, not archive entries: wall_a has three files and wall_b two, and
    // textures/wall.bmp is in both, so 3 + 2 - 1 = 4.
    EXPECT_TRUE(Logged("[INFO ] Resource overrides: 4 file(s)"));
    EXPECT_TRUE(Logged("[INFO ] 'textures/wall.bmp' served by 'wall_b' (16 bytes)"));
}

TEST_F(FileOverrides, ASwitchedOffModsFilesAreNotServedButEveryInstalledIconIs) {
    // Written before the boot, because the switches must be there when the mods are loaded.
    ASSERT_TRUE(folder.WriteModsFile("enabled.cfg", "switched_off 0\r\n"));
    InstallMods({"switched_off", "with_icon", "dotted_icon", "missing_icon"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_EQ(Contents("data/credits.txt"), kGameCredits);
    EXPECT_EQ(Contents("data/missing.txt"), "missing_icon's file\n");
    EXPECT_EQ(Contents("torve/icons/switched_off.bmp"), "BM switched_off's icon");
    // Icon paths are matched like other names, whatever their case and slashes.
    EXPECT_EQ(Contents("TORVE\\Icons\\with_icon.PNG"), "PNG with_icon's logo");
    EXPECT_EQ(Contents("torve/icons/dotted_icon.v2/icon"), "dotted_icon's icon");
    // Its manifest names an icon the archive does not hold.
    EXPECT_EQ(Contents("torve/icons/missing_icon.bmp"), "(none)");
    // data/missing.txt and the icons of three mods, the switched-off one among them. The icon that
    // its archive lacks is not counted.
    EXPECT_TRUE(Logged("[INFO ] Resource overrides: 4 file(s)"));
}

// The icon is mapped before the mod's files, so a file under the icon's path replaces it.
TEST_F(FileOverrides, AFileUnderTheIconsPathTakesOverTheIcon) {
    InstallMods({"own_icon"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_EQ(Contents("torve/icons/own_icon.bmp"), "BM own_icon's file");
    EXPECT_TRUE(Logged("[INFO ] 'torve/icons/own_icon.bmp' from 'own_icon' overrides the copy "
                       "from 'own_icon'"));
    // The icon and the file share one path, so together they make a single entry.
    EXPECT_TRUE(Logged("[INFO ] Resource overrides: 1 file(s)"));
}

TEST_F(FileOverrides, ANameFindsItsEntryHoweverItIsSpelt) {
    InstallMods({"wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    // Case, either slash and any number of leading "./" make no difference to the match.
    for (const char* name :
         {"textures/wall.bmp", "Textures\\Wall.BMP", "textures\\wall.bmp", "TEXTURES/WALL.BMP",
          "./textures/wall.bmp", ".\\TEXTURES/wall.bmp", "././textures\\wall.bmp"}) {
        EXPECT_EQ(Contents(name), "BM wall_a's wall") << name;
    }
    // Stored as files/Data/Readme.TXT.
    EXPECT_EQ(Contents("data/readme.txt"), "wall_a's readme\n");
    // Each spelling was answered by the mod; a miss would have shown up here as a request to the
    // game.
    EXPECT_EQ(GameRequests(), std::vector<std::string>{});
}

TEST_F(FileOverrides, NamesOutsideTheFilesTreeReachOnlyTheGame) {
    InstallMods({"wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    // Parent steps, drive and root prefixes, the archive's own "files/" folder, the manifest, a
    // folder name, and a trailing or doubled slash. None of them may be tidied up into a name that
    // matches, even where the path would lead to a file that exists.
    const std::vector<std::string> names = {
        "../textures/wall.bmp", "..\\files\\textures\\wall.bmp", "textures/../textures/wall.bmp",
        "C:textures/wall.bmp",  "C:\\textures\\wall.bmp",        "/textures/wall.bmp",
        "\\textures\\wall.bmp", "files/textures/wall.bmp",       "mod.json",
        "textures",             "textures/wall.bmp/",            "textures//wall.bmp"};
    for (const std::string& name : names) {
        EXPECT_EQ(Contents(name.c_str()), "(none)") << name;
    }
    // The game is asked for each name exactly as it was spelt and in the same order: a name that
    // no mod answers is passed on unchanged.
    EXPECT_EQ(GameRequests(), names);
    // An empty name and none at all go to the game, which answers nothing.
    EXPECT_FALSE(Open("").found);
    EXPECT_FALSE(Open(nullptr).found);
    EXPECT_EQ(LiveBlocks(), std::vector<std::string>{});
}

TEST_F(FileOverrides, AnOverrideThatFailsItsCrcFallsBackToTheGamesCopyWithNothingLeftBehind) {
    InstallMods({"corrupt"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_EQ(Contents("data/credits.txt"), kGameCredits);
    EXPECT_TRUE(Logged("[ERROR] 'data/credits.txt' from 'corrupt': entry fails its CRC check: "
                       "files/data/credits.txt; the game's own copy is used instead"));
    // Whatever had been allocated for the override before its check failed has been given back.
    EXPECT_EQ(LiveBlocks(), std::vector<std::string>{});
    // An override that fails does not count as served, so the total stays 0.
    const std::vector<std::string> shutdown = ShutDown();
    EXPECT_NE(IndexOf(shutdown, "[INFO ] Package_OpenFile restored, 0 request(s) were served by "
                                "mods"),
              shutdown.size());
}

TEST_F(FileOverrides, AnEntryOf64MiBReachesTheGameWithoutTheLoaderHoldingACopy) {
    InstallMods({"big"});
    ASSERT_TRUE(BootAndLoadMods());
    using OpenRoutine =
        Standin::GameFileRecord*(__attribute__((thiscall))*)(void* package, const char* name);
    // Reset after the boot, so that only this request is measured.
    FailingAllocator::ResetLargest();
    // Calls the routine directly, because Open returns the contents in a string and that copy of
    // 64 MiB would be counted too.
    Standin::GameFileRecord* record = reinterpret_cast<OpenRoutine>(
        image.Address(Standin::kPackageOpenFileAddress))(nullptr, "data/big.bin");
    const size_t largest = FailingAllocator::Largest();
    ASSERT_NE(record, nullptr);
    constexpr uint32_t kSize = 64u << 20;
    ASSERT_EQ(record->size, kSize);
    const std::optional<Standin::LiveBlock> data = Standin::Allocator::Find(record->data);
    ASSERT_TRUE(data.has_value());
    // 67108865 bytes: the block is one byte larger than the size the record gives.
    EXPECT_EQ(data->size, kSize + 1);
    // The bytes sit in a block of the game's own allocator, which is why the game's close routine
    // can free them below.
    EXPECT_EQ(data->source, "PackageHook");
    EXPECT_EQ(record->data[0], 0);
    EXPECT_EQ(record->data[kSize - 1], 0);
    // Only the compressed bytes (64 KiB for zeros) pass through the loader's own memory.
    EXPECT_LT(largest, 1u << 20);
    using CloseRoutine = void(__attribute__((cdecl))*)(Standin::GameFileRecord*);
    // Closing must free both the record and its data, as the check for live blocks shows.
    reinterpret_cast<CloseRoutine>(image.Address(Standin::kPackageCloseFileAddress))(record);
    EXPECT_EQ(LiveBlocks(), std::vector<std::string>{});
}

// Each allocation of a request failing in turn: the game gets the mod's copy or its own,
// whole, and nothing is left in its allocator.
TEST_F(FileOverrides, ARequestLosingAnyOfItsAllocationsStillAnswersWithNothingLeftBehind) {
    InstallMods({"wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    // Narrows the failures to the loader library, so that the test's own strings and the platform
    // library do not use up the count. Both filters are lifted again after the loop.
    FailingAllocator::Exempt("libvestrel_platform");
    FailingAllocator::Only("Vestrel.so");
    bool completed = false;
    unsigned lost = 0;
    // Each round fails a later allocation, until one request finishes without meeting a failure.
    // The bound of 64 only stops the loop should that never happen, and `completed` is then false.
    for (unsigned nth = 1; nth < 64 && !completed; ++nth) {
        FailingAllocator::FailAt(nth);
        const std::string wall = Contents("textures/wall.bmp");
        // Read before Disarm, while the result still belongs to this round.
        completed = FailingAllocator::Failures() == 0;
        lost += completed ? 0 : 1;
        FailingAllocator::Disarm();
        // Losing an allocation may cost the override for this one request, but never gives an
        // empty or partial answer.
        EXPECT_TRUE(wall == "BM wall_a's wall" || wall == "BM the game's own wall")
            << nth << ": " << wall;
        EXPECT_EQ(LiveBlocks(), std::vector<std::string>{}) << nth;
    }
    FailingAllocator::Exempt(nullptr);
    FailingAllocator::Only(nullptr);
    EXPECT_TRUE(completed);
    // The served-path text, the key and the compressed bytes at least.
    EXPECT_GE(lost, 3u);
    // The earlier failures did not cost the mod its entry; the next request gets the override
    // again.
    EXPECT_EQ(Contents("textures/wall.bmp"), "BM wall_a's wall");
}

// The game's allocator refusing the record or its data: a served copy that cannot be made
// gives way to the override without a word; an override that cannot be made says so and
// gives way to the game's copy. Nothing is left in the game's allocator either way.
TEST_F(FileOverrides, ARecordTheGameAllocatorRefusesGivesWayToTheNextSource) {
    InstallMods({"server", "wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    struct Case {
        const char* name;
        uint32_t refused;  // which allocation of the request
        const char* answer;
    };
    // Named here so that the c_str() in the table below stays valid for the whole loop.
    const std::string served = "server: motd, first edition\n";
    // A source takes two allocations, the record and its data, so refusing the 1st or 2nd spoils
    // the first source asked. For data/motd.txt that is the served copy, and wall_a's override
    // then uses the ones after it. The 5th is never reached, so the served copy answers. For
    // textures/wall.bmp the first source is the override, and only the game's copy is left.
    for (const Case& c : std::vector<Case>{
             {"data/motd.txt", 1, "wall_a's motd\n"},
             {"data/motd.txt", 2, "wall_a's motd\n"},
             {"data/motd.txt", 5, served.c_str()},
             {"textures/wall.bmp", 1, "BM the game's own wall"},
             {"textures/wall.bmp", 2, "BM the game's own wall"},
         }) {
        Standin::Allocator::RefuseAt(c.refused);
        EXPECT_EQ(Contents(c.name), c.answer) << c.name << ", " << c.refused;
        // Switches refusals off again, so that none is carried over into the next case.
        Standin::Allocator::RefuseAt(0);
        EXPECT_EQ(LiveBlocks(), std::vector<std::string>{}) << c.name << ", " << c.refused;
    }
    EXPECT_EQ(CountLogged("[ERROR] 'textures/wall.bmp' from 'wall_a' could not be allocated "
                          "through the game allocator, the game's own copy is used instead"),
              2u);
    EXPECT_EQ(CountLogged("[ERROR] 'data/motd.txt' from 'wall_a' could not be allocated through "
                          "the game allocator, the game's own copy is used instead"),
              0u);
    const std::vector<std::string> shutdown = ShutDown();
    // The three requests for data/motd.txt, two answered by the override and one by the server
    // mod; both requests for the wall went to the game.
    EXPECT_NE(IndexOf(shutdown, "[INFO ] Package_OpenFile restored, 3 request(s) were served by "
                                "mods"),
              shutdown.size());
}

TEST_F(FileOverrides, TheDetourKeepsTheRoutinesCallingForm) {
    InstallMods({"wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    // The routine gets these as bare 32-bit addresses, so they must stay in place for as long as
    // it may use them.
    static const char kServed[] = "textures/wall.bmp";
    static const char kGames[] = "data/credits.txt";
    const uintptr_t routine = image.Address(Standin::kPackageOpenFileAddress);
    using CloseRoutine = void(__attribute__((cdecl))*)(void*);
    const auto close =
        reinterpret_cast<CloseRoutine>(image.Address(Standin::kPackageCloseFileAddress));
    // One name a mod answers and one passed on to the game: the two ways out of the detour must
    // both leave registers and stack as the routine itself would.
    for (const char* name : {kServed, kGames}) {
        const uint32_t argument = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name));
        const ProbeResult result = ProbeRoutine(routine, 0x0BADCAFE, {argument, 0, 0, 0});
        EXPECT_TRUE(KeptCallingForm(result, 12)) << name;
        // The record comes back in eax, and it is closed below so that the final check finds no
        // live block.
        ASSERT_NE(result.eax, 0u) << name;
        close(reinterpret_cast<void*>(static_cast<uintptr_t>(result.eax)));
    }
    // With neither a package nor a name the detour must still return in the routine's form.
    EXPECT_TRUE(KeptCallingForm(ProbeRoutine(routine, 0, {0, 0, 0, 0}), 12));
    EXPECT_EQ(LiveBlocks(), std::vector<std::string>{});
}

// The server mod serves data/motd.txt and ./a.txt from OxelInit, a new motd on its first
// frame, and takes the motd back on its second; wall_a overrides the motd too.
TEST_F(FileOverrides, AModServesFilesWhileTheGameRunsNewestFirstAndTakesThemBack) {
    InstallMods({"server", "wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    const std::string first = "server: motd, first edition\n";
    const std::string second = "server: motd, second edition\n";
    // The line repeats the name as the mod spelt it, while the list of served names further down
    // shows it in lower case with forward slashes.
    EXPECT_TRUE(Logged("[INFO ] 'Data\\MOTD.txt' is answered by a mod from now on (" +
                       std::to_string(first.size()) + " bytes)"));
    EXPECT_TRUE(Logged("[INFO ] [server] Serve Data\\MOTD.txt: 1"));
    EXPECT_TRUE(Logged("[INFO ] [server] Read data/credits.txt: 45, error 0 '', bytes 'Morvanth "
                       "was made by a small team, long ago.\\n'"));
    // A mod's own Read sees what is being served: 28 bytes from the server mod and neither the
    // game's text nor wall_a's.
    EXPECT_TRUE(Logged("[INFO ] [server] Read DATA/motd.txt: 28, error 0 '', bytes 'server: "
                       "motd, first edition\\n'"));
    EXPECT_TRUE(Logged("[INFO ] [server] Read a.txt: 0, error 1 'the game has no file 'a.txt'', "
                       "bytes ''"));
    EXPECT_TRUE(Logged("[INFO ] [server] Read (null): 0, error 2 'Read was given no path', "
                       "bytes ''"));
    EXPECT_TRUE(Logged("[INFO ] [server] serving 2: 'data/motd.txt' './a.txt' ''"));

    // A served file comes before an override; "./a.txt" is not "a.txt".
    EXPECT_EQ(Contents("data/motd.txt"), first);
    // Overrides ignore a leading "./", but a served name keeps it, so these two are different
    // files.
    EXPECT_EQ(Contents("./a.txt"), "dot-slash a\n");
    EXPECT_EQ(Contents("a.txt"), "(none)");

    // The first frame, in which the mod replaces its motd.
    Tick();
    EXPECT_EQ(Contents("DATA\\MOTD.TXT"), second);
    EXPECT_EQ(CountLogged("[INFO ] [server] Serve data/motd.txt: 1"), 1u);
    // New bytes for a name already being served are taken without another line of this kind.
    EXPECT_EQ(CountLogged("[INFO ] 'data/motd.txt' is answered by a mod from now on (" +
                          std::to_string(second.size()) + " bytes)"),
              0u);

    Tick();
    // The second call finds nothing left to take back and answers 0.
    EXPECT_TRUE(Logged("[INFO ] [server] Unserve data/motd.txt: 1, then 0"));
    EXPECT_TRUE(Logged("[INFO ] [server] serving 1: './a.txt' '' ''"));
    EXPECT_EQ(Contents("data/motd.txt"), "wall_a's motd\n");

    const std::vector<std::string> shutdown = ShutDown();
    // Two editions of the motd, "./a.txt" and wall_a's motd make 4. "a.txt" was answered by
    // nobody, and the mod's own reads are not requests of the game.
    EXPECT_NE(IndexOf(shutdown, "[INFO ] Package_OpenFile restored, 4 request(s) were served by "
                                "mods"),
              shutdown.size());
    EXPECT_EQ(LiveBlocks(), std::vector<std::string>{});
}

// Two real mods serving the same file: the one that served it last answers, also after both
// have replaced their bytes, and once both take it back the override answers again.
TEST_F(FileOverrides, OfTwoModsServingAFileTheNewestAnswers) {
    InstallMods({"server", "server_two", "wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_EQ(CountLogged("[INFO ] 'Data\\MOTD.txt' is answered by a mod from now on (32 bytes)"),
              1u);
    EXPECT_EQ(CountLogged("[INFO ] 'Data\\MOTD.txt' is answered by a mod from now on (28 bytes)"),
              1u);
    EXPECT_EQ(Contents("data/motd.txt"), "server_two: motd, first edition\n");
    // Both mods replace their bytes in this frame, and server_two stays in front.
    Tick();
    EXPECT_EQ(Contents("data/motd.txt"), "server_two: motd, second edition\n");
    Tick();
    EXPECT_EQ(Contents("data/motd.txt"), "wall_a's motd\n");
    EXPECT_EQ(LiveBlocks(), std::vector<std::string>{});
}

TEST_F(FileOverrides, WithNothingToServeAtBootTheGamesRoutineIsLeftAlone) {
    InstallMods({"server"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_TRUE(Logged("[INFO ] Resource overrides: 0 file(s)"));
    // Only overrides found at boot bring in the hook, so a mod that merely serves files does not
    // cause it.
    EXPECT_TRUE(RoutineUntouched());
    // What the mod serves reaches only its own reads.
    EXPECT_EQ(Contents("data/motd.txt"), kGameMotd);
    EXPECT_TRUE(Logged("[INFO ] [server] Read DATA/motd.txt: 28, error 0 '', bytes 'server: "
                       "motd, first edition\\n'"));
    const std::vector<std::string> shutdown = ShutDown();
    // Nothing was hooked, so the shutdown has nothing to restore and must not say that it did.
    for (const std::string& line : shutdown) {
        EXPECT_EQ(line.find("Package_OpenFile"), std::string::npos) << line;
    }
}

TEST_F(FileOverrides, SkippingFilesLeavesModsWithoutTheTableButOverridesStillServed) {
    // Takes the files table away from mods; the hook that answers the game's requests does not
    // depend on it.
    ASSERT_TRUE(folder.WriteModsFile("skip.txt", "files\r\n"));
    InstallMods({"server", "wall_a"});
    ASSERT_TRUE(BootAndLoadMods());
    EXPECT_TRUE(Logged("[INFO ] [server] there is no files interface"));
    EXPECT_FALSE(Logged("[INFO ] Files interface installed"));
    EXPECT_EQ(Contents("data/motd.txt"), "wall_a's motd\n");
}

}  // namespace
