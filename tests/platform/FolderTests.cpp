// Folders through the platform layer: kinds, making, listing with types, links, removing,
// and the Windows codes and texts of the refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformFolder.h"

namespace {

// Each test lays out real files, folders and links under root, then asks Platform about them and
// compares the answers. The layout is made with plain POSIX calls and Touch, so it does not rest
// on the functions being tested. Paths are joined as UTF-8 and pass through Wide on their way into
// the call. Refusals for lack of access are injected through PosixControl and stay in force until
// the fixture's Reset.
class FolderTest : public PlatformFolder {
protected:
    // The stream is a temporary, so the file is written and closed when this returns. A name may
    // hold a subfolder, as in full/inside, but that folder has to exist already: ofstream makes
    // none.
    void Touch(const std::string& name) { std::ofstream(root + "/" + name) << "x"; }
};

TEST_F(FolderTest, KindsOfPaths) {
    Touch("file.txt");
    EXPECT_EQ(Platform::QueryPath(Wide(root)), Platform::PathKind::Folder);
    EXPECT_EQ(Platform::QueryPath(Wide(root + "/file.txt")), Platform::PathKind::File);
    EXPECT_EQ(Platform::QueryPath(Wide(root + "/none")), Platform::PathKind::Missing);
    EXPECT_EQ(Platform::QueryPath(u""), Platform::PathKind::Missing);
    // The loader's own form of the same folder.
    std::string windows = "Z:" + root;
    // /tmp/x becomes Z:\tmp\x here, and both spellings have to lead to the same folder.
    std::replace(windows.begin(), windows.end(), '/', '\\');
    EXPECT_EQ(Platform::QueryPath(Wide(windows)), Platform::PathKind::Folder);
}

TEST_F(FolderTest, CreateFolderReportsWindowsCodes) {
    // Starts nonzero, so that the 0 after a success is seen to be written.
    uint32_t error = 1;
    EXPECT_TRUE(Platform::CreateFolder(Wide(root + "/made"), error));
    EXPECT_EQ(error, 0u);
    EXPECT_FALSE(Platform::CreateFolder(Wide(root + "/made"), error));
    // 183 is ERROR_ALREADY_EXISTS: making a folder twice counts as a failure. The 3 below is
    // ERROR_PATH_NOT_FOUND, as missing parents are not made on the way.
    EXPECT_EQ(error, 183u);
    EXPECT_FALSE(Platform::CreateFolder(Wide(root + "/none/deeper"), error));
    EXPECT_EQ(error, 3u);
    PosixControl::RefuseFolder(root + "/refused");
    EXPECT_FALSE(Platform::CreateFolder(Wide(root + "/refused"), error));
    EXPECT_EQ(error, 5u);
    EXPECT_EQ(Platform::QueryPath(Wide(root + "/refused")), Platform::PathKind::Missing);
}

TEST_F(FolderTest, ListsEntriesWithTheirTypes) {
    Touch("a.oxel");
    ASSERT_EQ(mkdir((root + "/sub.oxel").c_str(), 0777), 0);
    ASSERT_EQ(symlink((root + "/a.oxel").c_str(), (root + "/link.oxel").c_str()), 0);
    ASSERT_EQ(symlink((root + "/gone").c_str(), (root + "/dangling.oxel").c_str()), 0);
    ASSERT_EQ(symlink((root + "/sub.oxel").c_str(), (root + "/folder-link").c_str()), 0);
    std::vector<Platform::FolderEntry> entries;
    uint32_t error = 1;
    ASSERT_TRUE(Platform::ListFolder(Wide(root), entries, error));
    EXPECT_EQ(error, 0u);
    // A directory is read in no particular order, so the entries are sorted to match the table by
    // index.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    // Five entries are made above, so this count also shows that . and .. are left out. As an
    // ASSERT it ends the test before the loop could index past the table.
    ASSERT_EQ(entries.size(), 5u);
    struct Expected {
        std::u16string name;
        bool isFolder;
        bool isRegularFile;
        bool isLink;
    };
    // isFolder and isRegularFile describe what a link leads to, isLink the entry itself. So
    // folder-link is both folder and link, while dangling.oxel, whose target does not exist, is a
    // link and nothing else.
    const Expected expected[] = {{u"a.oxel", false, true, false},
                                 {u"dangling.oxel", false, false, true},
                                 {u"folder-link", true, false, true},
                                 {u"link.oxel", false, true, true},
                                 {u"sub.oxel", true, false, false}};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].isFolder, expected[i].isFolder) << i;
        EXPECT_EQ(entries[i].isRegularFile, expected[i].isRegularFile) << i;
        EXPECT_EQ(entries[i].isLink, expected[i].isLink) << i;
    }
}

TEST_F(FolderTest, LinksAreSeenAndRemovedWithoutFollowingThem) {
    ASSERT_EQ(mkdir((root + "/target").c_str(), 0777), 0);
    Touch("target/kept.txt");
    Touch("file.txt");
    ASSERT_EQ(symlink((root + "/target").c_str(), (root + "/folder-link").c_str()), 0);
    ASSERT_EQ(symlink((root + "/target/kept.txt").c_str(), (root + "/file-link").c_str()), 0);
    ASSERT_EQ(symlink((root + "/gone").c_str(), (root + "/dangling").c_str()), 0);
    const struct {
        const char* name;
        bool isLink;
    } cases[] = {{"folder-link", true}, {"file-link", true}, {"dangling", true},
                 {"target", false},     {"file.txt", false}, {"none", false}};
    for (const auto& c : cases) {
        const std::u16string path = Wide(root + "/" + c.name);
        EXPECT_EQ(Platform::IsLink(path), c.isLink) << c.name;
        // Only a link goes; a folder or a file is no link to remove.
        EXPECT_EQ(Platform::RemoveLink(path), c.isLink) << c.name;
        EXPECT_FALSE(Platform::IsLink(path)) << c.name;
    }
    // Links to target and to kept.txt have been removed by now; the file still being there shows
    // that removal took the links and not what they led to.
    EXPECT_EQ(Platform::QueryPath(Wide(root + "/target/kept.txt")), Platform::PathKind::File);
    EXPECT_EQ(Platform::QueryPath(Wide(root + "/file.txt")), Platform::PathKind::File);
    EXPECT_FALSE(Platform::IsLink(u""));
}

TEST_F(FolderTest, ListingRefusals) {
    Touch("file.txt");
    // A leftover entry, so that the empty list below shows that a failed listing clears what the
    // caller passed in.
    std::vector<Platform::FolderEntry> entries{{u"stale", false, true, false}};
    uint32_t error = 0;
    EXPECT_FALSE(Platform::ListFolder(Wide(root + "/none"), entries, error));
    EXPECT_EQ(error, 3u);
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(Platform::ListFolder(Wide(root + "/file.txt"), entries, error));
    // 267 is ERROR_DIRECTORY: the path exists but is no folder, unlike the 3 of a missing one.
    EXPECT_EQ(error, 267u);
    PosixControl::RefuseFolder(root);
    EXPECT_FALSE(Platform::ListFolder(Wide(root), entries, error));
    EXPECT_EQ(error, 5u);
    EXPECT_EQ(Platform::ErrorMessage(5), "Access is denied.");
    EXPECT_EQ(Platform::ErrorMessage(3), "The system cannot find the path specified.");
    EXPECT_EQ(Platform::ErrorMessage(99999), "error 99999");
}

TEST_F(FolderTest, RemovesFilesAndOnlyEmptyFolders) {
    Touch("read-only.dll");
    ASSERT_EQ(chmod((root + "/read-only.dll").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((root + "/full").c_str(), 0777), 0);
    Touch("full/inside");
    // POSIX asks for write permission on the folder, not on the file, so mode 0444 need not stop
    // the removal. The second call fails because the file is gone.
    EXPECT_TRUE(Platform::RemoveFile(Wide(root + "/read-only.dll")));
    EXPECT_FALSE(Platform::RemoveFile(Wide(root + "/read-only.dll")));
    EXPECT_FALSE(Platform::RemoveFile(Wide(root + "/full")));
    EXPECT_FALSE(Platform::RemoveFolder(Wide(root + "/full")));
    EXPECT_TRUE(Platform::RemoveFile(Wide(root + "/full/inside")));
    EXPECT_TRUE(Platform::RemoveFolder(Wide(root + "/full")));
    EXPECT_EQ(Platform::QueryPath(Wide(root + "/full")), Platform::PathKind::Missing);
}

}  // namespace
