// The direct interface driven as a mod drives it: through its table, with handles made as the
// mod host makes them, on the stand-in's Bonus_PointsFor and its points table; and the sample
// mod that declares interop, out of the archive the build packed, unloaded through the
// unload sequence with the game image compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/ModFixture.h"
#include "core/game/HostModule.h"
#include "core/hooks/BytePatch.h"
#include "core/interop/InteropCapability.h"
#include "platform/Platform.h"
#include "standin/MappedGame.h"
#include "standin/stage/FrameTicks.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/bonuses/ScoringRoutines.h"

namespace {

using Standin::kBonusPointsForAddress;
using Standin::kBonusPointsForPrologue;
using Standin::kBonusPointsTableAddress;
using Standin::kFrameTickPrologue;

// Before a test writes to the points table, class 9 is worth 100 and class 10 is worth 50.
// Expected scores follow from these: 300 is 100 through the tripling detour, and 500 is a raised
// 250 doubled by the sample mod.
constexpr uint32_t kBonusClass = 9;
constexpr uint32_t kOtherClass = 10;

// The trampoline of the last hook that succeeded through HookPointsFor. Tripled calls through it,
// so it must be set before the hooked routine is called.
Standin::BonusPointsForRoutine g_original = nullptr;
// This detour calls the trampoline rather than the routine's own address, which would jump
// straight back here and never return. The alignment attribute realigns the stack on entry,
// because a 32-bit caller may keep it aligned to only four bytes.
__attribute__((cdecl, force_align_arg_pointer)) int32_t Tripled(uint32_t blockClass) {
    return 3 * g_original(blockClass);
}
// A detour for the frame tick. No test here calls the tick itself, so only this routine's address
// matters.
__attribute__((thiscall, force_align_arg_pointer)) void NoTick(void*) {}

// Builds the form the loader's own log lines use for an address: eight upper-case digits,
// zero-filled, as in 0x004B2000. That takes ten characters and a terminator, so the buffer of 16
// holds it.
std::string Hex(uintptr_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(address));
    return text;
}

// Fixture for the table's tests: it maps the game image, installs the interop capability and keeps
// a copy of the image as it then stands. Tests make handles with Mod, call through Direct, run the
// patched routine with Points, and end by comparing the live image with that copy.
class DirectTest : public ModFixture {
protected:
    // The order matters: the capability works on the game's module, so the image is mapped and
    // checked first. A failed assertion in the base SetUp only returns from that function, hence
    // the explicit test for a fatal failure before going on.
    void SetUp() override {
        ModFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(image.Map()) << image.Error();
        ASSERT_TRUE(HostModule::Check());
        ASSERT_TRUE(InteropCapability::Install());
        // Taken after the install, so a difference found later comes from what the test did and
        // not from the setup.
        asMapped = ImageBytes();
    }
    // Handles go first, while the capability and the image are both still there, because taking
    // off hooks and undoing writes touches image memory. The image is unmapped last for the same
    // reason.
    void TearDown() override {
        ModFixture::TearDown();  // unloads every handle
        InteropCapability::Uninstall();
        image.Unmap();
    }

    // Returns the table by reference, so a test that uninstalls the capability sees the emptied
    // table through the same call.
    const DirectInterface& Direct() const { return InteropCapability::Table(); }
    // The "interop" entry is the declaration that earns a mod the table. The last test spells it
    // with a capital and gets none.
    ModHandle* Mod(const std::string& id) { return NewHandle(id, "1.0.0", {"interop"}); }

    uint8_t* At(uint32_t gameAddress) const { return image.At<uint8_t>(gameAddress); }
    uint8_t* PointsFor() const { return At(kBonusPointsForAddress); }
    // Entries are four bytes wide, so class 9 lies 36 bytes into the table: with the table at
    // 0x4B2020 that is 0x4B2044.
    uint8_t* PointsEntry(uint32_t blockClass) const {
        return At(kBonusPointsTableAddress) + 4 * blockClass;
    }
    // Calls the code inside the mapped image, so the answer goes through whatever hook is
    // installed and reads the table as it stands at that moment.
    int32_t Points(uint32_t blockClass) const {
        return reinterpret_cast<Standin::BonusPointsForRoutine>(PointsFor())(blockClass);
    }

    // Hooks the routine with Tripled and returns the release id, or 0 when refused. The default is
    // the routine's full seven-byte opening; a test passes its own bytes when the routine has
    // already been changed and opens differently.
    uint32_t HookPointsFor(ModHandle* handle, uint32_t length = sizeof kBonusPointsForPrologue,
                           const uint8_t* prologue = kBonusPointsForPrologue) {
        void* trampoline = nullptr;
        const uint32_t id = Direct().Hook(handle, PointsFor(),
                                          reinterpret_cast<const void*>(&Tripled), prologue,
                                          length, &trampoline);
        // Only a success replaces the trampoline. A refused hook leaves null here, and storing
        // that would break a detour that is still installed.
        if (id != 0) g_original = reinterpret_cast<Standin::BonusPointsForRoutine>(trampoline);
        return id;
    }

    // Copies the whole image, 3145728 bytes, from where it is mapped. Index 0 is the preferred
    // base, which makes an offset in the copy equal to the offset in the image.
    std::vector<uint8_t> ImageBytes() const {
        const uint8_t* start = At(Standin::kPreferredBase);
        return std::vector<uint8_t>(start, start + Standin::kImageSize);
    }
    // "" when the whole image holds what it held after mapping; else the first difference.
    std::string ChangedSinceMapped() const {
        return FirstDifference(ImageBytes(), asMapped, Standin::kPreferredBase);
    }

    // Bytes a test expects to stay written: "changed since mapped" no longer counts them.
    void Written(const uint8_t* at, const void* bytes, size_t count) {
        // The distance from the image's start is the index into the copy: 0xB2044 for the class 9
        // entry.
        std::memcpy(asMapped.data() + (at - At(Standin::kPreferredBase)), bytes, count);
    }
    // The image's own bytes back where a case wrote, for the next case.
    void Restore(uint8_t* at, size_t count) {
        // Goes through BytePatch because the places restored lie in code or in the read-only
        // import slot, where a plain copy would fault.
        ASSERT_TRUE(BytePatch::Write(at, asMapped.data() + (at - At(Standin::kPreferredBase)),
                                     count));
    }

    // The log lines from index first on.
    std::vector<std::string> LinesSince(size_t first) const {
        // The lines are fetched once so both iterators belong to the same vector, and the clamp
        // turns an index past the end into an empty result.
        const std::vector<std::string> lines = Lines();
        return std::vector<std::string>(lines.begin() + std::min(first, lines.size()),
                                        lines.end());
    }

    // The log lines that hold the text.
    std::vector<std::string> LinesAbout(const std::string& text) const {
        return LogLines::Holding(Lines(), text);
    }

    Standin::GameImage image;
    // The baseline for ChangedSinceMapped and the source for Restore. Bytes passed to Written
    // change it, so from then on they count as the expected contents and Restore would bring them
    // back too.
    std::vector<uint8_t> asMapped;
};

TEST_F(DirectTest, TheTableTellsTheGamesModuleAndImageSize) {
    // The size field and the seven routines these tests call take four bytes each, 32 in all, so a
    // change to the table's layout shows up here.
    EXPECT_EQ(Direct().size, 32u);
    ModHandle* mod = Mod("mod_a");
    EXPECT_EQ(Direct().GetGameModule(mod), reinterpret_cast<void*>(image.Base()));
    EXPECT_EQ(Direct().GetGameImageSize(mod), Standin::kImageSize);

    // Eight zero words are readable memory but no handle, so passing them shows that the entries
    // check for more than null. The same block doubles as the buffer for the refused reads and
    // writes.
    uint32_t untagged[8] = {};
    for (ModHandle* invalid : {static_cast<ModHandle*>(nullptr),
                               reinterpret_cast<ModHandle*>(untagged)}) {
        EXPECT_EQ(Direct().GetGameModule(invalid), nullptr);
        EXPECT_EQ(Direct().GetGameImageSize(invalid), 0u);
        void* out = nullptr;
        EXPECT_EQ(Direct().FindPattern(invalid, "8B 44", &out), OXEL_PATTERN_BAD);
        EXPECT_EQ(Direct().Read(invalid, PointsFor(), untagged, 4), 0);
        EXPECT_EQ(Direct().Write(invalid, PointsEntry(kBonusClass), untagged, 4), 0);
        EXPECT_EQ(HookPointsFor(invalid), 0u);
    }
    // Covers the refused writes and hooks above: none of them may have touched the image on the
    // way to its refusal.
    EXPECT_EQ(ChangedSinceMapped(), "");
}

// A search has four answers. Only a single match fills in the address; several matches count as
// ambiguous instead of giving the first one.
TEST_F(DirectTest, FindPatternAnswersOneMatchNoneOrMoreThanOne) {
    ModHandle* mod = Mod("mod_a");
    struct Case {
        const char* pattern;
        int result;
        const char* warning;  // the reason logged for a malformed pattern, or null
    };
    const Case cases[] = {
        {"8B 44 24 04 83 F8 11 77 08 8B 04 85", OXEL_PATTERN_FOUND, nullptr},
        {"8B442404 83 F8 ?? 77 ? 8B", OXEL_PATTERN_FOUND, nullptr},
        {"DE AD BE EF 0B AD F0 0D", OXEL_PATTERN_NO_MATCH, nullptr},
        {"C3", OXEL_PATTERN_AMBIGUOUS, nullptr},
        {"?? 44 24 04", OXEL_PATTERN_BAD,
         "the pattern starts with a wildcard, which makes matches ambiguous"},
        {"8B 4", OXEL_PATTERN_BAD,
         "the pattern contains something that is neither a byte nor a wildcard"},
        {"", OXEL_PATTERN_BAD, "the pattern is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const size_t linesBefore = Lines().size();
        void* out = nullptr;
        EXPECT_EQ(Direct().FindPattern(mod, c.pattern, &out), c.result);
        // The address stays null for an ambiguous pattern too, so a caller that ignores the result
        // cannot pick up an arbitrary match.
        EXPECT_EQ(out, c.result == OXEL_PATTERN_FOUND ? PointsFor() : nullptr);
        const std::vector<std::string> added = LinesSince(linesBefore);
        if (c.warning != nullptr) {
            EXPECT_EQ(added, std::vector<std::string>{
                                 std::string("[WARN ] A mod asked for a malformed pattern: ") +
                                 c.warning});
        } else {
            // No match and several matches are ordinary answers and log nothing; only a malformed
            // pattern leaves a warning.
            EXPECT_TRUE(added.empty());
        }
    }
    void* out = nullptr;
    // A null pattern, a null place for the answer and a place that is not writable all give the
    // same answer as a malformed pattern.
    EXPECT_EQ(Direct().FindPattern(mod, nullptr, &out), OXEL_PATTERN_BAD);
    EXPECT_EQ(Direct().FindPattern(mod, "8B 44", nullptr), OXEL_PATTERN_BAD);
    EXPECT_EQ(Direct().FindPattern(mod, "8B 44", reinterpret_cast<void**>(PointsFor())),
              OXEL_PATTERN_BAD)
        << "the answer is never written into read-only code";

    // A pattern text that runs into memory that is not there ends in a refusal, not a fault.
    StrayAddresses stray;
    ASSERT_TRUE(stray.Ok());
    // The two characters get no terminator after them, so reading on for the end of the text
    // crosses from the committed page into the released one.
    char* tail = static_cast<char*>(stray.StraddlingEnd());
    tail[0] = '8';
    tail[1] = 'B';
    EXPECT_EQ(Direct().FindPattern(mod, tail, &out), OXEL_PATTERN_BAD);
    EXPECT_EQ(Direct().FindPattern(mod, static_cast<const char*>(stray.Unmapped()), &out),
              OXEL_PATTERN_BAD);
}

// A read answers 1 only if the whole source can be read and the whole destination can be written.
// The count has to be above zero as well.
TEST_F(DirectTest, ReadCopiesOnlyFromAndIntoMemoryThatIsThere) {
    ModHandle* mod = Mod("mod_a");
    uint8_t bytes[8] = {};
    ASSERT_EQ(Direct().Read(mod, PointsFor(), bytes, sizeof kBonusPointsForPrologue), 1);
    EXPECT_EQ(std::memcmp(bytes, kBonusPointsForPrologue, sizeof kBonusPointsForPrologue), 0);

    StrayAddresses stray;
    ASSERT_TRUE(stray.Ok());
    // A known value in the source page, so that the read which succeeds at the end can be told
    // from the 0xEE filler.
    std::memset(stray.Committed(), 0x5A, 8);
    struct Case {
        const char* what;
        const void* from;
        void* into;
        uint32_t count;
    };
    uint8_t into[8];
    const Case cases[] = {
        {"from a committed page into a released one", stray.StraddlingEnd(), into, 4},
        {"from a released page", stray.Unmapped(), into, 4},
        {"from null", nullptr, into, 4},
        {"into null", PointsFor(), nullptr, 4},
        {"a count of 0", PointsFor(), into, 0},
        {"into read-only code", stray.Committed(), PointsFor(), 4},
        {"into a buffer that runs off its page", PointsFor(), stray.StraddlingEnd(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled for each case. The first case starts in committed memory, so a copy that ran
        // until it met the missing page would overwrite the first byte; the filler surviving shows
        // the range is checked before copying starts.
        std::memset(into, 0xEE, sizeof into);
        EXPECT_EQ(Direct().Read(mod, c.from, c.into, c.count), 0);
        EXPECT_EQ(into[0], 0xEE) << "nothing copied";
    }
    // On Windows, touching a guard page raises an exception and uses up the guard, so such a page
    // is refused although it is committed. The same read succeeds once the mark is gone, which
    // shows that the mark alone caused the refusal.
    PosixControl::MarkGuardPage(stray.Committed(), true);
    EXPECT_EQ(Direct().Read(mod, stray.Committed(), into, 4), 0) << "a guard page";
    PosixControl::MarkGuardPage(stray.Committed(), false);
    EXPECT_EQ(Direct().Read(mod, stray.Committed(), into, 4), 1);
    EXPECT_EQ(into[0], 0x5A);
    EXPECT_EQ(ChangedSinceMapped(), "");
}

TEST_F(DirectTest, WriteChangesGameCodeThatTheGameThenRuns) {
    ModHandle* mod = Mod("mod_a");
    // Confirms the starting value, so the 250 below can only come from the write.
    ASSERT_EQ(Points(kBonusClass), 100);
    const int32_t raised = 250;
    // The table shares a page with code that is not writable, so the write has to lift the
    // protection, copy, and put the protection back.
    ASSERT_EQ(Direct().Write(mod, PointsEntry(kBonusClass), &raised, sizeof raised), 1);
    EXPECT_EQ(Points(kBonusClass), 250);
    EXPECT_EQ(PosixControl::PageProtection(PointsEntry(kBonusClass)), PROT_READ | PROT_EXEC)
        << "the code page's protection is put back";
    // Only bytes that lead into a mod's own library are saved for its unload. The number 250 leads
    // nowhere, so nothing is recorded.
    EXPECT_EQ(InteropCapability::SavedBytes(mod), 0u) << "a value is not kept for an undo";

    StrayAddresses stray;
    ASSERT_TRUE(stray.Ok());
    struct Case {
        const char* what;
        void* to;
        const void* from;
        uint32_t count;
    };
    // Refusals on either side of the copy. The cases with a good target aim at class 10, so a
    // partial copy would show in its score afterwards.
    const Case cases[] = {
        {"to a released page", stray.Unmapped(), &raised, 4},
        {"to a range that runs off its page", stray.StraddlingEnd(), &raised, 4},
        {"from null", PointsEntry(kOtherClass), nullptr, 4},
        {"from a buffer that runs off its page", PointsEntry(kOtherClass),
         stray.StraddlingEnd(), 4},
        {"a count of 0", PointsEntry(kOtherClass), &raised, 0},
        {"to null", nullptr, &raised, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Direct().Write(mod, c.to, c.from, c.count), 0);
    }
    EXPECT_EQ(Points(kOtherClass), 50);

    // Makes the change of page protection fail. The write must then answer 0 and leave the entry
    // at 50, and the switch goes back before anything else needs to patch memory.
    PosixControl::RefuseProtectionChange(true);
    EXPECT_EQ(Direct().Write(mod, PointsEntry(kOtherClass), &raised, sizeof raised), 0);
    PosixControl::RefuseProtectionChange(false);
    EXPECT_EQ(Points(kOtherClass), 50);
}

TEST_F(DirectTest, AHookDetoursTheRoutineUntilItIsReleased) {
    ModHandle* mod = Mod("mod_a");
    const uint32_t id = HookPointsFor(mod);
    // Release ids start at 1, which leaves 0 free to mean a refusal.
    ASSERT_EQ(id, 1u);
    // Three times the table's 100, which shows that the call reached Tripled and came back through
    // the trampoline.
    EXPECT_EQ(Points(kBonusClass), 300);
    EXPECT_EQ(g_original(kBonusClass), 100) << "the trampoline runs the routine as it was";
    EXPECT_EQ(InteropCapability::HookCount(), 1u);
    EXPECT_EQ(Lines().back(), "[INFO ] [mod_a] hooked " + Hex(image.Base() + 0xB2000));

    Direct().Release(mod, id);
    EXPECT_EQ(InteropCapability::HookCount(), 0u);
    EXPECT_EQ(Points(kBonusClass), 100);
    EXPECT_EQ(ChangedSinceMapped(), "");
    Direct().Release(mod, id);  // nothing the second time
    EXPECT_EQ(ChangedSinceMapped(), "");

    // The second hook has its own trampoline, which HookPointsFor stores, so the tripled score
    // afterwards is worked out through the new one.
    EXPECT_EQ(HookPointsFor(mod), 2u) << "release ids are not reused";
    EXPECT_EQ(Points(kBonusClass), 300);
}

TEST_F(DirectTest, AHookThatCannotComeOffKeepsItsTrampoline) {
    ModHandle* mod = Mod("mod_a");
    const uint32_t id = HookPointsFor(mod);
    ASSERT_NE(id, 0u);
    // Taking a hook off means writing the old bytes back into a code page. With the protection
    // change refused, the jump stays in the routine.
    PosixControl::RefuseProtectionChange(true);
    Direct().Release(mod, id);
    PosixControl::RefuseProtectionChange(false);
    // The hook leaves the count even though its jump is still in place. The trampoline therefore
    // has to stay allocated: the routine still jumps to Tripled, which calls through it, and a
    // freed one would crash the next call.
    EXPECT_EQ(InteropCapability::HookCount(), 0u);
    EXPECT_EQ(Points(kBonusClass), 300) << "the routine still runs the detour and its trampoline";
}

// Each refusal must answer 0, leave the trampoline null, leave the image as the first hook made
// it, and log exactly one warning or none.
TEST_F(DirectTest, HookRefusalsLeaveTheGameAsItWasAndSayWhy) {
    ModHandle* first = Mod("mod_a");
    ModHandle* other = Mod("mod_b");
    ASSERT_NE(HookPointsFor(first), 0u);
    // The baseline is the image with the first hook in place, since the cases run while that hook
    // is installed.
    const std::vector<uint8_t> hooked = ImageBytes();
    const std::string at = Hex(image.Base() + 0xB2000);
    StrayAddresses stray;
    ASSERT_TRUE(stray.Ok());
    // Nearly the opening of Bonus_PointsFor, with 0x08 where 0x04 belongs, but offered for the
    // frame tick, whose first bytes are different.
    const uint8_t wrongPrologue[] = {0x8B, 0x44, 0x24, 0x08, 0x83, 0xF8, 0x11};
    // One byte more than the longest prologue a hook accepts, which is 16.
    const uint8_t longPrologue[17] = {};
    struct Case {
        const char* what;
        ModHandle* mod;
        void* address;
        const void* detour;
        const uint8_t* prologue;
        uint32_t length;
        std::string warning;  // "" when nothing is logged
    };
    const void* detour = reinterpret_cast<const void*>(&Tripled);
    // A hook covers its whole seven-byte prologue, so an address four bytes in counts as hooked.
    // The null arguments and the detour that is not mapped are refused without a log line.
    const Case cases[] = {
        {"the same address by the same mod", first, PointsFor(), detour,
         kBonusPointsForPrologue, 7,
         "[WARN ] [mod_a] asked to hook " + at + ", which is already hooked by another mod"},
        {"the same address by another mod", other, PointsFor(), detour,
         kBonusPointsForPrologue, 7,
         "[WARN ] [mod_b] asked to hook " + at + ", which is already hooked by another mod"},
        {"inside the patched prologue", other, PointsFor() + 4, detour,
         kBonusPointsForPrologue, 5,
         "[WARN ] [mod_b] asked to hook " + Hex(image.Base() + 0xB2004) +
             ", which is already hooked by another mod"},
        {"a released page", other, stray.Unmapped(), detour, kBonusPointsForPrologue, 7,
         "[WARN ] [mod_b] asked to hook " + Hex(reinterpret_cast<uintptr_t>(stray.Unmapped())) +
             ", which is not mapped code"},
        {"a prologue that differs", other, At(Standin::kGameFrameTickAddress), detour,
         wrongPrologue, 7,
         "[WARN ] [mod_b] could not hook " + Hex(image.Base() + 0x25000) +
             ": the bytes at the target do not match the reversed prologue"},
        {"a prologue of 17 bytes", other, At(Standin::kGameFrameTickAddress), detour,
         longPrologue, 17,
         "[WARN ] [mod_b] could not hook " + Hex(image.Base() + 0x25000) +
             ": prologue length 17 is outside the supported range 5..16"},
        {"a null detour", other, At(Standin::kGameFrameTickAddress), nullptr,
         kFrameTickPrologue, 5, ""},
        {"a detour that is not there", other, At(Standin::kGameFrameTickAddress),
         stray.Unmapped(), kFrameTickPrologue, 5, ""},
        {"a null prologue", other, At(Standin::kGameFrameTickAddress), detour, nullptr, 5, ""},
        {"a null address", other, nullptr, detour, kFrameTickPrologue, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t linesBefore = Lines().size();
        void* trampoline = nullptr;
        EXPECT_EQ(Direct().Hook(c.mod, c.address, c.detour, c.prologue, c.length, &trampoline),
                  0u);
        EXPECT_EQ(trampoline, nullptr);
        EXPECT_EQ(LinesSince(linesBefore), c.warning.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.warning});
        EXPECT_TRUE(ImageBytes() == hooked);
    }
    void* trampoline = nullptr;
    // With nowhere to put the trampoline, the detour could not call the routine it replaces, so
    // the hook is refused. The next call differs only in giving a place, and succeeds.
    EXPECT_EQ(Direct().Hook(other, At(Standin::kGameFrameTickAddress),
                            reinterpret_cast<const void*>(&NoTick), kFrameTickPrologue, 5,
                            nullptr),
              0u)
        << "no place for the trampoline";
    // Answers 1 although mod_a already holds a hook: release ids are counted for each handle
    // separately, and the refused attempts used none up.
    EXPECT_EQ(Direct().Hook(other, At(Standin::kGameFrameTickAddress),
                            reinterpret_cast<const void*>(&NoTick), kFrameTickPrologue, 5,
                            &trampoline),
              1u)
        << "another routine is free";
    EXPECT_EQ(InteropCapability::HookCount(), 2u);
    // One release entry for each installed hook; the refused attempts added nothing to either
    // handle.
    EXPECT_TRUE(other->releases.size() == 1 && first->releases.size() == 1);
}

TEST_F(DirectTest, AWriteOverAHookedPrologueIsRefused) {
    ModHandle* mod = Mod("mod_a");
    ASSERT_NE(HookPointsFor(mod), 0u);
    const uint8_t bytes[2] = {0x90, 0x90};
    // Bytes 5 and 6 lie beyond a five-byte jump but still inside the seven-byte prologue. Taking
    // the hook off puts the prologue back, so a write there would be lost, and it is refused.
    // Offset 7 is the first byte past it.
    EXPECT_EQ(Direct().Write(mod, PointsFor() + 5, bytes, 2), 0);
    EXPECT_EQ(Direct().Write(mod, PointsFor() + 7, bytes, 2), 1) << "the bytes after it are free";
}

TEST_F(DirectTest, UnloadingAModTakesOffItsHooksAndLeavesWhatItWrote) {
    ModHandle* first = Mod("mod_a");
    ModHandle* second = Mod("mod_b");
    const int32_t fromFirst = 250;
    // Eight bytes starting at class 10 cover two entries, classes 10 and 11.
    const int32_t fromSecond[2] = {400, 500};
    ASSERT_NE(HookPointsFor(first), 0u);
    ASSERT_EQ(Direct().Write(first, PointsEntry(kBonusClass), &fromFirst, 4), 1);
    ASSERT_EQ(Direct().Write(second, PointsEntry(kOtherClass), fromSecond, 8), 1);
    void* trampoline = nullptr;
    ASSERT_NE(Direct().Hook(second, At(Standin::kGameFrameTickAddress),
                            reinterpret_cast<const void*>(&NoTick), kFrameTickPrologue, 5,
                            &trampoline),
              0u);

    // Removes only what belongs to this handle. Its hook goes, but the 250 it wrote stays, because
    // plain values are not undone.
    ModHandle::Unload(first);
    EXPECT_EQ(InteropCapability::HookCount(), 1u);
    EXPECT_TRUE(first->releases.empty());
    EXPECT_EQ(Points(kBonusClass), 250) << "undetoured, and the table as the mod left it";
    // 0xE9 is the opcode of a near jump, so the tick still begins with the second mod's detour.
    EXPECT_EQ(At(Standin::kGameFrameTickAddress)[0], 0xE9) << "the second mod's hook stays";

    ModHandle::Unload(second);
    EXPECT_EQ(InteropCapability::HookCount(), 0u);
    EXPECT_EQ(InteropCapability::SavedBytes(), 0u);
    // Adds the three values left in the table to the baseline. The comparison then fails if
    // anything besides them differs, such as a byte left over from a hook.
    Written(PointsEntry(kBonusClass), &fromFirst, 4);
    Written(PointsEntry(kOtherClass), fromSecond, 8);
    EXPECT_EQ(ChangedSinceMapped(), "") << "only the values written differ from the game's";
}

// The mod's library stands in for any code of its own: what a write leaves leading there must
// not outlive the library, unless the game or another mod has written over it since.
TEST_F(DirectTest, AWriteLeadingIntoTheModsLibraryIsUndoneWhileItHoldsWhatTheModWrote) {
    uint8_t* const slot = At(Standin::kKeyboardPollSlotAddress);  // a routine the game imports
    // Where the frame tick lies in the image: an address in the game's own code, used as the value
    // the game puts into the slot.
    const uint32_t gameRoutine = image.Base() + 0x25000;
    struct Case {
        const char* what;
        uint8_t* at;
        bool jump;  // a jump to the mod's OxelInit, else its address
        // What happens after the write: by the game, or by another mod.
        std::function<void(ModHandle* other, const std::vector<uint8_t>& written)> since;
        bool undone;
    };
    // The first two cases leave the mod's bytes in place until its unload, which must undo them.
    // In the other two someone writes later, and those later bytes must stay.
    const Case cases[] = {
        {"a jump over a routine's first bytes", PointsFor(), true, nullptr, true},
        {"a routine pointer in the game's import slot", slot, false, nullptr, true},
        {"a pointer the game changed since",
         slot, false,
         [&](ModHandle*, const std::vector<uint8_t>&) {
             // The slot lies in the image's read-only part, as import tables do.
             ASSERT_TRUE(BytePatch::Write(slot, &gameRoutine, sizeof gameRoutine));
         },
         false},
        {"a jump another mod wrote again since",
         PointsFor(), true,
         [&](ModHandle* other, const std::vector<uint8_t>& written) {
             // Writes exactly the bytes that are already there, so comparing contents cannot show
             // that they now belong to another mod. The later write itself has to end the first
             // mod's claim to them.
             ASSERT_EQ(Direct().Write(other, PointsFor(), written.data(),
                                      static_cast<uint32_t>(written.size())),
                       1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModHandle* mod = Mod("sample_interop");
        ModHandle* other = Mod("mod_b");
        ASSERT_TRUE(LoadSample(mod, "sample_interop"));
        // An address inside the loaded library, which makes the bytes built from it lead there.
        const auto library = reinterpret_cast<uintptr_t>(
            Platform::FindExport(mod->module, "OxelInit"));
        // Five bytes for a near jump, the opcode and a four-byte operand, or four for a plain
        // address.
        std::vector<uint8_t> bytes(c.jump ? 5 : 4);
        if (c.jump) {
            bytes[0] = 0xE9;
            // The operand of a near jump counts from the end of the instruction, five bytes after
            // its start, so that distance is taken off the target.
            const uint32_t operand =
                static_cast<uint32_t>(library - (reinterpret_cast<uintptr_t>(c.at) + 5));
            std::memcpy(&bytes[1], &operand, 4);
        } else {
            std::memcpy(bytes.data(), &library, 4);
        }
        ASSERT_EQ(Direct().Write(mod, c.at, bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
        // Unlike a plain number, these bytes lead into the mod's library, so all of them are saved
        // for its unload.
        EXPECT_EQ(InteropCapability::SavedBytes(mod), bytes.size());
        if (c.since) c.since(other, bytes);
        // Taken after the later write, so it holds what the game or the other mod left, which is
        // what the unload has to preserve.
        const std::vector<uint8_t> before(c.at, c.at + bytes.size());

        ModHandle::Unload(mod);
        // Nothing stays saved in either outcome: the bytes are put back, or the claim to them is
        // given up.
        EXPECT_EQ(InteropCapability::SavedBytes(), 0u);
        if (c.undone) {
            EXPECT_EQ(ChangedSinceMapped(), "") << "nothing leads into the freed library";
        } else {
            EXPECT_EQ(std::vector<uint8_t>(c.at, c.at + bytes.size()), before)
                << "left as the game or the other mod wrote it";
        }
        // Where the later write was kept, the slot or routine still differs from the baseline, so
        // the next case needs the original bytes back. Where the undo worked, this changes
        // nothing.
        Restore(c.at, bytes.size());
        ModHandle::Unload(other);
        ASSERT_EQ(ChangedSinceMapped(), "");
    }
}

TEST_F(DirectTest, AJumpIntoAModsLibraryUnderAnotherModsHookGoesWhenTheHookGoes) {
    // The writer uses the sample's library only as a place to jump to: its OxelInit is never run
    // here.
    ModHandle* writer = Mod("sample_interop");
    ModHandle* hooker = Mod("mod_b");
    ASSERT_TRUE(LoadSample(writer, "sample_interop"));
    const auto library =
        reinterpret_cast<uintptr_t>(Platform::FindExport(writer->module, "OxelInit"));
    uint8_t jump[5] = {0xE9};
    const auto operand = static_cast<uint32_t>(library - (reinterpret_cast<uintptr_t>(PointsFor()) + 5));
    std::memcpy(jump + 1, &operand, 4);
    ASSERT_EQ(Direct().Write(writer, PointsFor(), jump, sizeof jump), 1);
    // The other mod hooks the routine as it now opens, the writer's jump included.
    uint8_t opens[sizeof kBonusPointsForPrologue];
    std::memcpy(opens, PointsFor(), sizeof opens);
    // The hook covers seven bytes, the writer's five-byte jump and the last two of the original
    // opening, and the prologue passed must match them as they are now.
    ASSERT_NE(HookPointsFor(hooker, sizeof opens, opens), 0u);

    // The writer's jump lies under the other mod's patch, so it cannot be undone yet without
    // damaging the hook. Its five saved bytes outlive their owner instead.
    ModHandle::Unload(writer);
    EXPECT_EQ(InteropCapability::SavedBytes(), 5u) << "waiting under the hook";
    // Taking the hook off brings back the bytes it covered, the jump into a library that is
    // already gone. The saved bytes must follow at once, so that the routine ends up with the
    // game's own opening.
    ModHandle::Unload(hooker);
    EXPECT_EQ(ChangedSinceMapped(), "") << "the writer's jump went with the hook";
    EXPECT_EQ(InteropCapability::SavedBytes(), 0u);
}

TEST_F(DirectTest, TheTeardownTakesOffEveryHookAndWithdrawsTheTable) {
    ModHandle* first = Mod("mod_a");
    const int32_t raised = 250;
    ASSERT_NE(HookPointsFor(first), 0u);
    ASSERT_EQ(Direct().Write(first, PointsEntry(kBonusClass), &raised, 4), 1);

    // Called while the mod is still loaded, so the hook must come off here and not at the mod's
    // unload.
    InteropCapability::Uninstall();
    // The table is emptied in place, so a mod that kept a pointer to it finds a size of 0 and null
    // routines.
    EXPECT_EQ(Direct().size, 0u);
    EXPECT_EQ(Direct().Hook, nullptr);
    EXPECT_EQ(InteropCapability::HookCount(), 0u);
    // The teardown takes off hooks but leaves a plain value where the mod wrote it, just as an
    // unload does.
    Written(PointsEntry(kBonusClass), &raised, 4);
    EXPECT_EQ(ChangedSinceMapped(), "");
    ModHandle* later = Mod("mod_b");
    ModApi::Build(later);
    // A mod that declares interop gets null while the capability is not installed.
    EXPECT_EQ(later->host.interop, nullptr);

    ModHandle::Unload(first);  // its release entry finds no hook
    EXPECT_EQ(ChangedSinceMapped(), "");
    ASSERT_TRUE(InteropCapability::Install());
    // The host table is filled in at build time, so a handle built while the capability was gone
    // has to be built again to get the pointer.
    ModApi::Build(later);
    EXPECT_EQ(later->host.interop, &Direct());
}

TEST_F(DirectTest, TheSampleModDetoursReadsAndWritesAndLeavesNoTrace) {
    ModHandle* mod = Mod("sample_interop");
    ASSERT_TRUE(LoadSample(mod, "sample_interop"));
    ASSERT_EQ(Init(mod), 0);
    EXPECT_EQ(Points(kBonusClass), 500) << "raised to 250 in the table, doubled by the detour";
    // Class 10 keeps its 50 in the table, so the detour's doubling gives 100.
    EXPECT_EQ(Points(kOtherClass), 100);
    // Makes sure the mod did change the image; otherwise the comparison after the unload would
    // prove nothing.
    EXPECT_NE(ChangedSinceMapped(), "");

    // The unload alone would leave a plain value behind. The table is clear of it because the mod
    // writes 100 back itself, as its last log line says.
    ModHandle::Unload(mod);
    EXPECT_EQ(ChangedSinceMapped(), "") << "the game image is byte for byte as before";
    EXPECT_EQ(Points(kBonusClass), 100);
    const std::string at = Hex(image.Base() + 0xB2000);
    // The whole exchange in order. The two doubled scores are the two calls to Points above, and
    // release id 1 belongs to the mod's only successful hook, since its second attempt answered 0.
    EXPECT_EQ(LinesAbout("[sample_interop]"),
              (std::vector<std::string>{
                  "[INFO ] [sample_interop] the game's module is at 0x400000, 3145728 bytes",
                  "[INFO ] [sample_interop] Bonus_PointsFor is at 0x4b2000; its table at "
                  "0x004B2020 says a bonus is worth 100",
                  "[INFO ] [sample_interop] the table now says a bonus is worth 250",
                  "[INFO ] [sample_interop] hooked " + at,
                  "[INFO ] [sample_interop] Bonus_PointsFor detoured (release id 1)",
                  "[WARN ] [sample_interop] asked to hook " + at +
                      ", which is already hooked by another mod",
                  "[INFO ] [sample_interop] a second hook answered 0 and a read through null 0",
                  "[INFO ] [sample_interop] Bonus_PointsFor(9) answered 250, the detour makes "
                  "it 500",
                  "[INFO ] [sample_interop] doubled 2 scores; the table says a bonus is worth "
                  "100 again",
              }));
}

TEST_F(DirectTest, TheSampleModWithoutInteropDeclaredGetsNoTable) {
    // The capital letter makes this a different name: declarations are matched by exact spelling,
    // so the mod counts as not having asked for the interface.
    ModHandle* mod = NewHandle("sample_interop", "1.0.0", {"Interop"});
    ASSERT_TRUE(LoadSample(mod, "sample_interop"));
    // The sample's own start-up finds no table and gives up with -1, before it has touched the
    // image.
    EXPECT_EQ(Init(mod), -1);
    EXPECT_EQ(LinesAbout("[sample_interop]"),
              std::vector<std::string>{
                  "[ERROR] [sample_interop] the loader gave this mod no direct interface"});
    EXPECT_EQ(ChangedSinceMapped(), "");
}

}  // namespace
