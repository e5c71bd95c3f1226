// The patch and the trampoline for every prologue length the engine takes, on a routine of
// our own whose instructions end at every byte from the fourth on: MOV EAX,[ESP+4], twelve
// INC EAX, RET, so it answers its argument plus 12 only when every stolen byte ran once.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/hooks/Hook.h"
#include "platform/posix/PosixControl.h"

namespace {

using SledRoutine = uint32_t(__attribute__((cdecl))*)(uint32_t value);

// Sets the longest prologue under test: the 4-byte MOV plus 12 one-byte INCs is 16 bytes, which
// leaves the RET at offset 16 outside the patch.
constexpr uint32_t kIncrements = 12;
constexpr int kCode = PROT_READ | PROT_EXEC;

// Holds no relative operand, so the bytes mean the same wherever they are copied and a trampoline
// can run them verbatim. 17 bytes in all.
std::vector<uint8_t> SledCode() {
    std::vector<uint8_t> code = {0x8B, 0x44, 0x24, 0x04};  // MOV EAX,[ESP+4]
    code.insert(code.end(), kIncrements, 0x40);            // INC EAX
    code.push_back(0xC3);                                  // RET
    return code;
}

uint32_t g_detourCalls = 0;
// Has to be set from the hook's trampoline before the hooked routine is called, because SledDetour
// calls it without a null check.
SledRoutine g_original = nullptr;

// The added 1000 shows in the answer which way a call went: for 1, the hooked routine gives 1013,
// the trampoline or the bare routine 13.
__attribute__((cdecl)) uint32_t SledDetour(uint32_t value) {
    ++g_detourCalls;
    return g_original(value) + 1000;
}

// The displacement counts from the end of the five-byte jump and is signed: a jump at 0x1000 with
// operand -0x105 leads to 0xF00. It sits at an odd offset inside the instruction, hence the
// memcpy.
uintptr_t JumpTarget(const uint8_t* jump) {
    int32_t operand;
    std::memcpy(&operand, jump + 1, sizeof(operand));
    return reinterpret_cast<uintptr_t>(jump) + 5 + operand;
}

// Two pages of code holding the routine at an offset of the test's choosing.
class Sled : public ::testing::Test {
protected:
    void SetUp() override {
        PosixControl::Reset();
        g_detourCalls = 0;
        g_original = nullptr;
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        pages = static_cast<uint8_t*>(mapped);
    }
    void TearDown() override {
        munmap(pages, 2 * page);
        PosixControl::Reset();
    }

    // Leaves neither page writable by default, so Install has to lift the protection itself and
    // put it back. The offset must leave room for the 17 bytes within the two pages.
    uint8_t* Place(size_t offset, int secondPage = kCode) {
        // An earlier call left the pages without write access, so it comes back before they are
        // refilled.
        EXPECT_EQ(mprotect(pages, 2 * page, PROT_READ | PROT_WRITE), 0);
        // 0xCC is INT3: a jump that lands outside the routine traps instead of running on
        // unnoticed.
        std::memset(pages, 0xCC, 2 * page);
        std::memcpy(pages + offset, SledCode().data(), SledCode().size());
        EXPECT_EQ(mprotect(pages, page, kCode), 0);
        EXPECT_EQ(mprotect(pages + page, page, secondPage), 0);
        return pages + offset;
    }

    // Takes both pages whole, so a comparison also catches a stray write far from the routine.
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(pages, pages + 2 * page); }

    static const void* Detour() { return reinterpret_cast<const void*>(&SledDetour); }

    size_t page = 0;
    uint8_t* pages = nullptr;
};

TEST_F(Sled, EveryLengthFromFiveToSixteenIsPatchedFilledAndRunsThroughTheTrampoline) {
    const std::vector<uint8_t> code = SledCode();
    for (uint32_t length = 5; length <= 16; ++length) {
        SCOPED_TRACE("prologue of " + std::to_string(length) + " bytes");
        uint8_t* routine = Place(64);
        const std::vector<uint8_t> before = Bytes();
        // Counted afresh for each length, as the checks below expect exactly one detour call per
        // pass.
        g_detourCalls = 0;
        Hook hook;
        std::string reason;
        ASSERT_TRUE(hook.Install(routine, Detour(), code.data(), length, reason)) << reason;
        g_original = reinterpret_cast<SledRoutine>(hook.Trampoline());

        EXPECT_EQ(routine[0], 0xE9);
        EXPECT_EQ(JumpTarget(routine), reinterpret_cast<uintptr_t>(Detour()));
        // Five bytes leave no fill, six one NOP, sixteen eleven.
        for (uint32_t i = 5; i < length; ++i) EXPECT_EQ(routine[i], 0x90) << "at +" << i;
        // At length 16 this compares one byte, the RET; at length 5 it compares twelve.
        EXPECT_EQ(std::memcmp(routine + length, code.data() + length, code.size() - length), 0)
            << "the bytes after the prologue are untouched";
        EXPECT_EQ(PosixControl::PageProtection(routine), kCode);

        const auto* trampoline = static_cast<const uint8_t*>(hook.Trampoline());
        EXPECT_EQ(std::memcmp(trampoline, code.data(), length), 0);
        EXPECT_EQ(trampoline[length], 0xE9);
        // The way back skips the patch: for length 5 it enters at routine + 5, where the first
        // untouched instruction starts.
        EXPECT_EQ(JumpTarget(trampoline + length), reinterpret_cast<uintptr_t>(routine + length));

        EXPECT_EQ(reinterpret_cast<SledRoutine>(routine)(1), 1000 + 1 + kIncrements);
        EXPECT_EQ(g_detourCalls, 1u);
        EXPECT_EQ(g_original(1), 1 + kIncrements);
        // Still one: calling the trampoline goes past the patched entry and so never meets the
        // detour.
        EXPECT_EQ(g_detourCalls, 1u);

        hook.Remove();
        EXPECT_TRUE(Bytes() == before);
        EXPECT_EQ(PosixControl::PageProtection(routine), kCode);
        EXPECT_EQ(reinterpret_cast<SledRoutine>(routine)(1), 1 + kIncrements);
    }
}

TEST_F(Sled, APrologueAcrossTwoPagesGetsBothPagesProtectionBack) {
    // Three bytes lie on the first page and the rest on the second, so the five-byte jump itself
    // is split 3 and 2, and the 16-byte prologue 3 and 13.
    uint8_t* routine = Place(page - 3);
    const std::vector<uint8_t> before = Bytes();
    Hook hook;
    std::string reason;
    ASSERT_TRUE(hook.Install(routine, Detour(), SledCode().data(), 16, reason)) << reason;
    g_original = reinterpret_cast<SledRoutine>(hook.Trampoline());
    EXPECT_EQ(PosixControl::PageProtection(pages), kCode);
    EXPECT_EQ(PosixControl::PageProtection(pages + page), kCode);
    EXPECT_EQ(reinterpret_cast<SledRoutine>(routine)(2), 1000 + 2 + kIncrements);

    hook.Remove();
    EXPECT_TRUE(Bytes() == before);
    EXPECT_EQ(PosixControl::PageProtection(pages), kCode);
    EXPECT_EQ(PosixControl::PageProtection(pages + page), kCode);
}

// One protection value cannot restore two different pages, so such a range is not written.
TEST_F(Sled, APrologueAcrossPagesOfDifferentProtectionIsRefused) {
    constexpr int kWritableCode = PROT_READ | PROT_WRITE | PROT_EXEC;
    uint8_t* routine = Place(page - 3, kWritableCode);
    const std::vector<uint8_t> before = Bytes();
    // Taken before the attempt, to show that a refused install keeps no executable block for its
    // trampoline.
    const size_t blocks = PosixControl::ExecutableBlocks();
    Hook hook;
    std::string reason;
    EXPECT_FALSE(hook.Install(routine, Detour(), SledCode().data(), 16, reason));
    EXPECT_EQ(reason, "cannot make the target writable");
    EXPECT_TRUE(Bytes() == before);
    // Each page must still have its own protection, so a refusal may not leave either one changed.
    EXPECT_EQ(PosixControl::PageProtection(pages), kCode);
    EXPECT_EQ(PosixControl::PageProtection(pages + page), kWritableCode);
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocks);
}

}  // namespace
