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
#include "core/text/Paths.h"
#include "graphics/ulk/UlkFile.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"

namespace {

// Puts small files in and beside the game's folder, loads them by path through UlkFile::Load, and
// compares the bytes that come back or the one line a refusal logs. SetUp installs the ulk_served
// archive before it boots the loader, so served and plain files can compete for a path. A test
// that looks at the log takes the length of the debug output before a load, and UlkLines then
// drops what came earlier. TearDown shuts the loader down again after each test.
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
        // The loader's wide Windows path is turned into UTF-8 and then into a host path, because
        // std::filesystem here works on the host's files.
        return PosixPath(Text::Utf8FromWide(Paths::FolderOf(Paths::HostFile())));
    }
    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before a load looks for them.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The loader's "ulk: " lines since the mark.
    static std::vector<std::string> UlkLines(size_t mark) {
        std::vector<std::string> lines = LogLines::FromDebugger();
        // The mark is clamped to the number of lines, since erasing past the end would be
        // undefined.
        lines.erase(lines.begin(), lines.begin() + std::min(mark, lines.size()));
        return LogLines::Holding(lines, "ulk: ");
    }
    static std::string Loaded(const char* path) {
        std::vector<uint8_t> bytes;
        // A failed load gets a text that no test file holds, so it cannot be taken for a load that
        // gave zero bytes.
        if (!UlkFile::Load(path, bytes)) return "(nothing)";
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(UlkFiles, ServedFilesComeFirstThenTheGameFolder) {
    Write(GameFolder() / "models/plain.ulk", "plain bytes");
    Write(GameFolder() / "models/served.ulk", "the game's own, hidden by the mod's");
    // The disk file has bytes, so a fall back to the game's folder would show. The empty served
    // file must hide it and still count as nothing.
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
    // This file really exists one level above the game's folder, so a refusal cannot be a plain
    // failure to find it.
    const std::filesystem::path outside = GameFolder().parent_path() / "outside.ulk";
    Write(inside, "plain bytes");
    Write(outside, "outside bytes");
    struct Case {
        std::string path;
        std::string reason;
        std::string shown = "";  // when the line shows the path otherwise
    };
    // Climbing is judged on the whole path: "models/../../outside.ulk" goes down one folder and up
    // two, ending one above the start. The bytes C2 B9 are a superscript one in UTF-8, which
    // Windows accepts as a device digit.
    for (const Case& c : std::vector<Case>{
             {"../outside.ulk", "climbs out of the game folder"},
             {"models/../../outside.ulk", "climbs out of the game folder"},
             {"models\\..\\..\\outside.ulk", "climbs out of the game folder"},
             {"Z:" + outside.string(), "lies outside the game folder"},
             {"\\\\server\\share\\model.ulk", "lies outside the game folder"},
             {"\\\\.\\PhysicalDrive0", "lies outside the game folder"},
             {"C:model.ulk", "lies outside the game folder"},
             {"models/plain.ulk:stream", "names a stream"},
             {"CON", "names a device"},
             {"nul.ulk", "names a device"},
             {"models/Aux.txt", "names a device"},
             {"com1", "names a device"},
             {"COM0", "names a device"},
             {"LPT9.model.ulk", "names a device"},
             {"models/lpt\xC2\xB9.ulk", "names a device"},
             {"conin$", "names a device"},
             {"models/prn .ulk", "names a device"},
             {"models/a*.ulk", "holds a name no file can have"},
             {"models/a\nb.ulk", "holds a name no file can have", "models/a?b.ulk"},
             {"models/", "names a folder, not a file"},
         }) {
        const size_t mark = PosixControl::DebugOutput().size();
        EXPECT_EQ(Loaded(c.path.c_str()), "(nothing)") << c.path;
        const std::string shown = c.shown.empty() ? c.path : c.shown;
        // Comparing the whole list demands exactly one line for each refusal.
        EXPECT_EQ(UlkLines(mark),
                  std::vector<std::string>{"[WARN ] ulk: the path '" + shown +
                                           "' is refused: " + c.reason})
            << c.path;
    }
    // What stays inside the game folder is read, however it is spelt, and names that only
    // look like those above are names.
    for (const char* path : {"models/..plain.ulk", "models/console.ulk", "models/com10.ulk"}) {
        Write(GameFolder() / path, "near");
    }
    struct Read {
        std::string path;
        std::string bytes;
    };
    // "models/../models/plain.ulk" only climbs back to where it started, a leading slash counts
    // from the game's folder, and a trailing dot and space are dropped as Windows drops them.
    for (const Read& r : std::vector<Read>{
             {"models/..plain.ulk", "near"},
             {"models/console.ulk", "near"},
             {"models/com10.ulk", "near"},
             {"models/../models/plain.ulk", "plain bytes"},
             {"/models/plain.ulk", "plain bytes"},
             {"Z:" + inside.string(), "plain bytes"},
             {"models/plain.ulk. ", "plain bytes"},
         }) {
        const size_t mark = PosixControl::DebugOutput().size();
        EXPECT_EQ(Loaded(r.path.c_str()), r.bytes) << r.path;
        EXPECT_TRUE(UlkLines(mark).empty()) << r.path;
    }
}

}  // namespace
