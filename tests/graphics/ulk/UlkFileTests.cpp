// Where a mod's model path is read from: a file a switched-on mod's archive serves, else the
// game's folder, and nothing outside it. The loader runs inside this program over an
// installed archive; the game's folder is the one holding the game's executable.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogLines.h"
#include "WindowsPath.h"
#include "core/Paths.h"
#include "graphics/ulk/UlkFile.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"

namespace {

class UlkFiles : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Install({"ulk_served"});
        ASSERT_TRUE(Boot::Run());
    }
    void TearDown() override { Shutdown::Run(); }

    // The game's folder, named Z:\... by the loader.
    static std::filesystem::path GameFolder() {
        return PosixPath(Text::Utf8FromWide(Paths::FolderOf(Paths::HostFile())));
    }
    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The loader's "ulk: " lines since the mark.
    static std::vector<std::string> UlkLines(size_t mark) {
        std::vector<std::string> lines = LogLines::FromDebugger();
        lines.erase(lines.begin(), lines.begin() + std::min(mark, lines.size()));
        return LogLines::Holding(lines, "ulk: ");
    }
    static std::string Loaded(const char* path) {
        std::vector<uint8_t> bytes;
        if (!UlkFile::Load(path, bytes)) return "(nothing)";
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(UlkFiles, ServedFilesComeFirstThenTheGameFolder) {
    Write(GameFolder() / "models/plain.ulk", "plain bytes");
    Write(GameFolder() / "models/served.ulk", "the game's own, hidden by the mod's");
    Write(GameFolder() / "models/empty.ulk", "hidden by an empty served file");
    const std::string served = Loaded("models/served.ulk");
    EXPECT_EQ(served.substr(0, 4), "ULK1");
    EXPECT_NE(served.find("served"), std::string::npos);
    EXPECT_EQ(Loaded("Models\\SERVED.ulk"), served) << "served names match however spelt";
    EXPECT_EQ(Loaded("models/plain.ulk"), "plain bytes");
    EXPECT_EQ(Loaded("./models/plain.ulk"), "plain bytes");
    EXPECT_EQ(Loaded("models/empty.ulk"), "(nothing)");
    EXPECT_EQ(Loaded("models/missing.ulk"), "(nothing)");
    EXPECT_EQ(Loaded(""), "(nothing)");
    EXPECT_EQ(Loaded(nullptr), "(nothing)");
}

TEST_F(UlkFiles, PathsLeavingTheGameFolderAreRefusedWithAReason) {
    const std::filesystem::path inside = GameFolder() / "models/plain.ulk";
    const std::filesystem::path outside = GameFolder().parent_path() / "outside.ulk";
    Write(inside, "plain bytes");
    Write(outside, "outside bytes");
    const std::string insideWindows = "Z:" + inside.string();
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"../outside.ulk", "it climbs out of the game's folder"},
             {"models/../../outside.ulk", "it climbs out of the game's folder"},
             {"models\\..\\..\\outside.ulk", "it climbs out of the game's folder"},
             {"models/../models/plain.ulk", "it climbs out of the game's folder"},
             {inside.string(), "it is absolute"},
             {insideWindows, "it is absolute"},
             {"\\\\server\\share\\model.ulk", "it is absolute"},
             {"\\\\.\\PhysicalDrive0", "it is absolute"},
             {"C:model.ulk", "it is absolute"},
             {"models/plain.ulk:stream", "it holds a colon"},
             {"CON", "it names a device"},
             {"nul.ulk", "it names a device"},
             {"models/Aux.txt", "it names a device"},
             {"com1", "it names a device"},
             {"LPT9.model.ulk", "it names a device"},
             {"conin$", "it names a device"},
             {"models/prn .ulk", "it names a device"},
         }) {
        const size_t mark = PosixControl::DebugOutput().size();
        EXPECT_EQ(Loaded(c.path.c_str()), "(nothing)") << c.path;
        EXPECT_EQ(UlkLines(mark),
                  std::vector<std::string>{"[WARN ] ulk: the path '" + c.path +
                                           "' is refused: " + c.reason})
            << c.path;
    }
    // Names that only look like those are read.
    for (const char* path : {"models/..plain.ulk", "models/console.ulk", "models/com10.ulk"}) {
        Write(GameFolder() / path, "near");
        EXPECT_EQ(Loaded(path), "near") << path;
    }
}

}  // namespace
