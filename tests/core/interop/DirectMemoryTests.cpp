// The access walk and the byte backups over real pages: committed ones, a read-only one, a
// reserved one (PROT_NONE), a released one and a page marked as a guard page.
#include <sys/mman.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "MappedPages.h"
#include "core/interop/PatchTargets.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ByteBackups.h"
#include "platform/posix/PosixControl.h"

namespace {

// Pages 0 and 1 read-write, 2 read-only, 3 reserved, 4 released.
class AccessPages : public ::testing::Test {
protected:
    // Guard marks and refusals are state shared by the whole process, so they are cleared before
    // each test and again after it.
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
    // Read-only pages pass the write mask because a mod's write may lift the protection for its
    // duration; the mask for the loader's own writes needs pages that are writable already. A
    // range that crosses a boundary passes only if both sides do. The last case wraps around after
    // four of its eight bytes and is refused.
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
    // Two bytes in page 0 and two in the guard page: a good start does not make up for a bad end.
    EXPECT_FALSE(RangeCommitted(Page(0) + page - 2, 4, Access::kReadMask));
    // Here the guard page lies between two good ones, so checking only the first and last byte of
    // the range would miss it.
    EXPECT_FALSE(RangeCommitted(Page(0), 3 * page, Access::kWriteMask));
    PosixControl::MarkGuardPage(Page(1), false);
    EXPECT_TRUE(RangeCommitted(Page(0), 3 * page, Access::kWriteMask));
}

using ByteBackupsTest = AccessPages;

// Two owners; handles are only compared.
const ModHandle* const kFirst = reinterpret_cast<const ModHandle*>(0x1000);
const ModHandle* const kSecond = reinterpret_cast<const ModHandle*>(0x2000);

// Eight bytes of a read-only page, changed the way a mod's write changes them (the undo
// makes the page writable for the time it writes), each write recorded or only covering.
class Patched {
public:
    // Gives the eight bytes the values 0x10 to 0x17, which kOriginal repeats, so each case starts
    // from the same contents.
    Patched(ByteBackups& backups, uint8_t* bytes, size_t page)
        : backups_(backups), bytes_(bytes), page_(page) {
        for (size_t i = 0; i < 8; ++i) Poke(i, static_cast<uint8_t>(0x10 + i));
    }
    // A write to be undone at owner's unload.
    void Write(const ModHandle* owner, size_t at, std::vector<uint8_t> bytes) {
        // The old bytes must be read before any is changed. They are what an undo puts back, while
        // the new ones are what it looks for to decide whether it may.
        std::vector<uint8_t> old(bytes_ + at, bytes_ + at + bytes.size());
        backups_.Save(owner, Address(at), old.data(), bytes.data(), bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) Poke(at + i, bytes[i]);
    }
    // A write nobody undoes.
    void Plain(size_t at, std::vector<uint8_t> bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) Poke(at + i, bytes[i]);
        // Tells the backups that the range has been written over. Without this, a plain write of
        // the same values would look like the earlier owner's bytes and be undone with them.
        backups_.Cover(Address(at), bytes.size());
    }
    // The game changing a byte behind everyone's back.
    void Poke(size_t at, uint8_t value) {
        // mprotect takes a page-aligned address, so the pointer is rounded down to the start of
        // its page.
        mprotect(bytes_ - reinterpret_cast<uintptr_t>(bytes_) % page_, page_,
                 PROT_READ | PROT_WRITE);
        bytes_[at] = value;
        // Read-only again after each change, so a restore that writes without lifting the
        // protection itself would fault.
        mprotect(bytes_ - reinterpret_cast<uintptr_t>(bytes_) % page_, page_, PROT_READ);
    }
    uintptr_t Address(size_t at) const { return reinterpret_cast<uintptr_t>(bytes_ + at); }
    std::vector<uint8_t> Now() const { return std::vector<uint8_t>(bytes_, bytes_ + 8); }

private:
    ByteBackups& backups_;
    uint8_t* bytes_;
    size_t page_;
};

const std::vector<uint8_t> kOriginal = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

// Each case makes its writes, unloads the owners in the order given, and compares all eight bytes.
// A byte is judged on its own, so one write can be undone in part.
TEST_F(ByteBackupsTest, AByteGoesBackOnlyWhileItHoldsWhatItsOwnerWrote) {
    struct Case {
        const char* what;
        std::function<void(Patched&)> before;  // the writes, then the game's changes
        std::vector<const ModHandle*> unloads;
        std::vector<uint8_t> after;
    };
    const Case cases[] = {
        {"its own bytes go back",
         [](Patched& p) { p.Write(kFirst, 2, {0xA2, 0xA3, 0xA4}); },
         {kFirst},
         kOriginal},
        {"a byte the game changed since stays the game's",
         [](Patched& p) {
             p.Write(kFirst, 2, {0xA2, 0xA3, 0xA4});
             // Byte 3 no longer holds the 0xA3 that was written, so it stays at 0x77 while its
             // neighbours 2 and 4 go back.
             p.Poke(3, 0x77);
         },
         {kFirst},
         {0x10, 0x11, 0x12, 0x77, 0x14, 0x15, 0x16, 0x17}},
        {"a plain write over it since stays, even of the same bytes",
         [](Patched& p) {
             p.Write(kFirst, 2, {0xA2, 0xA3, 0xA4});
             p.Plain(3, {0xA3, 0xA4});
         },
         {kFirst},
         {0x10, 0x11, 0x12, 0xA3, 0xA4, 0x15, 0x16, 0x17}},
        {"another's later write stays; its undo skips the first's bytes",
         [](Patched& p) {
             p.Write(kFirst, 2, {0xA2, 0xA3, 0xA4});
             // At this write bytes 3 and 4 hold the first owner's 0xA3 and 0xA4. After both
             // unloads they must read 0x13 and 0x14, so the second's undo may not bring back
             // values whose owner has already gone.
             p.Write(kSecond, 3, {0xB3, 0xB4, 0xB5});
         },
         {kFirst, kSecond},
         kOriginal},
        {"the later writer going first brings back the first's bytes until it goes",
         [](Patched& p) {
             p.Write(kFirst, 2, {0xA2, 0xA3, 0xA4});
             // Unloading the second owner alone returns byte 5 to 0x15, and bytes 3 and 4 to the
             // first owner's 0xA3 and 0xA4, because that owner is still loaded.
             p.Write(kSecond, 3, {0xB3, 0xB4, 0xB5});
         },
         {kSecond},
         {0x10, 0x11, 0xA2, 0xA3, 0xA4, 0x15, 0x16, 0x17}},
        {"and then to the game's",
         [](Patched& p) {
             p.Write(kFirst, 2, {0xA2, 0xA3, 0xA4});
             p.Write(kSecond, 3, {0xB3, 0xB4, 0xB5});
         },
         {kSecond, kFirst},
         kOriginal},
        {"an owner's second write keeps the byte from before its first",
         [](Patched& p) {
             p.Write(kFirst, 2, {0xA2, 0xA3});
             // Byte 3 is written twice by one owner, over 0x13 and then over its own 0xA3. The
             // undo has to end at 0x13.
             p.Write(kFirst, 3, {0xC3, 0xC4});
         },
         {kFirst},
         kOriginal},
        {"another owner's unload leaves them",
         [](Patched& p) { p.Write(kFirst, 2, {0xA2, 0xA3}); },
         {kSecond},
         {0x10, 0x11, 0xA2, 0xA3, 0x14, 0x15, 0x16, 0x17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New backups for each case, and Patched refills the page, so no case sees what the one
        // before it left.
        ByteBackups backups;
        Patched patched(backups, Page(2), page);
        c.before(patched);
        // The empty list says that no bytes are under a hook, so nothing has to wait.
        for (const ModHandle* owner : c.unloads) backups.Restore(owner, {});
        EXPECT_EQ(patched.Now(), c.after);
        for (const ModHandle* owner : c.unloads) EXPECT_EQ(backups.SavedBytes(owner), 0u);
        // The undo has to leave the page as read-only as it found it.
        EXPECT_EQ(PosixControl::PageProtection(Page(2)), PROT_READ);
    }
}

TEST_F(ByteBackupsTest, BytesUnderAPatchWaitForItToComeOff) {
    ByteBackups backups;
    Patched patched(backups, Page(2), page);
    patched.Write(kFirst, 2, {0xA2, 0xA3, 0xA4});
    // Someone else's jump over bytes 3 and 4, put back to the first's bytes when it comes off.
    patched.Poke(3, 0xE9);
    patched.Poke(4, 0xE9);
    // A range is an address and a length, here the two bytes from offset 3.
    const std::vector<ByteBackups::Range> hooked = {{patched.Address(3), 2}};
    // Byte 2 is free and goes back to 0x12. Bytes 3 and 4 are under the patch and are left alone,
    // but they stay saved without an owner.
    backups.Restore(kFirst, hooked);
    EXPECT_EQ(patched.Now(), (std::vector<uint8_t>{0x10, 0x11, 0x12, 0xE9, 0xE9, 0x15, 0x16,
                                                   0x17}));
    EXPECT_EQ(backups.SavedBytes(kFirst), 0u);
    EXPECT_EQ(backups.SavedBytes(), 2u) << "owned by no one now";
    // A null owner selects the bytes left behind by owners that have gone. With the patch still in
    // place they go on waiting.
    backups.Restore(nullptr, hooked);
    EXPECT_EQ(backups.SavedBytes(), 2u) << "still under the patch";
    // Acts as the patch coming off: it brings back the 0xA3 and 0xA4 it had covered, and the
    // waiting undo recognises them as the bytes it was saved for.
    patched.Poke(3, 0xA3);
    patched.Poke(4, 0xA4);
    backups.Restore(nullptr, {});
    EXPECT_EQ(patched.Now(), kOriginal);
    EXPECT_EQ(backups.SavedBytes(), 0u);
}

TEST_F(ByteBackupsTest, TheTeardownUndoesEveryLayerThatStillHoldsItsBytes) {
    ByteBackups backups;
    Patched patched(backups, Page(2), page);
    patched.Write(kFirst, 0, {0xA0, 0xA1});
    // Byte 1 now has two layers, 0xA1 under 0xB1. The teardown must take them off newest first,
    // 0xB1 to 0xA1 to 0x11, since the older layer matches only once the newer one is gone.
    patched.Write(kSecond, 1, {0xB1, 0xB2});
    patched.Write(kFirst, 6, {0xA6});
    // Changed behind the first owner's back, so this byte keeps its 0x66 even at the teardown.
    patched.Poke(6, 0x66);
    backups.RestoreAll();
    EXPECT_EQ(patched.Now(), (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x66,
                                                   0x17}));
    EXPECT_EQ(backups.SavedBytes(), 0u);
}

TEST_F(ByteBackupsTest, BytesNoLongerCommittedAreForgottenUnwritten) {
    ByteBackups backups;
    const uint8_t old[8] = {};
    const uint8_t written[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Records a write to the last eight bytes of the page without making it, as only the record
    // matters here.
    backups.Save(kFirst, reinterpret_cast<uintptr_t>(Page(2)) + page - 8, old, written, 8);
    // With the page no longer accessible, even reading the bytes to compare them would fault. The
    // restore has to check the memory first and drop the record.
    ASSERT_EQ(mprotect(Page(2), page, PROT_NONE), 0);
    backups.Restore(kFirst, {});
    EXPECT_EQ(backups.SavedBytes(), 0u);
}

// Where bytes written at 0x1000 lead, read in a window that starts at 0x0FF8.
TEST(PatchTargets, WordsAndJumpsThatShareAByteWithTheWriteAreCollected) {
    // The eight bytes before the write leave room for an instruction that began earlier: the
    // longest form here, a six-byte conditional jump, can start five bytes ahead and still share
    // its last byte with the write.
    constexpr uintptr_t kWindow = 0x0FF8;
    struct Case {
        const char* what;
        std::vector<uint8_t> window;  // 8 bytes before the write, then the write, then after
        size_t length;                // of the write
        uintptr_t target;
        bool found;
    };
    // Filler of 0x90, which opens none of the jump or call forms looked for.
    const std::vector<uint8_t> none(8, 0x90);
    const auto with = [&](std::vector<uint8_t> head, std::vector<uint8_t> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Words are little-endian, and a jump's target is the address after it plus its operand. The
    // jump at 0x1000 ends at 0x1005, and adding 0x0B gives 0x1010; the call's operand is -5, which
    // leads back to 0x1000. The call already there starts at 0x0FFF and ends at 0x1004, so
    // 0x00200000 more gives 0x00201004.
    const Case cases[] = {
        {"a pointer written whole", with(none, {0x78, 0x56, 0x34, 0x12, 0x90}), 4, 0x12345678,
         true},
        {"a jump written whole", with(none, {0xE9, 0x0B, 0x00, 0x00, 0x00}), 5, 0x1010, true},
        {"a call written whole", with(none, {0xE8, 0xFB, 0xFF, 0xFF, 0xFF}), 5, 0x1000, true},
        {"the operand of a call already there",
         with({0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xE8}, {0x00, 0x00, 0x20, 0x00}), 4,
         0x00201004, true},
        {"a conditional jump's last operand byte",
         with({0x90, 0x90, 0x90, 0x0F, 0x85, 0x00, 0x00, 0x00}, {0x01, 0x90}), 1, 0x01001001,
         true},
        {"a word the write ends three bytes into",
         with({0x90, 0x90, 0x90, 0x90, 0x90, 0x44, 0x33, 0x22}, {0x11, 0x90}), 1, 0x11223344,
         true},
        {"a word that ends before the write",
         with({0x90, 0x90, 0x90, 0x90, 0x44, 0x33, 0x22, 0x11}, {0x90, 0x90}), 1, 0x11223344,
         false},
        {"a jump that ends before the write",
         with({0x90, 0x90, 0x90, 0xE9, 0x00, 0x00, 0x00, 0x00}, {0x90}), 1, 0x1000, false},
        {"a word that runs past the window",
         with(none, {0x90, 0x90, 0x44, 0x33, 0x22}), 3, 0x00223344, false},
        {"a 0F that opens no jump", with(none, {0x0F, 0x05, 0x00, 0x00, 0x00, 0x00}), 6,
         0x1006, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uintptr_t> targets = PatchTargets::Collect(
            c.window.data(), c.window.size(), kWindow, kWindow + 8, c.length);
        // Asks only whether the target is among the results, because words that overlap the filler
        // may be collected beside it.
        EXPECT_EQ(std::find(targets.begin(), targets.end(), c.target) != targets.end(), c.found);
    }
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // A write that starts before the window or at its very end has no bytes in it, and without a
    // window there is nothing to read. All three give an empty list.
    EXPECT_TRUE(PatchTargets::Collect(bytes, 4, 0x2000, 0x1FFF, 4).empty());
    EXPECT_TRUE(PatchTargets::Collect(bytes, 4, 0x2000, 0x2004, 4).empty());
    EXPECT_TRUE(PatchTargets::Collect(nullptr, 4, 0x2000, 0x2000, 4).empty());
}

}  // namespace
