// The archive reader over archives the build writes (ZipTestArchives.py): what opens, what
// each entry extracts to, every refusal text, and the file system failing underneath.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowsPath.h"
#include "core/text/Text.h"
#include "modhost/archive/ZipArchive.h"
#include "platform/posix/PosixControl.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Fixture(const std::string& name) {
    return std::string(VESTREL_ZIP_FIXTURES) + "/" + name;
}

std::u16string WideFixture(const std::string& name) { return Text::WideFromUtf8(Fixture(name)); }

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Byte i is (i * 7) % 251, as the fixture script writes it.
Bytes Numbers(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 7) % 251);
    return bytes;
}

std::vector<std::string> Names(const ZipArchive& archive) {
    std::vector<std::string> names;
    for (const ZipEntry& entry : archive.Entries()) names.push_back(entry.name);
    return names;
}

size_t OpenDescriptors() {
    size_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr) ++count;
        closedir(folder);
    }
    return count;
}

class ZipArchiveTest : public testing::Test {
protected:
    void SetUp() override { PosixControl::Reset(); }
    void TearDown() override { PosixControl::Reset(); }

    void OpenFixture(const std::string& name) {
        std::string error;
        ASSERT_TRUE(archive_.Open(WideFixture(name), error)) << name << ": " << error;
    }

    ZipArchive archive_;
};

TEST_F(ZipArchiveTest, ListsFileEntriesInDirectoryOrderWithTheirKeys) {
    OpenFixture("basic.zip");
    // The directories data/ and a/../ are left out.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"readme.txt", "readme.txt"},
        {"data/numbers.bin", "data/numbers.bin"},
        {"Textures\\A.BMP", "textures/a.bmp"},
        {"./docs/Guide.md", "docs/guide.md"},
        {"empty.txt", "empty.txt"},
        {"zero-crc.bin", "zero-crc.bin"},
        {"zero-deflate.bin", "zero-deflate.bin"},
        {"local-longer.txt", "local-longer.txt"},
    };
    ASSERT_EQ(archive_.Entries().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(archive_.Entries()[i].name, expected[i].first);
        EXPECT_EQ(archive_.Entries()[i].key, expected[i].second);
    }
    const ZipEntry* numbers = archive_.Find("data/numbers.bin");
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->method, 8);
    EXPECT_EQ(numbers->size, 5000u);
    EXPECT_LT(numbers->compressedSize, 5000u);
    EXPECT_EQ(archive_.Find("readme.txt")->method, 0);
    EXPECT_EQ(archive_.Find("zero-crc.bin")->crc32, 0xDEADBEEFu);
    EXPECT_TRUE(archive_.IsOpen());
    EXPECT_EQ(archive_.Path(), WideFixture("basic.zip"));
    EXPECT_EQ(archive_.Size(), std::filesystem::file_size(Fixture("basic.zip")));
}

TEST_F(ZipArchiveTest, ExtractsStoredDeflatedAndEmptyEntries) {
    OpenFixture("basic.zip");
    const struct {
        const char* name;
        Bytes expected;
    } cases[] = {
        {"readme.txt", AsBytes("Stored text\n")},
        {"data/numbers.bin", Numbers(5000)},
        {"docs/guide.md", AsBytes("# Guide\n")},
        {"empty.txt", {}},
        // A zero size needs neither data nor a matching CRC.
        {"zero-crc.bin", {}},
        {"zero-deflate.bin", {}},
        // The data starts where the local header's own lengths say.
        {"local-longer.txt", AsBytes("placed by the local header")},
    };
    for (const auto& c : cases) {
        Bytes bytes = AsBytes("stale");
        std::string error;
        EXPECT_TRUE(archive_.ReadEntry(c.name, bytes, error)) << c.name << ": " << error;
        EXPECT_EQ(bytes, c.expected) << c.name;
    }
    Bytes bitmap;
    std::string error;
    ASSERT_TRUE(archive_.ReadEntry("textures/a.bmp", bitmap, error)) << error;
    Bytes expected = AsBytes("BM");
    const Bytes rest = Numbers(300);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(bitmap, expected);
}

TEST_F(ZipArchiveTest, FindsNamesWhateverTheirCaseSlashesAndLeadingDots) {
    OpenFixture("basic.zip");
    const ZipEntry* entry = archive_.Find("textures/a.bmp");
    ASSERT_NE(entry, nullptr);
    for (const char* name : {"Textures\\A.BMP", "./textures/a.bmp", ".\\TEXTURES\\a.bmp",
                             "././Textures/A.bmp"}) {
        EXPECT_EQ(archive_.Find(name), entry) << name;
    }
    for (const char* name : {"a.bmp", "textures/a.bmp ", "textures", "data/", "data", "a/../",
                             "", "/readme.txt"}) {
        EXPECT_EQ(archive_.Find(name), nullptr) << name;
    }
}

TEST_F(ZipArchiveTest, ReadsAnArchiveWrittenWithDataDescriptors) {
    // Sizes and CRCs come from the directory; the local headers here hold zeros.
    OpenFixture("made-by-zipfile.zip");
    EXPECT_EQ(Names(archive_),
              (std::vector<std::string>{"mod.json", "files/textures/wall.bmp", "notes.txt"}));
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(archive_.ReadEntry("mod.json", bytes, error)) << error;
    EXPECT_EQ(bytes, AsBytes("{\"id\": \"sample\"}"));
    ASSERT_TRUE(archive_.ReadEntry("Files\\Textures\\Wall.BMP", bytes, error)) << error;
    EXPECT_EQ(bytes.size(), 2002u);
    ASSERT_TRUE(archive_.ReadEntry("notes.txt", bytes, error)) << error;
    EXPECT_EQ(bytes, AsBytes("plain\n"));
}

TEST_F(ZipArchiveTest, OpensThePathInTheLoadersWindowsForm) {
    std::string error;
    ASSERT_TRUE(archive_.Open(WideWindowsPath(Fixture("stored-only.zip")), error)) << error;
    EXPECT_EQ(Names(archive_), std::vector<std::string>{"only.txt"});
}

TEST_F(ZipArchiveTest, FindsTheEndRecordOnlyWithinTheLongestComment) {
    std::string error;
    EXPECT_FALSE(archive_.Open(WideFixture("tiny21.zip"), error));
    EXPECT_EQ(error, "file is too small to be an archive");

    ASSERT_TRUE(archive_.Open(WideFixture("empty22.zip"), error)) << error;
    EXPECT_TRUE(archive_.Entries().empty());
    EXPECT_EQ(archive_.Find("anything"), nullptr);

    // The record starts exactly at the first byte of the search window.
    ASSERT_TRUE(archive_.Open(WideFixture("comment65535.zip"), error)) << error;
    Bytes bytes;
    ASSERT_TRUE(archive_.ReadEntry("only.txt", bytes, error)) << error;
    EXPECT_EQ(bytes, AsBytes("only"));

    // One byte further from the end and it is out of reach.
    EXPECT_FALSE(archive_.Open(WideFixture("end-beyond-window.zip"), error));
    EXPECT_EQ(error, "end of central directory record not found");
}

TEST_F(ZipArchiveTest, TakesTheEndRecordWhoseCommentRunsToTheEndOfTheFile) {
    for (const char* file : {"signature-in-comment.zip", "fake-split-end-in-comment.zip",
                             "fake-empty-end-in-comment.zip", "fake-long-end-in-comment.zip"}) {
        std::string error;
        ASSERT_TRUE(archive_.Open(WideFixture(file), error)) << file << ": " << error;
        Bytes bytes;
        EXPECT_TRUE(archive_.ReadEntry("mod.json", bytes, error)) << file << ": " << error;
        EXPECT_EQ(bytes, AsBytes(R"({"id": "commented"})")) << file;
        EXPECT_EQ(Names(archive_), std::vector<std::string>{"mod.json"}) << file;
    }
}

TEST_F(ZipArchiveTest, RefusesArchivesItDoesNotSupportOrThatAreDamaged) {
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"no-end.zip", "end of central directory record not found"},
        {"truncated.zip", "end of central directory record not found"},
        {"split-disk.zip", "split archives are not supported"},
        {"split-directory-disk.zip", "split archives are not supported"},
        {"split-count.zip", "split archives are not supported"},
        // Only a record closing the comment exactly is taken for the real one.
        {"fake-end-ending-comment.zip", "split archives are not supported"},
        {"bytes-after-end.zip", "end of central directory record not found"},
        {"zip64-count.zip", "ZIP64 archives are not supported"},
        {"zip64-offset.zip", "ZIP64 archives are not supported"},
        {"zip64-compressed.zip", "ZIP64 archives are not supported"},
        {"zip64-size.zip", "ZIP64 archives are not supported"},
        {"zip64-local-offset.zip", "ZIP64 archives are not supported"},
        {"encrypted.zip", "encrypted archives are not supported"},
        {"bad-directory-signature.zip", "malformed central directory"},
        {"count-beyond.zip", "malformed central directory"},
        {"directory-outside.zip", "read past the end of the archive"},
        {"name-past-end.zip", "read past the end of the archive"},
        {"duplicate-case.zip", "duplicate archive entry: data\\X.TXT"},
        {"duplicate-dot.zip", "duplicate archive entry: ./a.txt"},
    };
    for (const auto& c : cases) {
        OpenFixture("stored-only.zip");
        std::string error;
        EXPECT_FALSE(archive_.Open(WideFixture(c.file), error)) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
        EXPECT_FALSE(archive_.IsOpen()) << c.file;
        EXPECT_TRUE(archive_.Entries().empty()) << c.file;
    }
}

TEST_F(ZipArchiveTest, RefusesEveryArchiveWithANameThatClimbsOutOfItsFolder) {
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"escape-dots-in-name.zip", "notes..txt"},
        {"escape-parent.zip", "../evil.txt"},
        {"escape-inner-parent.zip", "files/../../evil.dll"},
        {"escape-backslash-parent.zip", "files\\..\\..\\evil.dll"},
        {"escape-dotdot.zip", ".."},
        {"escape-root-slash.zip", "/etc/passwd"},
        {"escape-root-backslash.zip", "\\Windows\\evil.dll"},
        {"escape-unc.zip", "\\\\server\\share\\evil.dll"},
        {"escape-dot-root.zip", ".//evil.dll"},
        {"escape-drive.zip", "C:evil.dll"},
        {"escape-drive-root.zip", "c:\\Windows\\evil.dll"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(archive_.Open(WideFixture(c.file), error)) << c.file;
        EXPECT_EQ(error, std::string("archive entry escapes the container: ") + c.name);
    }
}

TEST_F(ZipArchiveTest, KeepsNamesWhoseDotsAndColonsStayInside) {
    OpenFixture("names-accepted.zip");
    EXPECT_EQ(Names(archive_), (std::vector<std::string>{"dir.v2/a.txt", ".hidden", "a/./b.txt",
                                                         ".", "files/x:y.txt"}));
}

TEST_F(ZipArchiveTest, RefusesEntriesItCannotExtractAndStaysUsable) {
    OpenFixture("extract-faults.zip");
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"method12.bin", "unsupported compression method 12: method12.bin"},
        // A nameless entry gets the message alone.
        {"", "unsupported compression method 12"},
        {"mismatch.bin", "stored entry declares mismatched sizes: mismatch.bin"},
        {"huge.bin", "entry is larger than the loader accepts: huge.bin"},
        {"huge-compressed.bin", "entry is larger than the loader accepts: huge-compressed.bin"},
        {"huge-input.bin", "entry is larger than the loader accepts: huge-input.bin"},
        {"bad-local.bin", "malformed local header: bad-local.bin"},
        // The reader's own failures carry no name.
        {"local-outside.bin", "read past the end of the archive"},
        {"data-past-end.bin", "read past the end of the archive"},
        {"bad-crc.txt", "entry fails its CRC check: bad-crc.txt"},
        {"bad-crc-deflate.txt", "entry fails its CRC check: bad-crc-deflate.txt"},
        {"short.bin",
         "the stream produced a different amount of data than the directory declares: short.bin"},
        {"long.bin", "the compressed data is malformed: long.bin"},
        {"reserved.bin", "the stream contains a reserved block type: reserved.bin"},
    };
    for (const auto& c : cases) {
        const ZipEntry* entry = archive_.Find(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        Bytes bytes = AsBytes("stale");
        std::string error;
        EXPECT_FALSE(archive_.Extract(*entry, bytes, error)) << c.name;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(bytes.empty()) << c.name << ": no partial output";

        ASSERT_TRUE(archive_.ReadEntry("good.txt", bytes, error)) << error;
        EXPECT_EQ(bytes, AsBytes("good"));
    }
}

TEST_F(ZipArchiveTest, ReportsNamesItDoesNotHold) {
    OpenFixture("basic.zip");
    Bytes bytes = AsBytes("stale");
    std::string error;
    EXPECT_FALSE(archive_.ReadEntry("Missing.txt", bytes, error));
    EXPECT_EQ(error, "entry not found in the archive: Missing.txt");
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(archive_.ReadEntry("", bytes, error));
    EXPECT_EQ(error, "entry not found in the archive");
}

TEST_F(ZipArchiveTest, ExtractsSixtyFourMebibytesAndNotAByteMore) {
    OpenFixture("large.zip");
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(archive_.ReadEntry("exact.bin", bytes, error)) << error;
    ASSERT_EQ(bytes.size(), 67108864u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 67108864);

    EXPECT_FALSE(archive_.ReadEntry("over.bin", bytes, error));
    EXPECT_EQ(error, "entry is larger than the loader accepts: over.bin");
    EXPECT_TRUE(bytes.empty());
}

TEST_F(ZipArchiveTest, ReportsTheSystemErrorWhenTheFileCannotBeOpened) {
    const char* folder = VESTREL_ZIP_FIXTURES;
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {Fixture("absent.zip"), "cannot open the archive (error 2)"},
        {Fixture("absent/absent.zip"), "cannot open the archive (error 3)"},
        {folder, "cannot open the archive (error 5)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(archive_.Open(Text::WideFromUtf8(c.path), error)) << c.path;
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(archive_.IsOpen());
    }
}

TEST_F(ZipArchiveTest, ReportsFailingFileCallsWhileOpening) {
    const struct {
        PosixControl::ReadCall call;
        const char* error;
    } cases[] = {
        {PosixControl::ReadCall::Size, "cannot query the archive size"},
        {PosixControl::ReadCall::Seek, "cannot seek inside the archive"},
        {PosixControl::ReadCall::Read, "cannot read from the archive"},
    };
    for (const auto& c : cases) {
        PosixControl::Reset();
        PosixControl::FailReadCall(Fixture("basic.zip"), c.call);
        std::string error;
        EXPECT_FALSE(archive_.Open(WideFixture("basic.zip"), error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(archive_.IsOpen());
        // Other files are not affected.
        EXPECT_TRUE(archive_.Open(WideFixture("stored-only.zip"), error)) << error;
    }
}

TEST_F(ZipArchiveTest, PassesReadFailuresDuringExtractionOnUnchanged) {
    OpenFixture("basic.zip");
    PosixControl::FailReadCall(Fixture("basic.zip"), PosixControl::ReadCall::Read);
    Bytes bytes = AsBytes("stale");
    std::string error;
    EXPECT_FALSE(archive_.ReadEntry("data/numbers.bin", bytes, error));
    EXPECT_EQ(error, "cannot read from the archive");
    EXPECT_TRUE(bytes.empty());
}

TEST_F(ZipArchiveTest, ReportsAFileThatShrankAfterOpening) {
    std::string folder = testing::TempDir() + "vestrel-zip-XXXXXX";
    ASSERT_NE(mkdtemp(&folder[0]), nullptr);
    const std::string copy = folder + "/shrinking.zip";
    std::filesystem::copy_file(Fixture("basic.zip"), copy);
    std::string error;
    ASSERT_TRUE(archive_.Open(Text::WideFromUtf8(copy), error)) << error;
    std::filesystem::resize_file(copy, 64);

    Bytes bytes;
    EXPECT_FALSE(archive_.ReadEntry("textures/a.bmp", bytes, error));
    EXPECT_EQ(error, "cannot read from the archive");
    EXPECT_TRUE(bytes.empty());
    archive_.Close();
    std::filesystem::remove_all(folder);
}

TEST_F(ZipArchiveTest, AFailedOpenLeavesNothingOfTheArchiveBefore) {
    OpenFixture("basic.zip");
    const ZipEntry kept = *archive_.Find("readme.txt");
    std::string error;
    EXPECT_FALSE(archive_.Open(WideFixture("duplicate-case.zip"), error));
    EXPECT_FALSE(archive_.IsOpen());
    EXPECT_TRUE(archive_.Path().empty());
    EXPECT_EQ(archive_.Size(), 0u);
    EXPECT_TRUE(archive_.Entries().empty());
    EXPECT_EQ(archive_.Find("readme.txt"), nullptr);
    EXPECT_EQ(archive_.Find("data/x.txt"), nullptr);
    // An entry kept from before reads nothing from a closed archive.
    Bytes bytes;
    EXPECT_FALSE(archive_.Extract(kept, bytes, error));
    EXPECT_EQ(error, "read past the end of the archive");

    OpenFixture("stored-only.zip");
    EXPECT_EQ(Names(archive_), std::vector<std::string>{"only.txt"});
}

TEST_F(ZipArchiveTest, LeavesNoFileOpenAfterCloseOrFailure) {
    const size_t before = OpenDescriptors();
    for (const char* file : {"basic.zip", "tiny21.zip", "no-end.zip", "count-beyond.zip",
                             "duplicate-case.zip", "escape-parent.zip", "extract-faults.zip"}) {
        ZipArchive archive;
        std::string error;
        archive.Open(WideFixture(file), error);
        archive.Open(WideFixture(file), error);
    }
    OpenFixture("basic.zip");
    archive_.Close();
    archive_.Close();
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
