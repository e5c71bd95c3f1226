// The fate of a path a mod gives for a file to be written, judged by text alone against a
// game folder: where under it the file goes, or why it may not go there.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/text/WritePath.h"

namespace {

using WritePath::Verdict;

constexpr char kGame[] = "C:\\Games\\Morvanth";

struct Case {
    const char* path;
    Verdict verdict;
    const char* relative;  // for Ok
};

TEST(WritePath, APathStaysUnderTheGameFolderOrIsRefusedWithItsReason) {
    const Case cases[] = {
        // Under the game folder.
        {"a/b.png", Verdict::Ok, "a\\b.png"},
        {"shot.png", Verdict::Ok, "shot.png"},
        {"a/../b", Verdict::Ok, "b"},
        {"a\\b/c.png", Verdict::Ok, "a\\b\\c.png"},
        {"./a//b.png", Verdict::Ok, "a\\b.png"},
        {"/x", Verdict::Ok, "x"},  // the system reads the folder and "/x" joined as one
        {"\\x", Verdict::Ok, "x"},
        {"C:\\Games\\Morvanth\\shots\\a.png", Verdict::Ok, "shots\\a.png"},
        {"c:/games/MORVANTH/a.png", Verdict::Ok, "a.png"},
        {"C:\\Games\\Morvanth\\shots\\..\\a.png", Verdict::Ok, "a.png"},
        {"a.png.", Verdict::Ok, "a.png"},
        {"a. /b.png  ", Verdict::Ok, "a\\b.png"},
        {"com10.png", Verdict::Ok, "com10.png"},
        {"console.png", Verdict::Ok, "console.png"},
        {"nul_of_it.png", Verdict::Ok, "nul_of_it.png"},
        {"lpt.png", Verdict::Ok, "lpt.png"},
        {"a.b.c", Verdict::Ok, "a.b.c"},
        // Climbing out.
        {"../x", Verdict::ClimbsOut, nullptr},
        {"..\\x", Verdict::ClimbsOut, nullptr},
        {"a/../../x", Verdict::ClimbsOut, nullptr},
        {"a/b/../../../Morvanth/x", Verdict::ClimbsOut, nullptr},
        {"..", Verdict::ClimbsOut, nullptr},
        {"C:\\Games\\Morvanth\\..\\x", Verdict::ClimbsOut, nullptr},
        // Absolute elsewhere, or relative to something other than the game folder.
        {"C:\\x", Verdict::Outside, nullptr},
        {"C:/Games/Other/x.png", Verdict::Outside, nullptr},
        {"C:\\Games\\Morvanth2\\x.png", Verdict::Outside, nullptr},
        {"D:\\Games\\Morvanth\\x.png", Verdict::Outside, nullptr},
        {"C:x.png", Verdict::Outside, nullptr},
        {"\\\\server\\share\\x.png", Verdict::Outside, nullptr},
        {"//server/share", Verdict::Outside, nullptr},
        {"\\\\?\\C:\\Games\\Morvanth\\x.png", Verdict::Outside, nullptr},
        {"\\\\.\\COM1", Verdict::Outside, nullptr},
        // Devices, at any level, in any case, with any extension or trailing dots and spaces.
        {"CON", Verdict::Device, nullptr},
        {"nul", Verdict::Device, nullptr},
        {"COM1", Verdict::Device, nullptr},
        {"lpt9.png", Verdict::Device, nullptr},
        {"aux.txt", Verdict::Device, nullptr},
        {"Prn.tar.gz", Verdict::Device, nullptr},
        {"a/b/Aux.txt/c.png", Verdict::Device, nullptr},
        {"saved/con.png", Verdict::Device, nullptr},
        {"CON.", Verdict::Device, nullptr},
        {"nul .png", Verdict::Device, nullptr},
        {"nul. ", Verdict::Device, nullptr},
        {"COM\xC2\xB9", Verdict::Device, nullptr},
        {"lpt0.png", Verdict::Device, nullptr},
        {"conout$", Verdict::Device, nullptr},
        // Streams.
        {"a.png:zone", Verdict::Stream, nullptr},
        {"a/b.png::$DATA", Verdict::Stream, nullptr},
        {"saved/a:b/c.png", Verdict::Stream, nullptr},
        // Names no file can have, or that the system trims to nothing.
        {"...", Verdict::BadName, nullptr},
        {". /x.png", Verdict::BadName, nullptr},
        {".. /x.png", Verdict::BadName, nullptr},
        {"a*.png", Verdict::BadName, nullptr},
        {"a?.png", Verdict::BadName, nullptr},
        {"a|b.png", Verdict::BadName, nullptr},
        {"<a>.png", Verdict::BadName, nullptr},
        {"a\"b.png", Verdict::BadName, nullptr},
        {"a\x01.png", Verdict::BadName, nullptr},
        {"a\nb.png", Verdict::BadName, nullptr},
        // No file named.
        {"", Verdict::Empty, nullptr},
        {"/", Verdict::Empty, nullptr},
        {"\\\\//", Verdict::Empty, nullptr},
        {".", Verdict::NoFile, nullptr},
        {"a/", Verdict::NoFile, nullptr},
        {"a/..", Verdict::NoFile, nullptr},
        {"a/b/.", Verdict::NoFile, nullptr},
        {"C:\\Games\\Morvanth", Verdict::NoFile, nullptr},
        {"C:\\Games\\Morvanth\\", Verdict::NoFile, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string relative = "left over";
        EXPECT_EQ(WritePath::Relative(c.path, kGame, relative), c.verdict)
            << WritePath::Reason(WritePath::Relative(c.path, kGame, relative));
        EXPECT_EQ(relative, c.relative != nullptr ? c.relative : "");
    }
}

TEST(WritePath, AGameFolderOnANetworkShareTakesAbsolutePathsOnItOnly) {
    const char game[] = "\\\\server\\share\\Morvanth";
    std::string relative;
    EXPECT_EQ(WritePath::Relative("//SERVER/share/morvanth/a.png", game, relative), Verdict::Ok);
    EXPECT_EQ(relative, "a.png");
    EXPECT_EQ(WritePath::Relative("\\\\server\\other\\a.png", game, relative), Verdict::Outside);
    EXPECT_EQ(WritePath::Relative("C:\\server\\share\\Morvanth\\a.png", game, relative),
              Verdict::Outside);
}

// The loader's own files and the player's saves and progress, named as Relative answers them:
// refused in any case; a name that only looks like one of them is an ordinary file.
TEST(WritePath, TheLoadersAndThePlayersOwnFilesAreNoModsToWrite) {
    const std::pair<const char*, Verdict> cases[] = {
        {"torve.log", Verdict::LoaderOwn},
        {"TORVE.LOG", Verdict::LoaderOwn},
        {"torve.1234.log", Verdict::LoaderOwn},
        {"mods\\a.oxel", Verdict::LoaderOwn},
        {"mods\\A.OXEL", Verdict::LoaderOwn},
        {"mods\\enabled.cfg", Verdict::LoaderOwn},
        {"Mods\\Skip.txt", Verdict::LoaderOwn},
        {"mods\\state", Verdict::LoaderOwn},
        {"mods\\state\\a.torve", Verdict::LoaderOwn},
        {"mods\\.cache\\a.1.dll", Verdict::LoaderOwn},
        {"saves", Verdict::GameOwn},
        {"saves\\save001.sav", Verdict::GameOwn},
        {"SAVES\\deeper\\x.png", Verdict::GameOwn},
        {"packs.sav", Verdict::GameOwn},
        {"Scores.DAT", Verdict::GameOwn},
        {"torve.log.png", Verdict::Ok},
        {"torve.a1.log", Verdict::Ok},
        {"logs\\torve.log", Verdict::Ok},
        {"mods\\a.oxel.png", Verdict::Ok},
        {"mods\\mine\\a.oxel", Verdict::Ok},
        {"mods\\state.txt", Verdict::Ok},
        {"mods\\shots\\enabled.cfg", Verdict::Ok},
        {"levels\\saves\\a.lvl", Verdict::Ok},
        {"levels\\packs.sav", Verdict::Ok},
        {"scores.dat.png", Verdict::Ok},
        {"savestate.png", Verdict::Ok},
    };
    for (const auto& [relative, verdict] : cases) {
        EXPECT_EQ(WritePath::OwnFile(relative), verdict) << relative;
    }
}

}  // namespace
