// The banner: a mod's .bmp replaces the game's only when the header, the colour table and
// every row of bits lie inside the size the mod gave. Each refused file is also handed to
// SetBanner ending right at a page followed by a reserved one, so that a bitmap call that
// read past it would fault here rather than pass unnoticed.
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BmpFiles.h"
#include "LauncherFixture.h"
#include "MappedPages.h"
#include "screens/launcher/BannerBitmap.h"

namespace LauncherTest {
namespace {

namespace Game = Standin::Launcher;

struct BadCase {
    const char* name;
    std::string file;
    const char* reason;
};

std::string Bytes(std::string file, size_t size) {
    file.resize(size, '\0');
    return file;
}

// A V5 file whose header names a colour profile (embedded, or linked: a file name) at an
// offset from the header's start; the system reads it when the DC manages colours.
constexpr uint32_t kProfileEmbedded = 0x4D424544;  // "MBED"
constexpr uint32_t kProfileLinked = 0x4C494E4B;    // "LINK"
std::string WithProfile(uint32_t type, uint32_t offset, uint32_t size, const std::string& data) {
    std::string file = Bmp({.headerSize = 124}) + data;
    PutU32(file, 14 + 56, type);
    PutU32(file, 14 + 112, offset);
    PutU32(file, 14 + 116, size);
    return file;
}

std::vector<BadCase> BadCases() {
    std::string noMagic = Bmp({});
    noMagic[0] = 'X';
    std::string bitsAtEnd(54, '\0');
    bitsAtEnd[0] = 'B';
    bitsAtEnd[1] = 'M';
    PutU32(bitsAtEnd, 10, 54);
    return {
        {"53 bytes", Bytes(Bmp({}), 53), "shorter than a bitmap's headers"},
        {"no BM", noMagic, "not a bitmap (no BM)"},
        {"54 bytes with the bits at 54", bitsAtEnd, "its bits start past its end"},
        {"a truncated header", Bmp({.headerSize = 124, .bitsOffset = 60, .rowsWritten = 0,
                                    .cut = 38}),
         "its header runs past its end"},
        {"a core header", Bmp({.headerSize = 12}), "an unknown bitmap header"},
        {"two planes", Bmp({.planes = 2}), "an unknown pixel format"},
        {"7 bits a pixel", Bmp({.bitCount = 7, .tableEntries = 0}), "an unknown pixel format"},
        {"run-length coded", Bmp({.bitCount = 8, .compression = 1}),
         "a compression it cannot check"},
        {"bit fields on 24 bits", Bmp({.compression = 3}), "a compression it cannot check"},
        {"the last byte of bits missing", Bmp({.cut = 1}), "its bits run past its end"},
        {"half the rows missing", Bmp({.rowsWritten = 2}), "its bits run past its end"},
        {"a gigabyte of bits promised", Bmp({.width = 16384, .height = 16384, .bitCount = 32,
                                             .rowsWritten = 1}),
         "its bits run past its end"},
        // Each with a row's worth of bytes after its header, so its size is what it fails on.
        {"no width", Bytes(Bmp({.width = 0, .rowsWritten = 0}), 80), "an absurd size"},
        {"no height", Bytes(Bmp({.height = 0}), 80), "an absurd size"},
        {"a width past the largest banner", Bytes(Bmp({.width = 16385, .rowsWritten = 0}), 80),
         "an absurd size"},
        {"a width that wraps its rows",
         Bytes(Bmp({.width = INT32_MAX, .height = INT32_MAX, .rowsWritten = 0}), 80),
         "an absurd size"},
        {"the most negative height", Bytes(Bmp({.height = INT32_MIN, .rowsWritten = 0}), 80),
         "an absurd size"},
        {"a colour table past the end", Bytes(Bmp({.bitCount = 8}), 14 + 40 + 512),
         "its bits start past its end"},
        {"a colour table running into the bits",
         Bmp({.bitCount = 8, .tableEntries = 16}),
         "its colour table runs into its bits or past its end"},
        {"masks running into the bits",
         Bmp({.bitCount = 32, .compression = 3, .tableEntries = 0}),
         "its colour table runs into its bits or past its end"},
        {"more colours than 8 bits name", Bmp({.bitCount = 8, .clrUsed = 300}),
         "more colours than its pixels can name"},
        {"an absurd colour table", Bmp({.clrUsed = 100000, .tableEntries = 0}),
         "an absurd colour table"},
        {"an embedded profile past the end",
         WithProfile(kProfileEmbedded, uint32_t(Bmp({.headerSize = 124}).size()) - 14, 4096,
                     std::string(16, 'p')),
         "its colour profile lies outside it"},
        {"an embedded profile at an offset that wraps",
         WithProfile(kProfileEmbedded, 0xFFFFFFF0u, 0x20, ""),
         "its colour profile lies outside it"},
        {"a linked profile's name without its zero",
         WithProfile(kProfileLinked, uint32_t(Bmp({.headerSize = 124}).size()) - 14, 8,
                     "C:\\x.icm"),
         "its colour profile lies outside it"},
    };
}

struct GoodCase {
    const char* name;
    BmpSpec spec;
};

const std::vector<GoodCase> kGoodCases = {
    {"24 bits, rows padded", {.width = 5, .height = 3}},
    {"8 bits with 16 colours", {.bitCount = 8, .clrUsed = 16}},
    {"4 bits with its whole table", {.width = 9, .bitCount = 4}},
    {"1 bit", {.width = 33, .bitCount = 1}},
    {"32 bits with masks", {.bitCount = 32, .compression = 3, .tableEntries = 3}},
    {"rows from the top", {.height = -4}},
    {"a V5 header", {.headerSize = 124}},
};

// What the system reads of a file: its colour table and its bits.
uint32_t TableAndBitsSum(const std::string& file, const BannerBitmap::Layout& layout) {
    uint32_t sum = 0;
    uint32_t headerSize;
    std::memcpy(&headerSize, file.data() + 14, sizeof headerSize);
    for (uint32_t i = 0; i < layout.tableBytes; ++i) sum += uint8_t(file[14 + headerSize + i]);
    for (uint64_t i = 0; i < layout.bitsBytes; ++i) sum += uint8_t(file[layout.bitsOffset + i]);
    return sum;
}

TEST(BannerBitmap, RefusesEveryFileWhosePartsLieOutsideIt) {
    for (const BadCase& c : BadCases()) {
        BannerBitmap::Layout layout;
        const char* reason = BannerBitmap::Check(reinterpret_cast<const uint8_t*>(c.file.data()),
                                                 static_cast<uint32_t>(c.file.size()), layout);
        EXPECT_STREQ(reason, c.reason) << c.name;
    }
    for (const GoodCase& c : kGoodCases) {
        const std::string file = Bmp(c.spec);
        BannerBitmap::Layout layout;
        EXPECT_EQ(BannerBitmap::Check(reinterpret_cast<const uint8_t*>(file.data()),
                                      static_cast<uint32_t>(file.size()), layout),
                  nullptr)
            << c.name;
    }
    // A profile the file holds whole is no reason to refuse it.
    const uint32_t after = uint32_t(Bmp({.headerSize = 124}).size()) - 14;
    for (const std::string& file :
         {WithProfile(kProfileEmbedded, after, 16, std::string(16, 'p')),
          WithProfile(kProfileLinked, after, 9, std::string("C:\\x.icm") + '\0')}) {
        BannerBitmap::Layout layout;
        EXPECT_EQ(BannerBitmap::Check(reinterpret_cast<const uint8_t*>(file.data()),
                                      static_cast<uint32_t>(file.size()), layout),
                  nullptr);
    }
}

class LauncherBanner : public LauncherFixture {
protected:
    // The file copied so that it ends where the mapped memory does (files up to 8 KiB).
    const uint8_t* AtPageEnd(const std::string& file) {
        pages = std::make_unique<MappedPages>();
        EXPECT_TRUE(pages->Map({PageKind::ReadWrite, PageKind::ReadWrite, PageKind::Reserved}));
        uint8_t* end = pages->Page(2);
        std::memcpy(end - file.size(), file.data(), file.size());
        return end - file.size();
    }
    std::unique_ptr<MappedPages> pages;
};

TEST_F(LauncherBanner, ARefusedFileChangesNothingAndIsNeverReadPastItsEnd) {
    ASSERT_TRUE(Boot::Run());
    ASSERT_NE(Table().AddHandler(handle, OXEL_LAUNCHER_SHOWN, &HandlerA, const_cast<char*>("A")),
              0u);
    std::vector<std::string> accepted;
    g_whileShown = [&] {
        const Platform::GdiHandle games = Game::Object().banner;
        for (const BadCase& c : BadCases()) {
            if (c.file.size() > 8192) continue;  // checked above; too big for two pages here
            if (Table().SetBanner(handle, AtPageEnd(c.file),
                                  static_cast<uint32_t>(c.file.size())) != 0) {
                accepted.push_back(c.name);
            }
        }
        // A size larger than the memory handed over, and no file at all.
        const std::string good = Bmp({});
        if (Table().SetBanner(handle, AtPageEnd(good), uint32_t(good.size()) + 1) != 0) {
            accepted.push_back("a size past the buffer");
        }
        if (Table().SetBanner(handle, nullptr, 100) != 0) accepted.push_back("null");
        EXPECT_EQ(Game::Object().banner, games);
        EXPECT_EQ(Game::Object().memoryDc, nullptr);
    };
    RunLauncher({Game::kPlay});
    EXPECT_TRUE(accepted.empty()) << accepted.front();
    EXPECT_TRUE(Game::LastRun().gamesBanner);
}

TEST_F(LauncherBanner, AProperFileReplacesTheBannerAndTheOldOneIsDeleted) {
    // Before any dialog there is no banner to replace.
    ASSERT_TRUE(Boot::Run());
    const std::string first = Bmp({});
    EXPECT_EQ(Table().SetBanner(handle, first.data(), uint32_t(first.size())), 0);

    ASSERT_NE(Table().AddHandler(handle, OXEL_LAUNCHER_SHOWN, &HandlerA, const_cast<char*>("A")),
              0u);
    std::vector<std::string> outcomes;
    g_whileShown = [&] {
        const Platform::WindowHandle dialog = Table().GetWindow(handle, 1);
        const uint32_t invalidated = PosixWindows::Window(dialog).invalidations;
        for (const GoodCase& c : kGoodCases) {
            const Platform::GdiHandle before = Game::Object().banner;
            const std::string file = Bmp(c.spec);
            BannerBitmap::Layout layout;
            BannerBitmap::Check(reinterpret_cast<const uint8_t*>(file.data()),
                                uint32_t(file.size()), layout);
            const int set =
                Table().SetBanner(handle, AtPageEnd(file), static_cast<uint32_t>(file.size()));
            const PosixWindows::BitmapState now = PosixWindows::Bitmap(Game::Object().banner);
            outcomes.push_back(std::string(c.name) + ": " + std::to_string(set) +
                               (PosixWindows::Bitmap(before).live ? ", the old one kept" : "") +
                               (now.checksum == TableAndBitsSum(file, layout)
                                    ? ""
                                    : ", read other bytes") +
                               (now.width == c.spec.width && now.height == c.spec.height
                                    ? ""
                                    : ", another size"));
        }
        EXPECT_TRUE(PosixWindows::LiveDc(Game::Object().memoryDc));
        EXPECT_EQ(PosixWindows::Window(dialog).invalidations, invalidated + kGoodCases.size());
        // One bitmap and its DC besides the game's nothing: each old banner was deleted.
        EXPECT_EQ(PosixWindows::LiveGdiObjects(), 2u);
    };
    RunLauncher({Game::kPlay});
    const Game::RunRecord run = Game::LastRun();
    EXPECT_FALSE(run.gamesBanner);
    EXPECT_TRUE(run.memoryDc);
    std::vector<std::string> expected;
    for (const GoodCase& c : kGoodCases) expected.push_back(std::string(c.name) + ": 1");
    EXPECT_EQ(outcomes, expected);
    EXPECT_EQ(run.banner.width, kGoodCases.back().spec.width);
    // The game lets go of the mod's banner and DC with its own at the dialog's end.
    EXPECT_EQ(PosixWindows::LiveGdiObjects(), 0u);
}

}  // namespace
}  // namespace LauncherTest
