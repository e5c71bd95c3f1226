// The access walk and the byte backups over real pages: committed ones, a read-only one, a
// reserved one (PROT_NONE), a released one and a page marked as a guard page.
#include <sys/mman.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "MappedPages.h"
#include "core/ByteBackups.h"
#include "core/RangeCommitted.h"
#include "platform/posix/PosixControl.h"

namespace {

// Pages 0 and 1 read-write, 2 read-only, 3 reserved, 4 released.
class AccessPages : public ::testing::Test {
protected:
    void SetUp() override {
        PosixControl::Reset();
        ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::ReadWrite, PageKind::ReadOnly,
                               PageKind::Reserved, PageKind::Released}));
        page = pages.page;
    }
    void TearDown() override { PosixControl::Reset(); }

    uint8_t* Page(size_t index) const { return pages.Page(index); }

    MappedPages pages;
    size_t page = 0;
};

using RangeCommittedTest = AccessPages;

TEST_F(RangeCommittedTest, WalksEveryRegionTheRangeTouches) {
    struct Case {
        const char* what;
        const void* address;
        size_t length;
        bool read;      // with the read mask
        bool write;     // with the write mask
        bool writable;  // with the mask for the loader's own writes
    };
    const Case cases[] = {
        {"one read-write page", Page(0), page, true, true, true},
        {"two read-write pages", Page(0), 2 * page, true, true, true},
        {"read-write into read-only", Page(1) + page - 4, 8, true, true, false},
        {"a read-only page", Page(2), 16, true, true, false},
        {"the last byte before the reserved page", Page(2) + page - 1, 1, true, true, false},
        {"from committed into reserved", Page(2) + page - 4, 8, false, false, false},
        {"a reserved page", Page(3), 1, false, false, false},
        {"a released page", Page(4), 1, false, false, false},
        {"a length of 0", Page(0), 0, false, false, false},
        {"null", nullptr, 4, false, false, false},
        {"past the end of the address space", reinterpret_cast<const void*>(UINTPTR_MAX - 3),
         8, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RangeCommitted(c.address, c.length, Access::kReadMask), c.read);
        EXPECT_EQ(RangeCommitted(c.address, c.length, Access::kWriteMask), c.write);
        EXPECT_EQ(RangeCommitted(c.address, c.length, Access::kWritableMask), c.writable);
    }
}

TEST_F(RangeCommittedTest, AGuardPageFailsWhereverTheRangeMeetsIt) {
    PosixControl::MarkGuardPage(Page(1), true);
    EXPECT_TRUE(RangeCommitted(Page(0), page, Access::kReadMask));
    EXPECT_FALSE(RangeCommitted(Page(1), 4, Access::kReadMask));
    EXPECT_FALSE(RangeCommitted(Page(0) + page - 2, 4, Access::kReadMask));
    EXPECT_FALSE(RangeCommitted(Page(0), 3 * page, Access::kWriteMask));
    PosixControl::MarkGuardPage(Page(1), false);
    EXPECT_TRUE(RangeCommitted(Page(0), 3 * page, Access::kWriteMask));
}

using ByteBackupsTest = AccessPages;

// Two owners; handles are only compared.
const ModHandle* const kFirst = reinterpret_cast<const ModHandle*>(0x1000);
const ModHandle* const kSecond = reinterpret_cast<const ModHandle*>(0x2000);

TEST_F(ByteBackupsTest, EachByteIsSavedOnceAndGoesBackWithItsFirstOwner) {
    uint8_t* bytes = Page(2);  // read-only: the undo makes it writable for the time it writes
    const std::string original(reinterpret_cast<char*>(bytes), 32);
    const auto change = [&](size_t at, size_t count, uint8_t value) {
        ASSERT_EQ(mprotect(Page(2), page, PROT_READ | PROT_WRITE), 0);
        std::memset(bytes + at, value, count);
        ASSERT_EQ(mprotect(Page(2), page, PROT_READ), 0);
    };
    const auto at = [&](size_t offset) { return reinterpret_cast<uintptr_t>(bytes + offset); };

    ByteBackups backups;
    backups.Save(kFirst, at(8), 8);  // [8, 16)
    change(8, 8, 0xAA);
    backups.Save(kSecond, at(4), 16);  // [4, 8) and [16, 20): the middle is the first's
    change(4, 16, 0xBB);
    backups.Save(kSecond, at(0), 24);  // [0, 4) and [20, 24)
    change(0, 24, 0xCC);
    EXPECT_EQ(backups.SavedBytes(kFirst), 8u);
    EXPECT_EQ(backups.SavedBytes(kSecond), 16u);
    EXPECT_EQ(backups.SavedBytes(), 24u);

    backups.Restore(kFirst, {});
    EXPECT_EQ(std::memcmp(bytes + 8, original.data() + 8, 8), 0);
    EXPECT_EQ(bytes[7], 0xCC) << "the second owner's bytes stay until it goes";
    EXPECT_EQ(bytes[16], 0xCC);
    EXPECT_EQ(backups.SavedBytes(kFirst), 0u);

    // Bytes kept out are left as they are and pass to the owner of the range that holds
    // them: its undo puts back the second owner's bytes, its unload then the original ones.
    backups.Restore(kSecond, {{at(2), 1, kFirst}, {at(22), 1, kFirst}});
    EXPECT_EQ(bytes[2], 0xCC);
    EXPECT_EQ(bytes[22], 0xCC);
    std::string now(reinterpret_cast<char*>(bytes), 32);
    now[2] = original[2];
    now[22] = original[22];
    EXPECT_EQ(now, original);
    EXPECT_EQ(backups.SavedBytes(kSecond), 0u);
    EXPECT_EQ(backups.SavedBytes(kFirst), 2u);
    backups.Restore(kFirst, {});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 32), original);
    EXPECT_EQ(backups.SavedBytes(), 0u);
    EXPECT_EQ(PosixControl::PageProtection(bytes), PROT_READ);
}

TEST_F(ByteBackupsTest, BytesNoLongerCommittedAreForgottenUnwritten) {
    ByteBackups backups;
    backups.Save(kFirst, reinterpret_cast<uintptr_t>(Page(2)) + page - 8, 8);
    ASSERT_EQ(mprotect(Page(2), page, PROT_NONE), 0);
    backups.RestoreAll();
    EXPECT_EQ(backups.SavedBytes(), 0u);
}

}  // namespace
