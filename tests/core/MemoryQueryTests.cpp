// Committed-memory tests and the first-bytes test over real mappings: committed pages,
// a reserved page (PROT_NONE, reserved but not committed), a released one, and ranges that
// run from one into the next. A read of memory that is not there would end the test program.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MappedPages.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/CommittedPages.h"
#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

namespace {

// Four pages: two committed, then a reserved one, then a released one.
class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::ReadWrite, PageKind::Reserved,
                               PageKind::Released}));
        page = pages.page;
    }

    uint8_t* Page(size_t index) const { return pages.Page(index); }

    MappedPages pages;
    size_t page = 0;
};

using ApiIsCommitted = Pages;

// A range and whether it is committed.
struct Case {
    const char* what;
    const void* address;
    size_t length;
    bool committed;
};

TEST_F(ApiIsCommitted, AnswersForRangesOverCommittedReservedAndReleasedPages) {
    int onStack = 0;
    void* onHeap = std::malloc(100);
    const auto* code = reinterpret_cast<const uint8_t*>(&Memory::IsCommitted);
    const Case cases[] = {
        {"a committed page", Page(0), page, true},
        {"two committed pages", Page(0), 2 * page, true},
        {"one byte at a committed page's end", Page(1) + page - 1, 1, true},
        {"an empty range in a committed page", Page(1), 0, true},
        {"the stack", &onStack, sizeof onStack, true},
        {"the heap", onHeap, 100, true},
        {"read-only code", code, 16, true},
        {"null", nullptr, 0, false},
        {"null with a length", nullptr, 4, false},
        {"the first page above null", reinterpret_cast<const void*>(0x10), 4, false},
        {"a reserved page", Page(2), 1, false},
        {"an empty range in a reserved page", Page(2), 0, false},
        {"a released page", Page(3), 1, false},
        {"a range one byte into the reserved page", Page(1) + page - 1, 2, false},
        {"committed pages run into the reserved one", Page(0), 2 * page + 1, false},
        {"a length that wraps the address space", Page(0), SIZE_MAX, false},
        {"a range ending past the top of memory", reinterpret_cast<const void*>(UINTPTR_MAX - 8),
         16, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Memory::IsCommitted(c.address, c.length), c.committed) << c.what;
    }
    std::free(onHeap);
}

// A game record's count is not trusted: a count whose total wraps a 32-bit size must not
// shrink into a small committed range.
TEST_F(ApiIsCommitted, AnArrayCountsOnlyWhenItsWholeTotalIsCommitted) {
    struct ArrayCase {
        const char* what;
        int64_t count;
        size_t size;
        bool committed;
    };
    const ArrayCase cases[] = {
        {"records filling the committed pages", 2, page, true},
        {"one record more than the pages hold", 3, page, false},
        {"no records", 0, 16, false},
        {"a negative count", -1, 16, false},
        // 0x10000001 x 16 is 0x100000010: a 32-bit size would see 16 bytes.
        {"a count whose total wraps 32 bits", 0x10000001, 16, false},
        {"a count whose total wraps 64 bits", INT64_MAX, 4, false},
    };
    for (const ArrayCase& c : cases) {
        EXPECT_EQ(Memory::IsCommittedArray(Page(0), c.count, c.size), c.committed) << c.what;
    }
}

using CommittedPagesOfOneCall = Pages;

// A page found committed answers for every later range inside it without a second query; a
// range that leaves it, or lies elsewhere, is asked about as before.
TEST_F(CommittedPagesOfOneCall, AskAboutEachPageOnceAndNeverTrustARangeOutsideIt) {
    CommittedPages pages;
    EXPECT_TRUE(pages.Check(Page(1) + 8, 32));
    // Once found, the page is not asked about again within the call.
    ASSERT_EQ(mprotect(Page(1), page, PROT_NONE), 0);
    EXPECT_TRUE(pages.Check(Page(1) + 100, 16));
    EXPECT_TRUE(pages.Check(Page(1) + page - 4, 4));
    EXPECT_FALSE(pages.Check(Page(1) + page - 4, 8));  // runs into the reserved page
    ASSERT_EQ(mprotect(Page(1), page, PROT_READ | PROT_WRITE), 0);

    const Case cases[] = {
        {"a reserved page", Page(2), 1, false},
        {"an empty range in a reserved page", Page(2), 0, false},
        {"a released page", Page(3), 1, false},
        {"the end of a known page into the reserved one", Page(1) + page - 1, 2, false},
        {"null", nullptr, 0, false},
        {"two committed pages", Page(0), 2 * page, true},
        {"the reserved page again", Page(2) + 8, 8, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pages.Check(c.address, c.length), c.committed) << c.what;
    }
}

using VerifyBytes = Pages;

TEST_F(VerifyBytes, MatchingBytesPassAndLeaveNoReason) {
    const uint8_t bytes[] = {0x8B, 0x44, 0x24, 0x04};
    std::memcpy(Page(1) + 100, bytes, sizeof bytes);
    std::string reason = "left over";
    EXPECT_TRUE(HostModule::VerifyBytes(Page(1) + 100, bytes, sizeof bytes, reason));
    EXPECT_EQ(reason, "");
    // The bytes may end exactly where committed memory ends.
    std::memcpy(Page(1) + page - sizeof bytes, bytes, sizeof bytes);
    EXPECT_TRUE(
        HostModule::VerifyBytes(Page(1) + page - sizeof bytes, bytes, sizeof bytes, reason));
}

TEST_F(VerifyBytes, AMismatchListsEveryComparedByteOfBothSidesExpectedFirst) {
    const uint8_t found[] = {0x8B, 0x44, 0x24, 0x0A, 0xFF};
    const uint8_t expected[] = {0x8B, 0x45, 0x24, 0x0A, 0xFE};
    std::memcpy(Page(0), found, sizeof found);
    std::string reason;
    EXPECT_FALSE(HostModule::VerifyBytes(Page(0), expected, sizeof expected, reason));
    EXPECT_EQ(reason, "expected 8B 45 24 0A FE, found 8B 44 24 0A FF");
}

TEST_F(VerifyBytes, MemoryThatIsNotCommittedIsNotMappedAndNeverRead) {
    const uint8_t expected[] = {0xCC, 0xCC, 0xCC, 0xCC};
    struct Case {
        const char* what;
        const uint8_t* address;
    };
    const Case cases[] = {
        {"a reserved page", Page(2)},
        {"a released page", Page(3)},
        {"a range running from a committed page into a reserved one", Page(1) + page - 2},
        {"null", nullptr},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(HostModule::VerifyBytes(c.address, expected, sizeof expected, reason))
            << c.what;
        EXPECT_EQ(reason, "the address is not mapped") << c.what;
    }
}

// A mod's record on its stack or heap is checked on every call it makes, every frame: what the
// process never protected through the platform layer is learnt from the kernel's map, but not
// by reading that map again for each query.
TEST(RegionProtection, MemoryTheProcessNeverProtectedDoesNotCostAMapReadPerQuery) {
    int onStack = 0;
    std::string onHeap(64, 'x');
    Platform::MemoryRegion region{};
    ASSERT_TRUE(Platform::QueryRegion(&onStack, region));
    const uint32_t before = PosixControl::KernelMapReads();
    for (int round = 0; round < 20; ++round) {
        for (const void* at : {static_cast<const void*>(&onStack),
                               static_cast<const void*>(onHeap.data())}) {
            ASSERT_TRUE(Platform::QueryRegion(at, region));
            EXPECT_TRUE(region.committed);
            EXPECT_EQ(region.protection, Platform::Protection::kReadWrite);
        }
    }
    EXPECT_LE(PosixControl::KernelMapReads() - before, 1u);
}

// Whatever the protection is learnt from, a page mapped anew at an address the queries have
// seen is answered with its new protection.
TEST(RegionProtection, APageMappedAgainAtTheSameAddressShowsItsNewProtection) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* block = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    Platform::MemoryRegion region{};
    ASSERT_TRUE(Platform::QueryRegion(block, region));
    EXPECT_EQ(region.protection, Platform::Protection::kReadWrite);
    struct Case {
        const char* what;
        bool unmapFirst;
        int protection;
        uint32_t expected;
    };
    const Case cases[] = {
        {"mapped over in place", false, PROT_READ, Platform::Protection::kReadOnly},
        {"released, then mapped again", true, PROT_READ | PROT_WRITE,
         Platform::Protection::kReadWrite},
        {"released, then mapped again read-only", true, PROT_READ,
         Platform::Protection::kReadOnly},
        {"mapped over in place as code", false, PROT_READ | PROT_EXEC,
         Platform::Protection::kExecuteRead},
    };
    for (const Case& c : cases) {
        if (c.unmapFirst) ASSERT_EQ(munmap(block, page), 0) << c.what;
        ASSERT_EQ(mmap(block, page, c.protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0),
                  block)
            << c.what;
        ASSERT_TRUE(Platform::QueryRegion(block, region)) << c.what;
        EXPECT_TRUE(region.committed) << c.what;
        EXPECT_EQ(region.protection, c.expected) << c.what;
    }
    munmap(block, page);
}

TEST(HexBytes, TwoUpperCaseDigitsEachSeparatedByOneBlank) {
    const uint8_t bytes[] = {0x00, 0x0A, 0xBC, 0xFF};
    EXPECT_EQ(HostModule::HexBytes(bytes, sizeof bytes), "00 0A BC FF");
    EXPECT_EQ(HostModule::HexBytes(bytes, 1), "00");
    EXPECT_EQ(HostModule::HexBytes(bytes, 0), "");
}

}  // namespace
