// The starter and the game folder: the loader library is found, copied and loaded as a
// fresh instance per folder, a library that cannot be used is reported by name, and a whole
// session leaves the loader's log in the folder.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "standin/files/GameFolder.h"
#include "standin/image/GameImage.h"
#include "standin/session/Starter.h"

namespace {

using namespace Standin;

// The failure has to reach the caller as a false return and a text with the full path, and leave
// the starter not loaded.
TEST(Starter, ReportsALibraryThatCannotBeLoaded) {
    Starter starter("/nonexistent/folder/Vestrel.so");
    EXPECT_FALSE(starter.Load());
    EXPECT_FALSE(starter.Loaded());
    EXPECT_NE(starter.Error().find("cannot load /nonexistent/folder/Vestrel.so"),
              std::string::npos)
        << starter.Error();
}

TEST(Starter, ReportsALibraryWithoutTheExports) {
    // A name without a slash is looked up by the dynamic linker, so a real library opens and the
    // failure comes only at the search for exports. The starter must still count as not loaded.
    Starter starter("libm.so.6");
    EXPECT_FALSE(starter.Load());
    EXPECT_FALSE(starter.Loaded());
    EXPECT_NE(starter.Error().find("libm.so.6 has no export Vestrel_Boot"), std::string::npos)
        << starter.Error();
}

TEST(GameFolder, HoldsACopyOfTheLibraryAndAnEmptyModsFolderUntilItGoes) {
    namespace fs = std::filesystem;
    // Kept outside the block so that the path can be tested after the folder object is destroyed.
    std::string folderPath;
    {
        GameFolder folder(VESTREL_LIBRARY_PATH);
        ASSERT_TRUE(folder.Ok()) << folder.Error();
        folderPath = folder.Folder();
        EXPECT_EQ(folder.Library(), folderPath + "/Vestrel.so");
        EXPECT_EQ(folder.Log(), folderPath + "/torve.log");
        // Two files that both failed to read would also compare equal; the stat calls below make
        // sure that both exist.
        EXPECT_EQ(GameFolder::ReadFile(folder.Library()),
                  GameFolder::ReadFile(VESTREL_LIBRARY_PATH));
        struct stat copy {};
        struct stat original {};
        ASSERT_EQ(stat(folder.Library().c_str(), &copy), 0);
        ASSERT_EQ(stat(VESTREL_LIBRARY_PATH, &original), 0);
        // A link would share the inode, and the dynamic linker treats a file with the same device
        // and inode as already loaded, so it would give no fresh instance.
        EXPECT_NE(copy.st_ino, original.st_ino);
        ASSERT_TRUE(fs::is_directory(folder.Mods()));
        EXPECT_TRUE(fs::is_empty(folder.Mods()));
        EXPECT_FALSE(GameFolder::ReadFile(folder.Log()).has_value());

        // Carriage returns and the trailing space must come back byte for byte.
        ASSERT_TRUE(folder.WriteModsFile("skip.txt", "render\r\nshader \r\n"));
        EXPECT_EQ(GameFolder::ReadFile(folder.Mods() + "/skip.txt"), "render\r\nshader \r\n");

        // Made while the first folder still exists, so the two must have different paths.
        GameFolder other(VESTREL_LIBRARY_PATH);
        ASSERT_TRUE(other.Ok()) << other.Error();
        EXPECT_NE(other.Folder(), folderPath);
    }
    EXPECT_FALSE(fs::exists(folderPath));
}

TEST(GameFolder, ReportsALibraryThatCannotBeCopied) {
    GameFolder folder("/nonexistent/Vestrel.so");
    EXPECT_FALSE(folder.Ok());
    EXPECT_NE(folder.Error().find("/nonexistent/Vestrel.so"), std::string::npos) << folder.Error();
}

TEST(Starter, RunsASessionThatLeavesTheLogInTheGameFolder) {
    GameImage image;
    ASSERT_TRUE(image.Map()) << image.Error();
    GameFolder folder(VESTREL_LIBRARY_PATH);
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    Starter starter(folder.Library());
    ASSERT_TRUE(starter.Load()) << starter.Error();
    // Boot needs the image mapped and the library loaded. Unload comes before the folder object
    // goes and takes the library file with it.
    starter.Boot();
    starter.Shutdown();
    starter.Unload();
    EXPECT_FALSE(starter.Loaded());

    const std::optional<std::string> log = GameFolder::ReadFile(folder.Log());
    // Asserted, because the next line dereferences the optional.
    ASSERT_TRUE(log.has_value());
    EXPECT_FALSE(log->empty());
}

}  // namespace
