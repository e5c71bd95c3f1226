// Discovery as boot runs it, in the real loader library over real mods folders: the
// build-time folders of DiscoveryArchives.py copied into each session's game folder, and
// folders that are missing, refused or not folders at all. Each test reads the log from the
// banner's end to the end of the load-order block.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "LoaderSession.h"
#include "OpenFiles.h"

namespace {

namespace fs = std::filesystem;

const std::string kSeparator(60, '-');

// Discovery's own lines, then the load-order block that closes them: the order (or the line
// that it is empty) and the count line, between two separators.
std::vector<std::string> ThenLoadOrder(std::vector<std::string> lines,
                                       const std::vector<std::string>& order,
                                       const std::string& count) {
    lines.push_back(kSeparator);
    if (order.empty()) {
        lines.push_back("[INFO ] Load order is empty");
    } else {
        lines.push_back("[INFO ] Load order:");
        lines.insert(lines.end(), order.begin(), order.end());
    }
    lines.push_back(count);
    lines.push_back(kSeparator);
    return lines;
}

class Discovery : public LoaderSession {
protected:
    // The build-time mods folder of that name, copied into this session's mods folder.
    void Install(const std::string& fixture) {
        std::error_code failure;
        fs::copy(std::string(VESTREL_DISCOVERY_FIXTURES) + "/" + fixture, folder.Mods(),
                 fs::copy_options::recursive, failure);
        ASSERT_FALSE(failure) << failure.message();
    }

    // Discovery's lines and the load-order block after them: from discovery's first line
    // (whatever boot logged before it is left out) to the block's closing separator.
    std::vector<std::string> DiscoveryLines() const {
        const std::vector<std::string> lines = Lines();
        const auto ready = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(" mod(s) ready, ") != std::string::npos;
        });
        const auto first = std::find_if(lines.begin(), ready, [](const std::string& line) {
            for (const char* opening :
                 {"[INFO ] Found ", "[INFO ] No .oxel archives found in ",
                  "[INFO ] Created the mods directory ", "[ERROR] Cannot create the mods ",
                  "[ERROR] Cannot enumerate "}) {
                if (line.rfind(opening, 0) == 0) return true;
            }
            return line.find(" exists but is not a directory") != std::string::npos;
        });
        if (ready == lines.end() || first == ready) {
            ADD_FAILURE() << "no discovery lines or no load-order block";
            return {};
        }
        return std::vector<std::string>(first, std::min(ready + 2, lines.end()));
    }

    std::string Mods() const { return WindowsPath(folder.Mods()); }

    // Descriptors of this process open on .oxel files in the mods folder.
    size_t OpenArchives() const {
        const std::vector<std::string> open = OpenFilesIn(folder.Mods());
        return std::count_if(open.begin(), open.end(), [](const std::string& path) {
            std::string extension = path.size() > 5 ? path.substr(path.size() - 5) : "";
            for (char& c : extension) c = static_cast<char>(std::tolower(c));
            return extension == ".oxel";
        });
    }
};

TEST_F(Discovery, ListsArchivesByFileNameAndLoadsThemByIdAfterLoadAfter) {
    Install("good");
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(DiscoveryLines(),
              ThenLoadOrder(
                  {
                      "[INFO ] Found 5 archive(s) in " + Mods(),
                      "[INFO ]   Gamma.OXEL -> gamma 3.1 (api 1, 1 file(s))",
                      "[INFO ]   alpha.oxel -> alpha 1.0 (api 1, 3 file(s))",
                      "[INFO ]   beta.oxel -> able 2.0 (api 1, 1 file(s))",
                      "[INFO ]   delta.Oxel -> aaa-first 0.1 (api 1, 1 file(s))",
                      "[INFO ]   \xC3\xA9" "clair.oxel -> eclair 1.2 (api 1, 2 file(s))",
                      "[INFO ] 'able' asks to load after 'ghost', which is not installed",
                  },
                  {
                      "[INFO ]   1. aaa-first 0.1  \"First\" by Someone",
                      "[INFO ]   2. alpha 1.0  \"Alpha\" by Ann",
                      "[INFO ]   3. able 2.0  \"Able \"B\"\"",
                      "[INFO ]   4. eclair 1.2  \"\xC3\x89" "clair\" by Chef",
                      "[INFO ]   5. gamma 3.1  \"Gamma\"",
                  },
                  "[INFO ] 5 mod(s) ready, 0 rejected"));

    // Every accepted archive stays open until shutdown empties the list.
    EXPECT_EQ(OpenArchives(), 5u);
    starter.Shutdown();
    EXPECT_EQ(OpenArchives(), 0u);
}

TEST_F(Discovery, EachBadArchiveIsRejectedWithItsLineAndCounted) {
    Install("bad");
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(
        DiscoveryLines(),
        ThenLoadOrder(
            {
                "[INFO ] Found 10 archive(s) in " + Mods(),
                "[INFO ]   a-dup.oxel -> dup 1.0 (api 1, 1 file(s))",
                "[ERROR] b-dup.oxel declares id 'dup', which a-dup.oxel already uses; the archive "
                "is skipped",
                "[ERROR] broken.oxel: end of central directory record not found",
                "[ERROR] c-claim.oxel declares entry 'lib/claim.so', which the archive does not "
                "contain",
                "[ERROR] crc.oxel: entry fails its CRC check: mod.json",
                "[INFO ]   d-claim.oxel -> claim 1.0 (api 1, 2 file(s))",
                "[ERROR] device.oxel: mod.json is invalid: 'id' must not be a Windows device name "
                "(con, prn, aux, nul, com1 to com9, lpt1 to lpt9), alone or before a '.'",
                "[ERROR] invalid.oxel: mod.json is invalid: the mod requires API version 2, this "
                "loader provides 1",
                "[ERROR] nomanifest.oxel: entry not found in the archive: mod.json",
                "[ERROR] twobom.oxel: mod.json is invalid: expected a number at byte 0",
            },
            {"[INFO ]   1. claim 1.0  \"Claim\"", "[INFO ]   2. dup 1.0  \"Dup\""},
            "[INFO ] 2 mod(s) ready, 8 rejected"));
    EXPECT_EQ(OpenArchives(), 2u);  // the rejected ones were closed at once
}

TEST_F(Discovery, ConflictsAndCyclesAreDroppedAndCountedAsRejected) {
    Install("conflicts");
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(DiscoveryLines(),
              ThenLoadOrder(
                  {
                      "[INFO ] Found 6 archive(s) in " + Mods(),
                      "[INFO ]   p.oxel -> p 1.0 (api 1, 1 file(s))",
                      "[INFO ]   q.oxel -> q 1.0 (api 1, 1 file(s))",
                      "[INFO ]   w.oxel -> w 1.0 (api 1, 1 file(s))",
                      "[INFO ]   x.oxel -> x 1.0 (api 1, 1 file(s))",
                      "[INFO ]   y.oxel -> y 1.0 (api 1, 1 file(s))",
                      "[INFO ]   z.oxel -> z 1.0 (api 1, 1 file(s))",
                      "[ERROR] 'x' and 'y' declare a conflict; neither is loaded",
                      "[ERROR] 'y' and 'x' declare a conflict; neither is loaded",
                      // The conflict went first, so x is no longer installed when z is ordered.
                      "[INFO ] 'z' asks to load after 'x', which is not installed",
                      "[ERROR] load_after forms a cycle between p, q; none of them is loaded",
                  },
                  {"[INFO ]   1. w 1.0  \"W\"", "[INFO ]   2. z 1.0  \"Z\""},
                  "[INFO ] 2 mod(s) ready, 4 rejected"));
    EXPECT_EQ(OpenArchives(), 2u);
}

// Small archives that would cost a huge tree, flood the log or stop discovery, beside a
// good mod: each is named once with its reason, and the good one is ready.
TEST_F(Discovery, HostileArchivesAreRefusedOnceEachAndTheOthersGoOn) {
    Install("hostile");
    PosixControl::FailReadCall(folder.Mods() + "/exhausted.oxel",
                               PosixControl::ReadCall::OutOfMemory);
    ASSERT_TRUE(starter.Boot());
    // many-values.oxel: its load_after opens at byte 82, and "m", takes 4 bytes a value.
    const std::string pastValues = std::to_string(82 + 4 * 65530);
    EXPECT_EQ(DiscoveryLines(),
              ThenLoadOrder(
                  {
                      "[INFO ] Found 6 archive(s) in " + Mods(),
                      "[ERROR] exhausted.oxel: the archive could not be read: out of memory",
                      "[ERROR] flood-conflicts.oxel: mod.json is invalid: 'conflicts' holds more "
                      "than 256 entries",
                      "[INFO ]   good.oxel -> good 1.0 (api 1, 1 file(s))",
                      "[ERROR] huge.oxel: mod.json is invalid: it holds 67108864 bytes, more than "
                      "the 1048576 a manifest may hold",
                      "[ERROR] many-values.oxel: mod.json is invalid: the document holds more "
                      "than 65536 values at byte " + pastValues,
                      "[ERROR] notepad.oxel: mod.json is invalid: the manifest is UTF-16 text; "
                      "save it as UTF-8",
                      "[INFO ] 'good' asks to load after 'many', which is not installed",
                      "[INFO ] 'good' asks to load after 'flood', which is not installed",
                  },
                  {"[INFO ]   1. good 1.0  \"Good\""}, "[INFO ] 1 mod(s) ready, 5 rejected"));
    // Boot went on past discovery to the game check, and the whole log stays small.
    const std::vector<std::string> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[INFO ] Resolving game symbols:"),
              lines.end());
    EXPECT_LT(LogBytes().size(), 16384u);
    EXPECT_EQ(OpenArchives(), 1u);
}

TEST_F(Discovery, AFolderWithoutArchivesLeavesTheListEmpty) {
    Install("not-archives");
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(DiscoveryLines(), ThenLoadOrder({"[INFO ] No .oxel archives found in " + Mods()},
                                              {}, "[INFO ] 0 mod(s) ready, 0 rejected"));
}

TEST_F(Discovery, AMissingFolderIsCreated) {
    ASSERT_TRUE(fs::remove(folder.Mods()));
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(DiscoveryLines(), ThenLoadOrder({"[INFO ] Created the mods directory " + Mods(),
                                               "[INFO ] No .oxel archives found in " + Mods()},
                                              {}, "[INFO ] 0 mod(s) ready, 0 rejected"));
    EXPECT_TRUE(fs::is_directory(folder.Mods()));
}

// A folder that cannot be made, is a file or cannot be listed fails discovery; boot goes on
// with no mods, past the load order to the game check.
struct FolderFault {
    const char* label;
    void (*prepare)(const std::string& mods);
    const char* line;  // %s: the mods folder
};

void PrintTo(const FolderFault& fault, std::ostream* out) { *out << fault.label; }

class DiscoveryFailure : public Discovery, public testing::WithParamInterface<FolderFault> {};

TEST_P(DiscoveryFailure, LogsWhyAndBootGoesOnWithNoMods) {
    GetParam().prepare(folder.Mods());
    ASSERT_TRUE(starter.Boot());
    char line[1024];
    std::snprintf(line, sizeof line, GetParam().line, Mods().c_str());
    EXPECT_EQ(DiscoveryLines(),
              ThenLoadOrder({line, "[ERROR] Mod discovery failed, no mods will be loaded"}, {},
                            "[INFO ] 0 mod(s) ready, 0 rejected"));
    const std::vector<std::string> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[INFO ] Resolving game symbols:"),
              lines.end());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DiscoveryFailure,
    testing::Values(
        FolderFault{"File",
                    [](const std::string& mods) {
                        fs::remove(mods);
                        std::ofstream(mods) << "not a folder";
                    },
                    "[ERROR] %s exists but is not a directory"},
        FolderFault{"CannotBeMade",
                    [](const std::string& mods) {
                        fs::remove(mods);
                        PosixControl::RefuseFolder(mods);
                    },
                    "[ERROR] Cannot create the mods directory %s: Access is denied."},
        FolderFault{"CannotBeListed",
                    [](const std::string& mods) { PosixControl::RefuseFolder(mods); },
                    "[ERROR] Cannot enumerate %s: Access is denied."}),
    [](const testing::TestParamInfo<FolderFault>& info) { return info.param.label; });

}  // namespace
