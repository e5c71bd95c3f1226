// The helpers every interface table uses: release ids per handle and the two Release slots,
// the last error that SetError stores, and the copy of a SizedRecord back to a mod.
#include <cstring>

#include "MappedPages.h"
#include "ModFixture.h"
#include "core/mods/ModError.h"
#include "core/mods/ReleaseList.h"
#include "core/mods/ReleaseSlots.h"
#include "core/mods/SizedRecord.h"

namespace {

std::vector<uint32_t> g_calls;

void OXEL_CALL Note(uint32_t argument) {
    g_calls.push_back(argument);
}

class ReleaseListTest : public ModFixture {
protected:
    void SetUp() override {
        ModFixture::SetUp();
        g_calls.clear();
    }
};

TEST_F(ReleaseListTest, IdsCountFromOnePerHandleAndAReleaseCallsItsFunctionOnce) {
    ModHandle* mod = NewHandle("mod");
    ModHandle* other = NewHandle("other");
    EXPECT_EQ(ReleaseList::Register(*mod, &Note, 100), 1u);
    EXPECT_EQ(ReleaseList::Register(*mod, &Note, 200), 2u);
    EXPECT_EQ(ReleaseList::Register(*other, &Note, 300), 1u);
    EXPECT_EQ(ReleaseList::Register(*other, &Note, 400), 2u);
    EXPECT_EQ(ReleaseList::Register(*other, &Note, 500), 3u);

    EXPECT_TRUE(ReleaseList::Release(mod->releases, 1));
    EXPECT_FALSE(ReleaseList::Release(mod->releases, 1));
    // The other mod's id 3 is not on this mod's list.
    EXPECT_FALSE(ReleaseList::Release(mod->releases, 3));
    EXPECT_EQ(g_calls, (std::vector<uint32_t>{100}));
    EXPECT_EQ(other->releases.size(), 3u);

    // Ids are not reused once released.
    EXPECT_EQ(ReleaseList::Register(*mod, nullptr, 0), 3u);
    EXPECT_TRUE(ReleaseList::Release(mod->releases, 3));  // no function: only removed
    ASSERT_EQ(mod->releases.size(), 1u);
    EXPECT_EQ(mod->releases[0].id, 2u);
}

// A release function that releases an earlier entry and registers a new one on the list it
// was taken from.
ModHandle* g_owner = nullptr;

void OXEL_CALL ReleaseFirstAndRegister(uint32_t argument) {
    Note(argument);
    EXPECT_TRUE(ReleaseList::Release(g_owner->releases, 1));
    EXPECT_EQ(ReleaseList::Register(*g_owner, &Note, 300), 3u);
}

TEST_F(ReleaseListTest, ReleaseFunctionMayChangeTheListItWasOn) {
    g_owner = NewHandle("mod");
    ReleaseList::Register(*g_owner, &Note, 100);
    ReleaseList::Register(*g_owner, &ReleaseFirstAndRegister, 200);

    EXPECT_TRUE(ReleaseList::Release(g_owner->releases, 2));

    EXPECT_EQ(g_calls, (std::vector<uint32_t>{200, 100}));
    ASSERT_EQ(g_owner->releases.size(), 1u);
    EXPECT_EQ(g_owner->releases[0].id, 3u);
    EXPECT_EQ(g_owner->releases[0].argument, 300u);
}

TEST_F(ReleaseListTest, ReleaseSlotsClearOrKeepTheLastError) {
    ModHandle* mod = NewHandle("mod");
    const uint32_t kept = ReleaseList::Register(*mod, &Note, 1);
    const uint32_t cleared = ReleaseList::Register(*mod, &Note, 2);

    ModError::Set(mod, OXEL_ERROR_NOT_FOUND, "no such thing");
    ReleaseSlots::ReleaseKeepError(mod, kept);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    EXPECT_EQ(mod->lastErrorText, "no such thing");

    ReleaseSlots::Release(mod, cleared);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NONE);
    EXPECT_EQ(mod->lastErrorText, "");
    EXPECT_EQ(g_calls, (std::vector<uint32_t>{1, 2}));

    // An unknown id still clears the error; an invalid handle is not touched.
    ModError::Set(mod, OXEL_ERROR_NOT_FOUND, "again");
    ReleaseSlots::Release(mod, 99);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NONE);
    const uint32_t id = ReleaseList::Register(*mod, &Note, 3);
    mod->tag = 0;
    ReleaseSlots::Release(mod, id);
    ReleaseSlots::ReleaseKeepError(mod, id);
    ReleaseSlots::Release(nullptr, id);
    EXPECT_EQ(mod->releases.size(), 1u);
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(ReleaseListTest, SetErrorStoresTheCodeAndAtMost511Characters) {
    ModHandle* mod = NewHandle("mod");
    const std::string long600(600, 'e');
    const struct {
        const char* what;
        ApiError code;
        std::string text;
        std::string stored;
    } cases[] = {
        {"short", OXEL_ERROR_BAD_ARGUMENT, "bad slot 7", "bad slot 7"},
        {"600 characters", OXEL_ERROR_REFUSED, long600, long600.substr(0, 511)},
        {"511 characters", OXEL_ERROR_NOT_FOUND, long600.substr(0, 511), long600.substr(0, 511)},
        {"empty", OXEL_ERROR_NOT_IN_THIS_BUILD, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModError::Set(mod, c.code, "%s", c.text.c_str()), 0) << c.what;
        EXPECT_EQ(mod->lastErrorCode, c.code) << c.what;
        EXPECT_EQ(mod->lastErrorText, c.stored) << c.what;
    }

    // A format the C library cannot complete (a wide character the "C" locale has no byte
    // for) stores the code with an empty text.
    EXPECT_EQ(ModError::Set(mod, OXEL_ERROR_NOT_AVAILABLE_NOW, "summer %ls", L"\u00E9t\u00E9"), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_AVAILABLE_NOW);
    EXPECT_EQ(mod->lastErrorText, "");

    // Nothing is stored without a format or on an invalid handle.
    ModError::Set(mod, OXEL_ERROR_NOT_FOUND, "kept");
    EXPECT_EQ(ModError::Set(mod, OXEL_ERROR_REFUSED, nullptr), 0);
    EXPECT_EQ(mod->lastErrorText, "kept");
    mod->tag = 0;
    EXPECT_EQ(ModError::Set(mod, OXEL_ERROR_REFUSED, "lost"), 0);
    EXPECT_EQ(ModError::Set(nullptr, OXEL_ERROR_REFUSED, "lost"), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    EXPECT_EQ(mod->lastErrorText, "kept");
}

// A getter's 52-byte record: its size word and 48 bytes that tell their position.
struct Record52 {
    uint32_t size;
    uint8_t bytes[48];
};
static_assert(sizeof(Record52) == 52);

TEST(SizedRecordCopyOut, CopiesNoMoreThanTheCallersSizeWord) {
    Record52 own{};
    own.size = sizeof own;
    for (size_t i = 0; i < sizeof own.bytes; ++i) own.bytes[i] = static_cast<uint8_t>(i + 1);

    const struct {
        uint32_t callerSize;
        uint32_t copied;
    } cases[] = {{8, 8}, {3, 0}, {0, 0}, {4, 4}, {52, 52}, {200, 52}};
    for (const auto& c : cases) {
        uint8_t caller[256];
        std::memset(caller, 0xEE, sizeof caller);
        std::memcpy(caller, &c.callerSize, sizeof c.callerSize);

        EXPECT_EQ(SizedRecords::CopyOut(caller, &own, sizeof own), c.copied) << c.callerSize;
        uint32_t sizeWord = 0;
        std::memcpy(&sizeWord, caller, sizeof sizeWord);
        EXPECT_EQ(sizeWord, c.copied == 0 ? c.callerSize : c.copied) << c.callerSize;
        for (size_t i = 4; i < sizeof caller; ++i) {
            const uint8_t expected = i < c.copied ? own.bytes[i - 4] : 0xEE;
            ASSERT_EQ(caller[i], expected) << c.callerSize << " at byte " << i;
        }
    }
}

TEST(SizedRecordCopyOut, WritesNothingOutsideCommittedMemory) {
    StrayAddresses stray;
    ASSERT_TRUE(stray.Ok());
    Record52 own{};
    own.size = sizeof own;

    EXPECT_EQ(SizedRecords::CopyOut(nullptr, &own, sizeof own), 0u);
    EXPECT_EQ(SizedRecords::CopyOut(stray.Unmapped(), &own, sizeof own), 0u);
    EXPECT_EQ(SizedRecords::CopyOut(stray.StraddlingEnd(), &own, sizeof own), 0u);

    // A size word whose record would run off the end of the mapped page.
    char* nearEnd = static_cast<char*>(stray.Unmapped()) - 20;
    const uint32_t claimed = 52;
    std::memcpy(nearEnd, &claimed, sizeof claimed);
    EXPECT_EQ(SizedRecords::CopyOut(nearEnd, &own, sizeof own), 0u);
    uint32_t sizeWord = 0;
    std::memcpy(&sizeWord, nearEnd, sizeof sizeWord);
    EXPECT_EQ(sizeWord, claimed);
}

// A record is written only where every byte it would take is writable: the size word's page
// and, for a record running past it, the next.
TEST(SizedRecordCopyOut, ARecordReachingIntoReadOnlyMemoryGetsNothing) {
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::ReadOnly, PageKind::ReadWrite}));
    Record52 own{};
    own.size = sizeof own;
    std::memset(own.bytes, 0xAB, sizeof own.bytes);
    const uint32_t claimed = sizeof own;
    struct Case {
        const char* what;
        uint8_t* record;
        uint32_t copied;
    };
    const Case cases[] = {
        {"running into the read-only page", pages.Page(1) - 20, 0},
        {"its size word alone on the writable page", pages.Page(1) - 4, 0},
        {"running from the read-only page", pages.Page(2) - 20, 0},
        {"ending where the writable page ends", pages.Page(1) - claimed, claimed},
        {"starting the next writable page", pages.Page(2), claimed},
    };
    for (const Case& c : cases) {
        const bool writable = c.record < pages.Page(1) || c.record >= pages.Page(2);
        if (writable) std::memcpy(c.record, &claimed, sizeof claimed);
        EXPECT_EQ(SizedRecords::CopyOut(c.record, &own, sizeof own), c.copied) << c.what;
        if (c.copied == 0 && writable) {
            for (const uint8_t* at = c.record + 4; at < pages.Page(1); ++at) {
                ASSERT_EQ(*at, 0) << c.what << ": nothing written";
            }
        }
    }
}

}  // namespace
