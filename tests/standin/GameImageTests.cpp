// The game image as the loader sees it: PE headers it can parse, the signature routines at
// their addresses (or where a test moves them), page protections of a real process, and a
// mapping that can be made and taken back again, at the preferred base or another one.
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "MappedGame.h"
#include "platform/posix/PosixControl.h"

namespace {

using namespace Standin;

// The loader's signatures for the routines the stand-in runs.
struct Signature {
    const char* name;
    // Given for the preferred base 0x400000; image.Address() shifts it when the image is mapped
    // elsewhere.
    uint32_t address;
    const char* pattern;
};
// Mem_AllocTracked must stay first, because the moved-routine test takes its pattern as
// kSignatures[0].
const Signature kSignatures[] = {
    {"Mem_AllocTracked", 0x421DF0,
     "53 8B 5C 24 08 56 57 8D BB 18 01 00 00 57 E8 ?? ?? ?? ?? 8B F0 83 C4 04"},
    {"Mem_FreeTracked", 0x421CE0,
     "8B 44 24 04 85 C0 74 75 8B 0D ?? ?? ?? ?? 05 E8 FE FF FF 85 C9 74 57 BA AF AF 00 00 "
     "66 39 10"},
    {"NameBuffer_Assign", 0x4022B0,
     "8B 44 24 04 56 8B F1 85 C0 74 21 68 FF 00 00 00 50 68 00 01 00 00 56 E8 ?? ?? ?? ??"},
    {"Mem_ReallocTracked", 0x421EC0,
     "53 55 8B 6C 24 0C 56 57 8B 7C 24 18 8D 9F 18 01 00 00 53 E8 ?? ?? ?? ?? 8B F0 83 C4 04 "
     "85 F6 75 1E"},
};

// Far from the preferred image and from where the emulator puts programs and libraries.
constexpr uintptr_t kOtherBase = 0x20000000;

// Empty when every literal byte of the pattern is at the address; else the first mismatch.
std::string Mismatch(uintptr_t address, const char* pattern) {
    std::istringstream tokens(pattern);
    std::string token;
    for (uint32_t offset = 0; tokens >> token; ++offset) {
        if (token == "??") continue;
        const auto expected = static_cast<uint8_t>(std::stoul(token, nullptr, 16));
        const uint8_t found = reinterpret_cast<const uint8_t*>(address)[offset];
        if (found != expected) {
            char text[64];
            std::snprintf(text, sizeof(text), "+%u: expected %02X, found %02X", offset,
                          expected, found);
            return text;
        }
    }
    return "";
}

// The copy through memcpy allows unaligned addresses. T must be trivially copyable, and the
// address must be mapped, since nothing checks it here.
template <typename T>
T Read(uintptr_t address) {
    T value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof(value));
    return value;
}

struct SectionView {
    std::string name;
    uint32_t start;  // relative to the base
    // The size in memory, not the size of the raw data in a file.
    uint32_t size;
    uint32_t characteristics;
};

// Read as the loader reads them: raw offsets, not the stand-in's structs.
std::vector<SectionView> Sections(uintptr_t base) {
    // The DOS header keeps the offset of the PE signature at byte 60, relative to the base.
    const uint32_t nt = Read<uint32_t>(base + 60);
    // Four signature bytes come before the file header, so its section count lies at 4 + 2 and its
    // optional header size at 4 + 16.
    const uint16_t count = Read<uint16_t>(base + nt + 6);
    const uint16_t optionalSize = Read<uint16_t>(base + nt + 20);
    // The table follows the optional header, whose length is read and not assumed. With 224 bytes
    // it would start at nt + 24 + 224 = nt + 248.
    const uintptr_t table = base + nt + 24 + optionalSize;
    std::vector<SectionView> sections;
    for (uint16_t i = 0; i < count; ++i) {
        const uintptr_t header = table + i * 40u;
        // Takes exactly five characters of the eight-byte name field, for failure messages. The
        // header stores the size at +8 before the start at +12, the reverse of SectionView.
        sections.push_back({std::string(reinterpret_cast<const char*>(header), 5),
                            Read<uint32_t>(header + 12), Read<uint32_t>(header + 8),
                            Read<uint32_t>(header + 36)});
    }
    return sections;
}

constexpr uint32_t kExecute = 0x20000000;
constexpr uint32_t kWrite = 0x80000000;

// The permission letters (such as "r-xp") of the mapping holding the address.
std::string Protection(uintptr_t address) {
    // Opened anew on each call, so the answer reflects the mappings of this moment.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0;
        unsigned long end = 0;
        // Room for four letters and the terminator, which is why the scan is limited to %4s.
        char permissions[5] = {};
        // The end address is exclusive: in 00400000-00401000 the address 0x401000 belongs to the
        // next mapping.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, permissions) == 3 &&
            address >= start && address < end) {
            return permissions;
        }
    }
    return "unmapped";
}

using GameImageHeaders = MappedGame;

TEST_F(GameImageHeaders, ParseAsPeWithAnExecutableSectionOverEveryRoutine) {
    const uintptr_t base = image.Base();
    // Fatal, because the checks below subtract or compare the literal 0x400000.
    ASSERT_EQ(base, 0x400000u);
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const void*>(base), "MZ", 2));
    const uint32_t nt = Read<uint32_t>(base + 60);
    // Bounds the offset before anything is read through it, as a wild value would send the reads
    // outside the mapping.
    ASSERT_LT(nt, 0x1000u);
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const void*>(base + nt), "PE\0\0", 4));
    EXPECT_EQ(Read<uint16_t>(base + nt + 4), 0x14C);             // i386
    EXPECT_EQ(Read<uint16_t>(base + nt + 24), 0x10B);            // PE32
    EXPECT_EQ(Read<uint32_t>(base + nt + 24 + 28), 0x400000u);   // ImageBase

    const std::vector<SectionView> sections = Sections(base);
    ASSERT_EQ(sections.size(), 2u);
    for (const SectionView& section : sections) {
        // No section may be writable and executable at once.
        EXPECT_FALSE((section.characteristics & kExecute) && (section.characteristics & kWrite))
            << section.name;
    }
    for (const Signature& signature : kSignatures) {
        int covering = 0;
        for (const SectionView& section : sections) {
            // Mem_AllocTracked gives 0x421DF0 - 0x400000 = 0x21DF0. The test against section.start
            // comes first so that the unsigned subtraction after it cannot wrap.
            const uint32_t relative = signature.address - 0x400000;
            if ((section.characteristics & kExecute) && relative >= section.start &&
                relative - section.start < section.size) {
                ++covering;
            }
        }
        // Zero would mean that no executable section holds the routine, two that sections overlap.
        EXPECT_EQ(covering, 1) << signature.name;
    }
    // The tracker global is data, so the same range check is made against the writable sections.
    const uint32_t tracker = kMemTrackerAddress - 0x400000;
    int writable = 0;
    for (const SectionView& section : sections) {
        if ((section.characteristics & kWrite) && tracker >= section.start &&
            tracker - section.start < section.size) {
            ++writable;
        }
    }
    EXPECT_EQ(writable, 1);
}

// Execution shows in the calls themselves: the emulator never lists code pages as
// executable, so only the read and write letters are compared.
TEST_F(GameImageHeaders, PagesAreProtectedAsInARealProcess) {
    EXPECT_EQ(Protection(image.Base()).substr(0, 2), "r-");
    EXPECT_EQ(Protection(image.Address(kMemAllocTrackedAddress)).substr(0, 2), "r-");
    EXPECT_EQ(Protection(image.Address(kMemTrackerAddress)).substr(0, 2), "rw");
}

TEST_F(GameImageHeaders, EveryRoutineStartsWithItsSignature) {
    for (const Signature& signature : kSignatures) {
        // Comparing with an empty string puts the offset and both bytes of the first mismatch into
        // the failure message.
        EXPECT_EQ(Mismatch(image.Address(signature.address), signature.pattern), "")
            << signature.name;
    }
}

TEST(GameImage, MapsUnmapsAndMapsAgain) {
    GameImage image;
    // The second round shows that Unmap leaves nothing behind that would block another Map.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(image.Map()) << image.Error();
        EXPECT_EQ(PosixControl::HostModule(), reinterpret_cast<void*>(0x400000));
        // The cast must name cdecl, where the caller removes the arguments. They are the size, the
        // source label and the line number.
        const auto alloc = reinterpret_cast<void*(__attribute__((cdecl))*)(
            uint32_t, const char*, uint32_t)>(image.Address(kMemAllocTrackedAddress));
        // A call proves that the pages execute, which the permission letters cannot show under the
        // emulator.
        EXPECT_NE(alloc(8, "round", round), nullptr);
        image.Unmap();
        EXPECT_EQ(PosixControl::HostModule(), nullptr);
        EXPECT_EQ(Protection(0x400000), "unmapped");
    }
}

TEST(GameImage, RefusesASecondImageAndATakenRange) {
    GameImage first;
    ASSERT_TRUE(first.Map()) << first.Error();
    // A separate object, so the refusal comes from state shared by all images and not from this
    // one's own.
    GameImage second;
    EXPECT_FALSE(second.Map());
    EXPECT_NE(second.Error().find("already mapped"), std::string::npos) << second.Error();
    first.Unmap();

    // Occupies one page inside the wanted range, not at its start: the counterpart of 0x421000,
    // where the tracked allocation routines lie. MAP_FIXED_NOREPLACE fails rather than replace an
    // existing mapping.
    void* taken = mmap(reinterpret_cast<void*>(kOtherBase + 0x21000), 0x1000,
                       PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE,
                       -1, 0);
    // Catches a failed call as well as a kernel that took the address as a mere hint.
    ASSERT_EQ(taken, reinterpret_cast<void*>(kOtherBase + 0x21000));
    // Five bytes include the terminator that EXPECT_STREQ needs.
    std::memcpy(taken, "mine", 5);
    ImageLayout layout;
    layout.base = kOtherBase;
    EXPECT_FALSE(second.Map(layout));
    EXPECT_NE(second.Error().find("0x20000000"), std::string::npos) << second.Error();
    // A mapping forced over this page would have replaced the text.
    EXPECT_STREQ(static_cast<const char*>(taken), "mine");
    EXPECT_EQ(PosixControl::HostModule(), nullptr);
    // The next test maps an image over this same range, so the page must go.
    munmap(taken, 0x1000);
}

TEST(GameImage, MapsAtAnotherBaseWithEveryAddressShifted) {
    GameImage image;
    ImageLayout layout;
    layout.base = kOtherBase;
    ASSERT_TRUE(image.Map(layout)) << image.Error();
    // 0x20000000 - 0x400000 = 0x1FC00000, which still fits a signed 32-bit value.
    EXPECT_EQ(image.Delta(), static_cast<int32_t>(kOtherBase - 0x400000));
    EXPECT_EQ(PosixControl::HostModule(), reinterpret_cast<void*>(kOtherBase));
    // ImageBase in the headers must name the actual base, not the preferred one.
    EXPECT_EQ(Read<uint32_t>(kOtherBase + Read<uint32_t>(kOtherBase + 60) + 24 + 28),
              kOtherBase);
    for (const Signature& signature : kSignatures) {
        // The same patterns match at either base because the address operands lie under wildcards.
        EXPECT_EQ(Mismatch(image.Address(signature.address), signature.pattern), "")
            << signature.name;
    }
    // Mem_FreeTracked reads the tracker global through its shifted address.
    const auto alloc = reinterpret_cast<void*(__attribute__((cdecl))*)(
        uint32_t, const char*, uint32_t)>(image.Address(kMemAllocTrackedAddress));
    const auto release = reinterpret_cast<void(__attribute__((cdecl))*)(void*)>(
        image.Address(kMemFreeTrackedAddress));
    // An operand left at its preferred address would point outside this mapping.
    release(alloc(16, "shifted", 1));
    EXPECT_TRUE(Allocator::LiveBlocks().empty());
    EXPECT_EQ(Allocator::ForeignFrees(), 0u);
}

TEST(GameImage, PlacesAMovedRoutineWhereTheLayoutSays) {
    constexpr uint32_t kElsewhere = 0x430000;
    ImageLayout layout;
    // The default layout already lists the routines, so only the address of one is changed.
    for (Routine& routine : layout.routines) {
        if (routine.name == "Mem_AllocTracked") routine.address = kElsewhere;
    }
    GameImage image;
    ASSERT_TRUE(image.Map(layout)) << image.Error();
    // 0xCC is the breakpoint instruction: a call to the old address traps instead of running a
    // leftover copy.
    EXPECT_EQ(Read<uint8_t>(image.Address(kMemAllocTrackedAddress)), 0xCC);
    EXPECT_EQ(Mismatch(image.Address(kElsewhere), kSignatures[0].pattern), "");
    const auto alloc = reinterpret_cast<void*(__attribute__((cdecl))*)(
        uint32_t, const char*, uint32_t)>(image.Address(kElsewhere));
    void* block = alloc(24, "moved", 7);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Allocator::Find(block)->line, 7u);
}

TEST(GameImage, RefusesARoutineThatCannotBePlaced) {
    struct Case {
        const char* what;
        Routine routine;
        const char* reason;
    };
    // Builds a routine whose name is fixed, so each error can be checked for that prefix.
    const auto broken = [](uint32_t address, const char* pattern, std::vector<Fill> fills) {
        Routine routine;
        routine.name = "Broken_Routine";
        routine.address = address;
        routine.pattern = pattern;
        routine.fills = std::move(fills);
        return routine;
    };
    const Case cases[] = {
        {"bad text", broken(0x430000, "53 8G", {}), "neither a byte nor a wildcard"},
        {"fill count", broken(0x430000, "E8 ?? ?? ?? ?? 90 ??", {Fill::Raw({1, 2, 3, 4})}),
         "1 fills for 2 runs"},
        {"fill length", broken(0x430000, "B8 ?? ??", {Fill::Address(0x600000)}),
         "run of 2 wildcards"},
        {"overlap", broken(0x421CF0, "90 90", {}), "overlaps Mem_FreeTracked"},
        {"data section", broken(kDataSectionStart, "90", {}), "outside the code section"},
    };
    for (const Case& c : cases) {
        // A fresh default layout each time, so the appended routine is the only reason to refuse.
        ImageLayout layout;
        layout.routines.push_back(c.routine);
        GameImage image;
        EXPECT_FALSE(image.Map(layout)) << c.what;
        // rfind with position 0 tests for a prefix.
        EXPECT_EQ(image.Error().rfind("Broken_Routine: ", 0), 0u) << image.Error();
        EXPECT_NE(image.Error().find(c.reason), std::string::npos) << image.Error();
        // A refused Map must leave neither a host module nor pages, or the next case would meet
        // the remains.
        EXPECT_EQ(PosixControl::HostModule(), nullptr) << c.what;
        EXPECT_EQ(Protection(0x400000), "unmapped") << c.what;
    }
}

}  // namespace
