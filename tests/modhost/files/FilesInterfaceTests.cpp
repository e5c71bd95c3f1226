// The files table called the way a mod calls it, with the loader inside this program so that
// handles can be made, unloaded and compared, and a game thread can open files while the main
// thread changes what is served and rebuilds the override map.
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/Overrides.h"
#include "modhost/files/FilesCapability.h"
#include "standin/files/PackageRoutines.h"
#include "standin/memory/Allocator.h"

namespace {

class FilesTable : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::PackageFiles::Reset();
        first = ModHandle::New();
        second = ModHandle::New();
        first->id = "first";
        second->id = "second";
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
    }

    static int Serve(ModHandle* handle, const char* path, const std::string& bytes) {
        return FilesCapability::Serve(handle, path, bytes.data(), static_cast<int>(bytes.size()));
    }
    // What a mod reads for the path: its length and the bytes, or the error it got.
    static std::string ReadText(ModHandle* handle, const char* path) {
        char buffer[64] = {};
        const int length = FilesCapability::Read(handle, path, buffer, sizeof buffer - 1);
        if (length == 0 && handle->lastErrorCode != 0) {
            return "error " + std::to_string(handle->lastErrorCode) + ": " + handle->lastErrorText;
        }
        return std::to_string(length) + ": " + buffer;
    }
    std::string GameReads(const char* name) const {
        const Standin::PackageFiles::Opened opened = Standin::PackageFiles::Open(Image(), name);
        EXPECT_EQ(opened.problem, "");
        return opened.found ? opened.bytes : "(none)";
    }

    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};

TEST_F(FilesTable, RefusalsAndBadHandles) {
    // Before boot the game's reader is not known: checked in the package hook's refusal
    // program, whose process has never bound the game's routines.
    Install({"wall_a"});
    ASSERT_TRUE(Boot::Run());

    struct Case {
        const char* path;
        std::string outcome;
    };
    for (const Case& c : std::vector<Case>{
             {nullptr, "error 2: Read was given no path"},
             {"", "error 2: Read was given no path"},
             {"no/such.txt", "error 1: the game has no file 'no/such.txt'"},
             {"data/credits.txt", "45: Morvanth was made by a small team, long ago.\n"},
             {"textures/wall.bmp", "16: BM wall_a's wall"},
         }) {
        EXPECT_EQ(ReadText(first, c.path), c.outcome) << (c.path ? c.path : "(null)");
    }
    // Without a buffer, or with a smaller one, the length is the file's.
    EXPECT_EQ(FilesCapability::Read(first, "data/credits.txt", nullptr, 100), 45);
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(FilesCapability::Read(first, "data/credits.txt", small, 3), 45);
    EXPECT_EQ(std::string(small, 4), "Morx");

    const std::string bytes = "abc";
    EXPECT_EQ(FilesCapability::Serve(first, nullptr, bytes.data(), 3), 0);
    EXPECT_EQ(first->lastErrorText, "Serve was given no path");
    EXPECT_EQ(FilesCapability::Serve(first, "", bytes.data(), 3), 0);
    EXPECT_EQ(first->lastErrorCode, 2);
    // A success clears what the last call left.
    EXPECT_EQ(Serve(first, "x.txt", bytes), 1);
    EXPECT_EQ(first->lastErrorCode, 0);
    EXPECT_EQ(first->lastErrorText, "");
    // No bytes, or no size, unserve.
    EXPECT_EQ(FilesCapability::Serve(first, "X.TXT", nullptr, 3), 1);
    EXPECT_EQ(FilesCapability::CountServed(first), 0);
    EXPECT_EQ(FilesCapability::Serve(first, "x.txt", bytes.data(), 0), 0);
    EXPECT_EQ(FilesCapability::Unserve(first, nullptr), 0);

    auto* stranger = reinterpret_cast<ModHandle*>(const_cast<char*>("not a handle at all"));
    EXPECT_EQ(FilesCapability::Read(stranger, "data/motd.txt", nullptr, 0), 0);
    EXPECT_EQ(Serve(stranger, "x.txt", bytes), 0);
    EXPECT_EQ(FilesCapability::Unserve(stranger, "x.txt"), 0);
    EXPECT_EQ(FilesCapability::CountServed(nullptr), 0);
    EXPECT_STREQ(FilesCapability::GetServed(nullptr, 0), "");
    EXPECT_STREQ(FilesCapability::GetServed(first, -1), "");
    EXPECT_EQ(FilesCapability::Table().size, 24u);
}

// A path that leaves the game folder is refused before the game's reader sees it, however it
// leaves: climbing out, or absolute elsewhere; a loose file inside is still read whole.
TEST_F(FilesTable, ReadStaysInsideTheGameFolder) {
    ASSERT_TRUE(Boot::Run());
    const std::string game = Folder().Folder();
    const std::string name = game.substr(game.rfind('/') + 1) + "-outside.txt";
    const std::string outside = game + "/../" + name;
    const std::string inside = game + "/inside.txt";
    for (const std::string& file : {outside, inside}) {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr) << file;
        std::fputs("a file the player keeps", out);
        std::fclose(out);
    }
    struct Case {
        std::string path;
        std::string outcome;
    };
    const std::string climbs = "' climbs out of the game folder";
    for (const Case& c : std::vector<Case>{
             {WindowsPath(outside), "error 2: '" + WindowsPath(outside) + climbs},
             {"../" + name, "error 2: '../" + name + climbs},
             {"data/../../" + name, "error 2: 'data/../../" + name + climbs},
             {"Z:\\" + name,
              "error 2: 'Z:\\" + name + "' lies outside the game folder"},
             {WindowsPath(inside), "23: a file the player keeps"},
         }) {
        EXPECT_EQ(ReadText(first, c.path.c_str()), c.outcome) << c.path;
    }
    std::remove(outside.c_str());
    std::remove(inside.c_str());
}

// A path whose memory ends before its zero is no path: nothing reads past the end.
TEST_F(FilesTable, APathRunningToTheEndOfItsMemoryIsNoPath) {
    Install({"wall_a"});
    ASSERT_TRUE(Boot::Run());
    void* pages = mmap(nullptr, 0x2000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    char* const base = static_cast<char*>(pages);
    ASSERT_EQ(mprotect(base + 0x1000, 0x1000, PROT_NONE), 0);
    char* const path = base + 0x1000 - 8;
    std::memcpy(path, "data/mot", 8);
    EXPECT_EQ(ReadText(first, path), "error 2: Read was given no path");
    EXPECT_EQ(Serve(first, path, "x"), 0);
    EXPECT_EQ(first->lastErrorText, "Serve was given no path");
    EXPECT_EQ(FilesCapability::Unserve(first, path), 0);
    EXPECT_EQ(FilesCapability::CountServed(first), 0);
    // With its zero inside, the same memory is a path.
    path[7] = '\0';
    EXPECT_EQ(ReadText(first, path), "error 1: the game has no file 'data/mo'");
    EXPECT_EQ(Serve(first, path, "x"), 1);
    EXPECT_EQ(FilesCapability::Unserve(first, path), 1);
    munmap(pages, 0x2000);
}

// A buffer the mod may read but not write: Read refuses it, for a served file and for the
// game's own, instead of writing into it; the record the game made is still closed.
TEST_F(FilesTable, ReadRefusesABufferItCannotWrite) {
    Install({"wall_a"});
    ASSERT_TRUE(Boot::Run());
    void* page = mmap(nullptr, 0x1000, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    ASSERT_EQ(Serve(first, "served.txt", "served"), 1);
    for (const char* path : {"served.txt", "data/credits.txt"}) {
        EXPECT_EQ(FilesCapability::Read(second, path, page, 0x1000), 0) << path;
        EXPECT_EQ(second->lastErrorCode, 2) << path;
        EXPECT_EQ(second->lastErrorText, "Read was given a buffer it cannot fill") << path;
    }
    EXPECT_TRUE(Standin::Allocator::LiveBlocks().empty());
    munmap(page, 0x1000);
}

TEST_F(FilesTable, TheNewestCopyAnswersUntilItsModUnloads) {
    Install({"wall_a"});
    ASSERT_TRUE(Boot::Run());
    EXPECT_EQ(Serve(first, "data/motd.txt", "first's motd"), 1);
    EXPECT_EQ(Serve(second, "Data\\Motd.TXT", "second's motd"), 1);
    EXPECT_EQ(Serve(first, "data/motd.txt", "first's motd, again"), 1);
    EXPECT_EQ(GameReads("data/motd.txt"), "second's motd");
    EXPECT_EQ(ReadText(first, "data/motd.txt"), "13: second's motd");

    ModHandle::Unload(second);
    EXPECT_EQ(GameReads("data/motd.txt"), "first's motd, again");
    ModHandle::Unload(first);
    EXPECT_EQ(GameReads("data/motd.txt"), "wall_a's motd\n");
    EXPECT_EQ(FilesCapability::CountServed(first), 0);

    const std::vector<std::string> lines = LinesFrom();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[INFO ] 'data/motd.txt' is answered by a mod from now on (12 bytes)"),
              1);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[INFO ] 'Data\\Motd.TXT' is answered by a mod from now on (13 bytes)"),
              lines.end());
}

TEST_F(FilesTable, UnservingOnePathKeepsTheOrderOfTheRest) {
    ASSERT_TRUE(Boot::Run());
    for (const char* path : {"one", "Two", "./three", "four"}) Serve(first, path, "x");
    Serve(second, "two", "y");
    EXPECT_EQ(FilesCapability::Unserve(first, "TWO"), 1);
    EXPECT_EQ(FilesCapability::Unserve(first, "two"), 0);
    EXPECT_EQ(FilesCapability::CountServed(first), 3);
    EXPECT_EQ(FilesCapability::CountServed(second), 1);
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) paths.push_back(FilesCapability::GetServed(first, i));
    EXPECT_EQ(paths, (std::vector<std::string>{"one", "./three", "four", ""}));
    // A served "./three" is not "three".
    EXPECT_EQ(ReadText(first, "three"), "error 1: the game has no file 'three'");
    EXPECT_EQ(ReadText(first, ".\\THREE"), "1: x");
}

// The map's own reader, which the loader's other file readers use besides the package hook.
TEST_F(FilesTable, TheOverrideMapReadsEntriesByAnySpellingAndReportsDamagedOnes) {
    Install({"wall_a", "corrupt"});
    ASSERT_TRUE(Boot::Run());
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string mod = "stale";
    std::string error = "stale";
    EXPECT_EQ(Overrides::Read(".\\Textures\\Wall.BMP", bytes, mod, error), 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "BM wall_a's wall");
    EXPECT_EQ(mod, "wall_a");
    EXPECT_EQ(error, "");
    EXPECT_EQ(Overrides::Read("data/credits.txt", bytes, mod, error), 2);
    EXPECT_EQ(mod, "corrupt");
    EXPECT_EQ(error, "entry fails its CRC check: files/data/credits.txt");
    EXPECT_TRUE(bytes.empty());
    for (const char* name : {static_cast<const char*>(nullptr), "", "mod.json", "wall.bmp"}) {
        EXPECT_EQ(Overrides::Read(name, bytes, mod, error), 0) << (name ? name : "(null)");
        EXPECT_EQ(mod, "");
    }
    Overrides::Clear();
    EXPECT_EQ(Overrides::Count(), 0u);
    EXPECT_EQ(Overrides::Read("textures/wall.bmp", bytes, mod, error), 0);
}

// A game thread opens files the whole time the main thread serves, takes back and rebuilds;
// every answer is one of the copies that were there, whole, and freed by the game.
TEST_F(FilesTable, AGameThreadOpeningFilesWhileModsChangeThemGetsWholeRecords) {
    Install({"wall_a", "wall_b"});
    ASSERT_TRUE(Boot::Run());
    const std::set<std::string> motds = {"wall_a's motd\n", "served motd one", "served motd two"};
    const std::set<std::string> walls = {"BM wall_b's wall", "served wall"};
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<int> opened{0};
    std::thread game([&] {
        while (!done.load()) {
            const auto motd = Standin::PackageFiles::Open(Image(), "data/motd.txt");
            const auto wall = Standin::PackageFiles::Open(Image(), "textures/wall.bmp");
            if (!motd.problem.empty() || !wall.problem.empty() || !motds.count(motd.bytes) ||
                !walls.count(wall.bytes)) {
                ++wrong;
            }
            opened += 2;
        }
    });
    for (int round = 0; round < 60; ++round) {
        Serve(first, "data/motd.txt", round % 2 ? "served motd one" : "served motd two");
        Serve(second, "textures/wall.bmp", "served wall");
        Overrides::Build();
        FilesCapability::Unserve(second, "textures/wall.bmp");
        if (round % 3 == 0) FilesCapability::Unserve(first, "data/motd.txt");
    }
    while (opened.load() < 200) std::this_thread::yield();
    done = true;
    game.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(Standin::Allocator::LiveBlocks().empty());
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
}

}  // namespace
