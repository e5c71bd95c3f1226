// Hooks on the game's running routines, called the way the game calls them: through the
// routine's address with its own calling form. The detour runs, the game's routine still
// does its work through the trampoline (the stolen prologue runs at its new address and
// jumps back), and removal leaves every byte of the code section as it was mapped.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HookedGame.h"
#include "core/hooks/Hook.h"
#include "standin/RoutineProbe.h"

namespace {

using namespace Standin;

// What the detours saw, and the trampoline they call the game through.
struct Seen {
    uint32_t calls = 0;
    const void* object = nullptr;
    // Set by AssignDetour alone and compared as a pointer: the very address the caller passed must
    // arrive, not just equal text.
    const char* text = nullptr;
};
// Global because the detours are entered by a jump from the routine, which leaves a test no way to
// pass them state of its own.
Seen g_seen;
// Must be filled from hook.Trampoline() before a hooked routine is called, since the detours call
// through it without a null check. Tests that only install and remove leave it null.
void* g_original = nullptr;

// With thiscall the object is taken from ECX, where the game's caller put it, so the jump at the
// routine needs no adapter. The alignment attribute realigns the stack on entry, because a caller
// using the game's own calling form need not keep the alignment this compiler counts on.
__attribute__((thiscall, force_align_arg_pointer)) void FrameTickDetour(void* gameObject) {
    ++g_seen.calls;
    g_seen.object = gameObject;
    // Calling the routine's own address here would meet the jump again and recurse without end;
    // the trampoline enters the routine behind the jump.
    reinterpret_cast<FrameTickRoutine>(g_original)(gameObject);
}

// The buffer comes in ECX and the text on the stack, and under thiscall the callee removes the
// text. The parameters must therefore match the routine's exactly, or the caller's stack is left
// out of balance.
__attribute__((thiscall, force_align_arg_pointer)) void AssignDetour(char* buffer,
                                                                     const char* text) {
    ++g_seen.calls;
    g_seen.object = buffer;
    g_seen.text = text;
    reinterpret_cast<AssignRoutine>(g_original)(buffer, text);
}

const void* FrameDetour() { return reinterpret_cast<const void*>(&FrameTickDetour); }

class GameRoutineHooks : public HookedGame {
protected:
    void SetUp() override {
        HookedGame::SetUp();
        g_seen = Seen();
        // A trampoline normally goes with its hook, so an address from the test before must not
        // carry over.
        g_original = nullptr;
    }

    uint8_t* FrameTick() const { return Address(kGameFrameTickAddress); }
    uint8_t* Assign() const { return Address(kNameBufferAssignAddress); }
};

TEST_F(GameRoutineHooks, FrameTickRunsUnhookedWithItsCallingForm) {
    int object = 0;
    // The probe passes the object in ECX and puts four words on the stack. A routine without stack
    // arguments has to leave all 4 * 4 = 16 bytes there.
    const ProbeResult probe =
        ProbeRoutine(reinterpret_cast<uintptr_t>(FrameTick()),
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&object)), {1, 2, 3, 4});
    EXPECT_TRUE(KeptCallingForm(probe, 16)) << "the routine takes no stack arguments";
    EXPECT_EQ(FrameTicks::Count(&object), 1u);

    // A second object shows that ticks are counted per object: two calls here give it 2, while the
    // first stays at 1.
    int other = 0;
    reinterpret_cast<FrameTickRoutine>(FrameTick())(&other);
    reinterpret_cast<FrameTickRoutine>(FrameTick())(&other);
    EXPECT_EQ(FrameTicks::Count(&other), 2u);
    EXPECT_EQ(FrameTicks::Count(&object), 1u);
}

TEST_F(GameRoutineHooks, FrameTickGoesToTheDetourWhichRunsTheGameThroughTheTrampoline) {
    Hook hook;
    // Filled beforehand, so the check for an empty reason shows that a successful Install clears
    // it.
    std::string reason = "left from before";
    ASSERT_TRUE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason))
        << reason;
    EXPECT_EQ(reason, "");
    EXPECT_TRUE(hook.Installed());
    EXPECT_EQ(hook.Target(), FrameTick());
    EXPECT_EQ(hook.Length(), 5u);
    g_original = hook.Trampoline();
    ASSERT_NE(g_original, nullptr);

    // The routine: a jump to the detour and, with five bytes, no fill; the call at +5 stays.
    EXPECT_EQ(FrameTick()[0], 0xE9);
    EXPECT_EQ(JumpTarget(FrameTick()), reinterpret_cast<uintptr_t>(FrameDetour()));
    // E8 is a CALL whose distance counts from its own place, so copying it unchanged into the
    // trampoline would send it elsewhere. A length of 5 stops just short of it.
    EXPECT_EQ(FrameTick()[5], 0xE8);
    EXPECT_EQ(PosixControl::PageProtection(FrameTick()), kCodeProtection) << "protection restored";
    // The trampoline: the prologue, then the jump back to the call.
    const auto* trampoline = static_cast<const uint8_t*>(g_original);
    EXPECT_EQ(std::memcmp(trampoline, kFrameTickPrologue, 5), 0);
    EXPECT_EQ(trampoline[5], 0xE9);
    // The distance in an E9 jump counts from the end of its five bytes. This one starts at
    // trampoline + 5, so it must hold the routine's address + 5 minus (trampoline + 10).
    EXPECT_EQ(JumpTarget(trampoline + 5), reinterpret_cast<uintptr_t>(FrameTick() + 5));
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore + 1);

    int object = 0;
    // The whole round trip: the routine's jump leads to the detour, the detour calls the
    // trampoline, and that runs the copied prologue and jumps to the routine's sixth byte. One
    // detour call and one tick must come of it.
    reinterpret_cast<FrameTickRoutine>(FrameTick())(&object);
    EXPECT_EQ(g_seen.calls, 1u);
    EXPECT_EQ(g_seen.object, &object) << "ECX reaches the detour";
    EXPECT_EQ(FrameTicks::Count(&object), 1u) << "the game's tick ran";

    // As game code calls it: the registers it must keep and a balanced stack.
    int other = 0;
    const ProbeResult probe =
        ProbeRoutine(reinterpret_cast<uintptr_t>(FrameTick()),
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&other)), {1, 2, 3, 4});
    EXPECT_TRUE(KeptCallingForm(probe, 16));
    EXPECT_EQ(g_seen.calls, 2u);
    EXPECT_EQ(FrameTicks::Count(&other), 1u);

    // The trampoline alone is the game's routine without the detour.
    reinterpret_cast<FrameTickRoutine>(g_original)(&object);
    // The detour's count stays at 2 while the object's ticks go from 1 to 2, so this call went
    // past the detour.
    EXPECT_EQ(g_seen.calls, 2u);
    EXPECT_EQ(FrameTicks::Count(&object), 2u);

    // After this g_original points to a block that has been given back. Only the restored routine
    // may be called from here on, and it no longer reaches the detour.
    hook.Remove();
    EXPECT_FALSE(hook.Installed());
    EXPECT_EQ(hook.Trampoline(), nullptr);
    EXPECT_EQ(hook.Target(), nullptr);
    EXPECT_EQ(hook.Length(), 0u);
    EXPECT_EQ(ChangedSinceMapped(), "");
    EXPECT_EQ(PosixControl::PageProtection(FrameTick()), kCodeProtection);
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
    reinterpret_cast<FrameTickRoutine>(FrameTick())(&object);
    EXPECT_EQ(g_seen.calls, 2u);
    EXPECT_EQ(FrameTicks::Count(&object), 3u);
}

// NameBuffer_Assign: ECX the buffer, one stack argument the routine removes. Its first nine
// bytes are whole instructions that do not depend on their address; the ninth sets the flags
// that the branch after the jump back tests.
TEST_F(GameRoutineHooks, NameBufferAssignKeepsItsCallingFormThroughDetourAndTrampoline) {
    constexpr uint8_t kOpening[] = {0x8B, 0x44, 0x24, 0x04,  // MOV EAX,[ESP+4]
                                    0x56,                    // PUSH ESI
                                    0x8B, 0xF1,              // MOV ESI,ECX
                                    0x85, 0xC0};             // TEST EAX,EAX
    // A jump needs five bytes and the cut must fall between instructions. The opening's
    // instructions end at 4, 5, 7 and 9, so 5, 7 and 9 qualify, while 6 would split MOV ESI,ECX.
    for (const uint32_t length : {5u, 7u, 9u}) {
        SCOPED_TRACE("prologue of " + std::to_string(length) + " bytes");
        // The counts below are absolute (1, 2, 3), so each length starts from a cleared record.
        g_seen = Seen();
        Hook hook;
        std::string reason;
        ASSERT_TRUE(hook.Install(Assign(), reinterpret_cast<const void*>(&AssignDetour),
                                 kOpening, length, reason))
            << reason;
        g_original = hook.Trampoline();
        EXPECT_EQ(JumpTarget(Assign()), reinterpret_cast<uintptr_t>(&AssignDetour));
        // The jump fills the first five bytes and NOPs fill the rest of the prologue: none for 5,
        // two for 7, four for 9.
        for (uint32_t i = 5; i < length; ++i) EXPECT_EQ(Assign()[i], 0x90) << "at +" << i;
        // The snapshot is indexed from the start of the code section, so the routine's address is
        // turned into an offset first.
        const uint32_t offset = kNameBufferAssignAddress - kCodeSectionStart;
        EXPECT_EQ(Assign()[length], asMapped[offset + length]) << "the byte after the prologue stays";

        char buffer[256];
        // With no zero byte in the buffer beforehand, the terminator that the string comparison
        // stops at has to come from the routine.
        std::memset(buffer, 'x', sizeof buffer);
        const char* text = "Corvid";
        reinterpret_cast<AssignRoutine>(Assign())(buffer, text);
        EXPECT_STREQ(buffer, "Corvid");
        EXPECT_EQ(g_seen.calls, 1u);
        EXPECT_EQ(g_seen.object, buffer);
        EXPECT_EQ(g_seen.text, text);

        // A null text takes the branch whose flags the prologue set: an empty name.
        reinterpret_cast<AssignRoutine>(Assign())(buffer, nullptr);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(g_seen.calls, 2u);

        // Pointers fit one 32-bit stack word here. The text is the routine's argument; the three
        // zeros are words it must leave alone.
        const std::array<uint32_t, 4> arguments = {
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>("Mirelle")), 0, 0, 0};
        const uint32_t ecx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer));
        ProbeResult probe =
            ProbeRoutine(reinterpret_cast<uintptr_t>(Assign()), ecx, arguments);
        // Of the 16 bytes pushed the routine takes its 4, which leaves 12.
        EXPECT_TRUE(KeptCallingForm(probe, 12)) << "the routine removes its one argument";
        EXPECT_STREQ(buffer, "Mirelle");
        EXPECT_EQ(g_seen.calls, 3u);

        // Enters the trampoline directly with a null text: the name is emptied again while the
        // detour's count stays at 3.
        probe = ProbeRoutine(reinterpret_cast<uintptr_t>(g_original), ecx, {0, 0, 0, 0});
        EXPECT_EQ(probe.stackLeft, 12u);
        EXPECT_EQ(probe.eax, ecx) << "the routine answers its buffer";
        // PUSH ESI runs in the trampoline's copy at each of the three lengths, and the register is
        // restored in the rest of the routine. The probe's value coming back shows that both
        // halves worked on the same stack.
        EXPECT_EQ(probe.esi, kProbeEsi);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(g_seen.calls, 3u);

        // The next round's Install compares the routine's opening bytes again, so the jump has to
        // be gone by then.
        hook.Remove();
        EXPECT_EQ(ChangedSinceMapped(), "");
        EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
    }
}

// Every refusal: false with its text, the record not installed, no block kept, and the code
// section and its protection exactly as mapped. The same record then installs normally.
TEST_F(GameRoutineHooks, RefusalsLeaveTheRoutineAndTheRecordUntouched) {
    // Which platform request is made to fail. The cases with Nothing are refused for their
    // arguments alone.
    enum class Inject { Nothing, Allocation, Protection };
    struct Case {
        const char* what;
        bool nullTarget;
        bool nullDetour;
        bool nullPrologue;
        std::vector<uint8_t> prologue;
        // Kept apart from the prologue's own size, so a length of 0 can go with bytes that do
        // match.
        uint32_t length;
        Inject inject;
        const char* reason;
    };
    const std::vector<uint8_t> opening(kFrameTickPrologue, kFrameTickPrologue + 5);
    // Read from the routine itself, so that all 17 bytes match and only the length, one past the
    // limit of 16, can be the cause of the refusal.
    std::vector<uint8_t> seventeen(FrameTick(), FrameTick() + 17);
    const Case cases[] = {
        {"null target", true, false, false, opening, 5, Inject::Nothing,
         "the hook was given a null target, detour or prologue"},
        {"null detour", false, true, false, opening, 5, Inject::Nothing,
         "the hook was given a null target, detour or prologue"},
        {"null prologue", false, false, true, opening, 5, Inject::Nothing,
         "the hook was given a null target, detour or prologue"},
        {"four bytes", false, false, false, {0x83, 0xEC, 0x50, 0x56}, 4, Inject::Nothing,
         "prologue length 4 is outside the supported range 5..16"},
        {"seventeen matching bytes", false, false, false, seventeen, 17, Inject::Nothing,
         "prologue length 17 is outside the supported range 5..16"},
        {"length zero", false, false, false, opening, 0, Inject::Nothing,
         "prologue length 0 is outside the supported range 5..16"},
        {"another build's prologue", false, false, false, {0x83, 0xEC, 0x54, 0x56, 0x57}, 5,
         Inject::Nothing, "the bytes at the target do not match the reversed prologue"},
        {"allocation refused", false, false, false, opening, 5, Inject::Allocation,
         "cannot allocate the trampoline"},
        {"protection refused", false, false, false, opening, 5, Inject::Protection,
         "cannot make the target writable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PosixControl::RefuseExecutableAllocation(c.inject == Inject::Allocation);
        PosixControl::RefuseProtectionChange(c.inject == Inject::Protection);
        Hook hook;
        std::string reason;
        EXPECT_FALSE(hook.Install(c.nullTarget ? nullptr : FrameTick(),
                                  c.nullDetour ? nullptr : FrameDetour(),
                                  c.nullPrologue ? nullptr : c.prologue.data(),
                                  c.length, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_FALSE(hook.Installed());
        EXPECT_EQ(hook.Trampoline(), nullptr);
        EXPECT_EQ(hook.Target(), nullptr);
        EXPECT_EQ(ChangedSinceMapped(), "");
        EXPECT_EQ(PosixControl::PageProtection(FrameTick()), kCodeProtection);
        // For the refused protection change this also means that no trampoline block is left over
        // from the failed attempt.
        EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);

        // Lifts the injected refusals; with either still in force the install below would fail.
        PosixControl::Reset();
        ASSERT_TRUE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason))
            << reason;
        hook.Remove();
        EXPECT_EQ(ChangedSinceMapped(), "");
        EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
    }
}

TEST_F(GameRoutineHooks, AnInstalledRecordRefusesASecondInstall) {
    Hook hook;
    std::string reason;
    ASSERT_TRUE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason));
    void* const trampoline = hook.Trampoline();
    // Taken with the jump in place, because the section now differs from its mapped state and the
    // refusals must leave exactly this.
    const std::vector<uint8_t> patched = CodeSection();

    // Checked before anything else, so even arguments that are wrong in themselves get it.
    EXPECT_FALSE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason));
    EXPECT_EQ(reason, "the hook is already installed");
    EXPECT_FALSE(hook.Install(nullptr, nullptr, nullptr, 99, reason));
    EXPECT_EQ(reason, "the hook is already installed");

    EXPECT_TRUE(hook.Installed());
    EXPECT_EQ(hook.Trampoline(), trampoline);
    EXPECT_EQ(hook.Target(), FrameTick());
    EXPECT_TRUE(CodeSection() == patched);
    // One block more than before, not two: the refused installs kept no trampoline of their own.
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore + 1);
    hook.Remove();
    EXPECT_EQ(ChangedSinceMapped(), "");
}

TEST_F(GameRoutineHooks, ARoutineAnotherHookPatchedIsRefusedAsAMismatch) {
    Hook first;
    Hook second;
    std::string reason;
    ASSERT_TRUE(first.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason));
    g_original = first.Trampoline();
    const std::vector<uint8_t> patched = CodeSection();

    // The expected bytes are the right ones for this routine, but it now opens with the first
    // hook's jump. Install checks the bytes that are there at the moment, so hooks do not stack on
    // one routine.
    EXPECT_FALSE(second.Install(FrameTick(), reinterpret_cast<const void*>(&AssignDetour),
                                kFrameTickPrologue, 5, reason));
    EXPECT_EQ(reason, "the bytes at the target do not match the reversed prologue");
    EXPECT_FALSE(second.Installed());
    EXPECT_TRUE(CodeSection() == patched);
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore + 1);

    int object = 0;
    // The detour calls through g_original, which holds the first hook's trampoline; the refused
    // second hook has none to offer.
    reinterpret_cast<FrameTickRoutine>(FrameTick())(&object);
    EXPECT_EQ(g_seen.calls, 1u) << "the first hook's detour still runs";
    EXPECT_EQ(FrameTicks::Count(&object), 1u);

    first.Remove();
    EXPECT_EQ(ChangedSinceMapped(), "");
}

TEST_F(GameRoutineHooks, RemovingTwiceDoesNothingAndARemovedRecordInstallsAgain) {
    Hook hook;
    std::string reason;
    ASSERT_TRUE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason));
    hook.Remove();
    // Giving the trampoline back a second time would show below as a block count that no longer
    // equals blocksBefore.
    hook.Remove();
    EXPECT_FALSE(hook.Installed());
    EXPECT_EQ(ChangedSinceMapped(), "");
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);

    ASSERT_TRUE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason))
        << reason;
    // Fetched again because the first trampoline is gone and the new one may lie at another
    // address.
    g_original = hook.Trampoline();
    int object = 0;
    reinterpret_cast<FrameTickRoutine>(FrameTick())(&object);
    EXPECT_EQ(g_seen.calls, 1u);
    EXPECT_EQ(FrameTicks::Count(&object), 1u);
    hook.Remove();
    EXPECT_EQ(ChangedSinceMapped(), "");
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
}

// The routine cannot be made writable again, so it keeps jumping to the detour: the record
// stays installed and the trampoline stays, so the detour still reaches the game.
TEST_F(GameRoutineHooks, ARemovalThatCannotWriteKeepsTheDetourWorking) {
    Hook hook;
    std::string reason;
    ASSERT_TRUE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason));
    g_original = hook.Trampoline();
    const std::vector<uint8_t> patched = CodeSection();

    // Switched on only after Install, which has to change the protection itself and would be
    // refused as well.
    PosixControl::RefuseProtectionChange(true);
    // The failure shows only in the record's state, so a caller that needs to know must ask
    // Installed() afterwards.
    hook.Remove();
    EXPECT_TRUE(hook.Installed());
    EXPECT_EQ(hook.Trampoline(), g_original);
    EXPECT_EQ(hook.Target(), FrameTick());
    EXPECT_TRUE(CodeSection() == patched);
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore + 1);
    int object = 0;
    reinterpret_cast<FrameTickRoutine>(FrameTick())(&object);
    EXPECT_EQ(g_seen.calls, 1u);
    EXPECT_EQ(FrameTicks::Count(&object), 1u);

    // The record still knows its target and trampoline, so the same Remove completes once the page
    // can be written.
    PosixControl::RefuseProtectionChange(false);
    hook.Remove();
    EXPECT_FALSE(hook.Installed());
    EXPECT_EQ(ChangedSinceMapped(), "");
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
}

TEST_F(GameRoutineHooks, DestructionRemovesTheHook) {
    {
        // The inner scope ends the record's life before the checks, and no Remove is called, so
        // the cleanup can only come from the destructor.
        Hook hook;
        std::string reason;
        ASSERT_TRUE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason));
    }
    EXPECT_EQ(ChangedSinceMapped(), "");
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
}

// A record destroyed while its routine cannot be written leaves the trampoline behind on
// purpose: the routine still jumps to the detour, which calls through its copy of it.
TEST_F(GameRoutineHooks, DestructionThatCannotWriteLeavesTheTrampolineForTheDetour) {
    {
        Hook hook;
        std::string reason;
        ASSERT_TRUE(hook.Install(FrameTick(), FrameDetour(), kFrameTickPrologue, 5, reason));
        g_original = hook.Trampoline();
        // Still in force when the scope closes, so the destructor cannot put the original bytes
        // back.
        PosixControl::RefuseProtectionChange(true);
    }
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore + 1);
    EXPECT_EQ(JumpTarget(FrameTick()), reinterpret_cast<uintptr_t>(FrameDetour()));
    // The record is gone by now; the call relies on the jump, the detour and the address saved in
    // g_original.
    int object = 0;
    reinterpret_cast<FrameTickRoutine>(FrameTick())(&object);
    EXPECT_EQ(g_seen.calls, 1u);
    EXPECT_EQ(FrameTicks::Count(&object), 1u);
}

}  // namespace
