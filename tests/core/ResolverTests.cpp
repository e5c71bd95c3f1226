// The game check as boot runs it, through the loaded loader library inside the stand-in game:
// every signature row at its expected address, at another base, found by scanning one or two
// executable sections, or not identifiable; and a host module that is missing or unreadable.
// Each refusal must leave the game image exactly as it was.
#include <sys/mman.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <functional>

#include "LoaderSession.h"
#include "core/game/SignatureTable.h"
#include "standin/image/PeHeaders.h"
#include "standin/image/ScanLayout.h"

namespace {

using Standin::ScanCase;

const std::string kResolving = "[INFO ] Resolving game symbols:";
const std::string kRefusal =
    "[ERROR] This is not the game Vestrel was built for. No mods are loaded and the process is "
    "left exactly as it was.";
// The shift is the actual base minus the preferred one: 0x20000000 - 0x00400000 = 0x1FC00000. The
// text is fixed, so a test that expects this line has to map its image at 0x20000000.
const std::string kShiftWarning =
    "[WARN ] Host module is loaded at 0x20000000 instead of 0x00400000, addresses are shifted "
    "by 0x1FC00000";

// The attribute sits on a separate declaration because GCC does not accept it there on a
// definition. It lets the compiler check the arguments against the format: parameter 1 is the
// format, and the checked arguments start at 2.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // vsnprintf cuts a longer line at 511 characters, and the comparison with the log would then
    // fail.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// The name is left-aligned in 18 columns, followed by one space: the 16 letters of
// Package_OpenFile get three spaces before the address.
std::string AtExpected(const char* name, uint32_t address) {
    return Format("[INFO ]   %-18s 0x%08X  (at the expected address)", name, address);
}
std::string Scanned(const char* name, uint32_t found, uint32_t expected) {
    return Format("[WARN ]   %-18s 0x%08X  (found by scanning, expected 0x%08X)", name, found,
                  expected);
}
std::string Nowhere(const char* name) {
    return Format("[ERROR] %s: the signature matches nowhere in the executable; this is not the "
                  "build Vestrel was reversed against",
                  name);
}
std::string Twice(const char* name) {
    return Format("[ERROR] %s: the signature matches more than once, so it cannot identify the "
                  "routine; the signature needs to be made more specific",
                  name);
}

// The resolver's line for every row of the table, in row order, for an image at base + delta
// holding the given cases.
std::vector<std::string> RowLines(int32_t delta, const std::vector<ScanCase>& cases = {}) {
    std::vector<std::string> lines;
    for (const Signature& row : SignatureTable::kRows) {
        // Unsigned addition wraps, so a negative delta works as well. With the shifted image,
        // 0x00421DF0 + 0x1FC00000 gives 0x20021DF0.
        const uint32_t expected = row.expectedAddress + delta;
        auto c = std::find_if(cases.begin(), cases.end(), [&](const ScanCase& scanCase) {
            return std::strcmp(scanCase.name, row.name) == 0;
        });
        // A row without a case is untouched in the image, so the resolver has to find it where the
        // table says.
        if (c == cases.end()) {
            lines.push_back(AtExpected(row.name, expected));
            continue;
        }
        // Each kind has to push exactly one line. A kind without a branch here would push none,
        // and the lines after it would no longer match their rows.
        switch (c->kind) {
            case ScanCase::Kind::Moved:
                // The case holds its address for the preferred base, like the table, so both
                // addresses get the same delta.
                lines.push_back(Scanned(row.name, c->address + delta, expected));
                break;
            case ScanCase::Kind::DoubledInSection:
            // Two matches read the same in the log whether they lie in one section or in two.
            case ScanCase::Kind::DoubledAcross:
                lines.push_back(Twice(row.name));
                break;
            case ScanCase::Kind::Missing:
            case ScanCase::Kind::Broken:
                lines.push_back(Nowhere(row.name));
                break;
        }
    }
    return lines;
}

std::vector<ScanCase> CasesOf(std::initializer_list<ScanCase::Kind> kinds) {
    std::vector<ScanCase> cases;
    for (const ScanCase& c : Standin::ScanCases()) {
        if (std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end()) cases.push_back(c);
    }
    return cases;
}

// The head is taken by value, so appending to it leaves the caller's vector alone and calls can be
// nested.
std::vector<std::string> Concat(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Writes into the image's read-only header page.
template <typename T>
void PokeHeader(const Standin::GameImage& image, uint32_t offset, T value) {
    // At takes addresses as they are at the preferred base, also when the image is mapped
    // elsewhere, so this works on shifted layouts too.
    void* page = image.At<void>(Standin::kPreferredBase);
    // Only the first 0x1000 bytes become writable, so the offset plus the value has to stay within
    // them. A failed assertion returns from this helper but does not stop the calling test.
    ASSERT_EQ(mprotect(page, 0x1000, PROT_READ | PROT_WRITE), 0);
    std::memcpy(image.At<uint8_t>(Standin::kPreferredBase + offset), &value, sizeof value);
    // The loader should meet the page with the protection it had before the write.
    ASSERT_EQ(mprotect(page, 0x1000, PROT_READ), 0);
}

// Where the stand-in writes its PE headers, and the offset of a section's header from them.
constexpr uint32_t kNtHeaders = 0x80;
// Section headers follow the NT headers directly, so index 0 begins right after them and each
// further index adds one header size.
constexpr uint32_t SectionHeader(uint32_t index) {
    return kNtHeaders + sizeof(Standin::Pe::NtHeaders32) +
           index * sizeof(Standin::Pe::SectionHeader);
}

// Tests pick the image with Remap, damage it if needed, and only then boot, because the check
// reads the mapped image during the boot. They then compare the log from the point where the check
// begins.
class Resolver : public LoaderSession {
protected:
    void Remap(const Standin::ImageLayout& layout) {
        // The old image goes first, since the new layout may ask for the same addresses.
        image.Unmap();
        ASSERT_TRUE(image.Map(layout)) << image.Error();
    }

    // The image's bytes, headers to data; every page of it is readable.
    std::string Snapshot() const {
        // The explicit length keeps zero bytes from ending the copy. Reading a page set to
        // PROT_NONE would crash here, so a test that protects pages that way cannot use this.
        return std::string(image.At<const char>(Standin::kPreferredBase), Standin::kImageSize);
    }

    // The log's lines after the load-order block: where the game check begins.
    static std::vector<std::string> AfterLoadOrder(const std::vector<std::string>& lines) {
        const auto ready = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(" mod(s) ready, ") != std::string::npos;
        });
        // With the ready line at index 5, the separator is 6 and the result starts at 7. Without a
        // ready line, next is the line count plus 2, which fails the check below.
        const size_t next = static_cast<size_t>(ready - lines.begin()) + 2;  // past the separator
        EXPECT_LE(next, lines.size()) << "no load-order block";
        // EXPECT_LE does not stop the function, so this test keeps the iterator from going past
        // the end.
        return next <= lines.size() ? std::vector<std::string>(lines.begin() + next, lines.end())
                                    : std::vector<std::string>();
    }
    std::vector<std::string> AfterLoadOrder() const { return AfterLoadOrder(Lines()); }
};

TEST_F(Resolver, EveryRowIsFoundAtItsExpectedAddress) {
    ASSERT_TRUE(starter.Boot());
    const auto lines = AfterLoadOrder();
    const auto expected = Concat({kResolving}, RowLines(0));
    // A successful boot logs more after the rows, so only the beginning is compared, and something
    // has to follow it.
    ASSERT_GT(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    // Names longer than the column push the address along.
    EXPECT_EQ(lines[1], "[INFO ]   Package_OpenFile   0x00422F00  (at the expected address)");
    // Index 0 is the heading, so index 9 is row 8. Its name has 28 characters, ten more than the
    // column. The literal also checks the format independently of the helpers above.
    EXPECT_EQ(lines[9],
              "[INFO ]   Launcher_HideOptionalButtons 0x0040C3B0  (at the expected address)");
    // The capabilities follow.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kRefusal), 0);
}

TEST_F(Resolver, AShiftedImageIsFoundAtTheShiftedExpectedAddresses) {
    Remap(Standin::ShiftedLayout());
    ASSERT_TRUE(starter.Boot());
    const auto lines = AfterLoadOrder();
    const auto expected = Concat({kShiftWarning, kResolving}, RowLines(image.Delta()));
    ASSERT_GT(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    // The shift warning and the heading take indices 0 and 1, so index 3 is row 1.
    EXPECT_EQ(lines[3], "[INFO ]   Mem_AllocTracked   0x20021DF0  (at the expected address)");
}

TEST_F(Resolver, RowsAwayFromTheirAddressAreFoundByScanningEitherSection) {
    const std::vector<ScanCase> moved = CasesOf({ScanCase::Kind::Moved});
    ASSERT_GE(moved.size(), 2u);
    // A section header whose virtual size is 0 is measured by its raw data size.
    for (const bool rawSizeOnly : {false, true}) {
        // A loader that has booted ignores further boots, so each round needs its own folder,
        // library and log. The mapped image is still the fixture's.
        Standin::GameFolder session(VESTREL_LIBRARY_PATH);
        Standin::Starter loader(session.Library());
        Remap(Standin::ScanLayout(moved));
        if (rawSizeOnly) {
            // Confirms that index 1 is the second code section before its header is changed.
            ASSERT_STREQ(image.At<char>(Standin::kPreferredBase + SectionHeader(1)), ".text2");
            PokeHeader<uint32_t>(image, SectionHeader(1) +
                                            offsetof(Standin::Pe::SectionHeader, virtualSize),
                                 0);
        }
        ASSERT_TRUE(loader.Load()) << loader.Error();
        EXPECT_TRUE(loader.Boot()) << "raw size only: " << rawSizeOnly;
        const auto lines = AfterLoadOrder(Lines(LogBytes(session.Log())));
        const auto expected = Concat({kShiftWarning, kResolving}, RowLines(image.Delta(), moved));
        ASSERT_GT(lines.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()),
                  expected)
            << "raw size only: " << rawSizeOnly;
    }
}

TEST_F(Resolver, EveryKindOfRowIsReportedThenTheGameIsRefusedUntouched) {
    Remap(Standin::ScanLayout());
    const std::string before = Snapshot();
    EXPECT_FALSE(starter.Boot());
    // The whole remaining log is compared here, not just its beginning: a row that fails does not
    // stop the later rows from being reported, and the refusal has to be the last line.
    const auto expected =
        Concat(Concat({kShiftWarning, kResolving}, RowLines(image.Delta(), Standin::ScanCases())),
               {kRefusal});
    EXPECT_EQ(AfterLoadOrder(), expected);
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole images.
    EXPECT_TRUE(Snapshot() == before) << "the game image changed";
}

TEST_F(Resolver, TwoMatchesInTheFirstSectionEndTheSearchBeforeTheSecond) {
    const std::vector<ScanCase> doubled = CasesOf({ScanCase::Kind::DoubledInSection});
    ASSERT_EQ(doubled.size(), 1u);
    Remap(Standin::ScanLayout(doubled));
    // Searching the second section now would end the test program.
    ASSERT_EQ(mprotect(image.At<void>(Standin::kSecondCodeSectionStart),
                       Standin::kCodeSectionEnd - Standin::kSecondCodeSectionStart, PROT_NONE),
              0);
    EXPECT_FALSE(starter.Boot());
    const auto expected = Concat(
        Concat({kShiftWarning, kResolving}, RowLines(image.Delta(), doubled)), {kRefusal});
    EXPECT_EQ(AfterLoadOrder(), expected);
}

TEST_F(Resolver, OneBrokenSignatureRefusesTheGameAndLeavesItAsItWas) {
    Standin::ImageLayout layout;
    ASSERT_TRUE(Standin::BreakRoutine(layout, "Menu_FindFont"));
    Remap(layout);
    const std::string before = Snapshot();

    EXPECT_FALSE(starter.Boot());
    std::vector<std::string> rows = RowLines(0);
    // RowLines keeps the table's order, so the row's index in the table is also its index here.
    rows[SignatureTable::RowOf("Menu_FindFont")] = Nowhere("Menu_FindFont");
    EXPECT_EQ(AfterLoadOrder(), Concat(Concat({kResolving}, rows), {kRefusal}));
    EXPECT_TRUE(Snapshot() == before) << "the game image changed";

    // Booted and inert: a further boot answers true at once and does nothing.
    const std::string log = LogBytes();
    EXPECT_TRUE(starter.Boot());
    EXPECT_EQ(LogBytes(), log);
    EXPECT_TRUE(Snapshot() == before) << "the game image changed";
}

TEST_F(Resolver, AHostModuleWithoutReadableCodeSectionsRefusesTheGame) {
    const std::string noHandle = "[ERROR] Cannot obtain the handle of the host module";
    const std::string noCode = "[ERROR] The host module exposes no executable section";
    const uint32_t nt = kNtHeaders;
    const uint32_t textCharacteristics =
        SectionHeader(0) + offsetof(Standin::Pe::SectionHeader, characteristics);
    struct Case {
        const char* what;
        std::function<void(Standin::GameImage&)> damage;
        std::string error;
    };
    // The first two header values are one above the valid ones: 0x5A4E for 0x5A4D (MZ) and 0x4551
    // for 0x4550 (PE). Offset 60 of the DOS header holds the offset of the PE headers, and
    // 0x7FFF0000 points far past the image.
    const Case cases[] = {
        {"no host module", [](Standin::GameImage& game) { game.Unmap(); }, noHandle},
        {"no MZ", [](Standin::GameImage& game) { PokeHeader<uint16_t>(game, 0, 0x5A4E); },
         noCode},
        {"no PE", [&](Standin::GameImage& game) { PokeHeader<uint32_t>(game, nt, 0x4551); },
         noCode},
        {"PE headers outside the image",
         [](Standin::GameImage& game) { PokeHeader<uint32_t>(game, 60, 0x7FFF0000); }, noCode},
        {"no executable section",
         [&](Standin::GameImage& game) {
             // The section still counts as readable code but no longer carries the execute flag.
             PokeHeader<uint32_t>(game, textCharacteristics,
                                  Standin::Pe::kSectionContainsCode | Standin::Pe::kSectionRead);
         },
         noCode},
    };
    for (const Case& c : cases) {
        // Undoes the previous case's damage. After the first case nothing is mapped, so Unmap has
        // to accept that.
        Remap(Standin::ImageLayout());
        // Proves that kNtHeaders points at the PE signature, so the cases below damage the
        // intended fields.
        ASSERT_EQ(*image.At<uint32_t>(Standin::kPreferredBase + nt), 0x4550u);
        c.damage(image);
        Standin::GameFolder session(VESTREL_LIBRARY_PATH);
        Standin::Starter loader(session.Library());
        ASSERT_TRUE(loader.Load()) << loader.Error();
        EXPECT_FALSE(loader.Boot()) << c.what;
        // The error takes the place of the heading and the rows: no signature is looked up without
        // a code section.
        EXPECT_EQ(AfterLoadOrder(Lines(LogBytes(session.Log()))),
                  (std::vector<std::string>{c.error, kRefusal}))
            << c.what;
    }
}

}  // namespace
