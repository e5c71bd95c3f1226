// The frame tick driven as the game's main loop drives it: the game sets its frame time and
// calls Game_FrameTick's address with a game object in ECX; the loader's detour, running
// inside this test program, runs the game's tick and then the frame lists.
#include <sys/mman.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "LogLines.h"
#include "MappedPages.h"
#include "core/frame/CheckedThisFrame.h"
#include "core/frame/FrameCapability.h"
#include "core/frame/FrameLists.h"
#include "core/frame/FrameStamp.h"
#include "core/frame/GameMemoryCheck.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "standin/RoutineProbe.h"

namespace {

using namespace FrameTest;

// ---- What the routines of the lists saw --------------------------------------------------

std::vector<std::string> g_events;
// Copies, so the values of earlier frames can still be compared once later frames have run.
// g_records holds just the addresses, and these are compared with each other, not read through.
std::vector<FrameInfo> g_frames;
std::vector<const FrameInfo*> g_records;

// The tick total is read at the moment of the call, so each event shows on which side of the
// game's tick it ran: "A after 1 ticks" means that the first tick was already done when A was
// called, while a list run ahead of the tick would give 0.
void Note(const std::string& what) {
    g_events.push_back(what + " after " + std::to_string(Standin::FrameTicks::Total()) +
                       " ticks");
}

void CallbackA() { Note("A"); }
void CallbackB() { Note("B"); }
void PostUpdate() { Note("post"); }

void OXEL_CALL UpdateOne(const FrameInfo* frame) {
    Note("update 1 of frame " + std::to_string(frame->frameNumber));
    g_frames.push_back(*frame);
    g_records.push_back(frame);
}
void OXEL_CALL UpdateTwo(const FrameInfo* frame) {
    Note("update 2 of frame " + std::to_string(frame->frameNumber));
    g_frames.push_back(*frame);
    g_records.push_back(frame);
}

class FrameTick : public FrameFixture {
protected:
    // The three vectors are globals, which outlive a test, so each test has to start by emptying
    // them.
    void SetUp() override {
        FrameFixture::SetUp();
        g_events.clear();
        g_frames.clear();
        g_records.clear();
    }
};

TEST_F(FrameTick, EachFrameRunsTheGameTickThenCallbacksThenUpdatesThenPostUpdate) {
    ASSERT_TRUE(FrameCapability::Install());
    // The whole captured log is compared, so any extra line fails the test. This relies on the
    // fixture's Reset, which comes after its Uninstall and so drops what the setup itself may have
    // logged.
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>{"[INFO ] Frame interface installed"});
    // 0xE9 is the x86 opcode of a near jump with a 32-bit relative displacement, five bytes in
    // all.
    EXPECT_EQ(FrameTickCode()[0], 0xE9) << "the routine jumps to the detour";

    FrameCallbackList::Append(&CallbackA);
    FrameCallbackList::Append(&CallbackB);
    UpdateList::Append(Handle(1), &UpdateOne);
    UpdateList::Append(Handle(2), &UpdateTwo);
    PostUpdateCallbackList::Append(&PostUpdate);

    int object = 0;
    RunFrame(&object);
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 1u) << "ECX reaches the game's tick";
    EXPECT_EQ(g_events, (std::vector<std::string>{
                            "A after 1 ticks",
                            "B after 1 ticks",
                            "update 1 of frame 0 after 1 ticks",
                            "update 2 of frame 0 after 1 ticks",
                            "post after 1 ticks",
                        }));
    // Two updates in a single frame give two entries. The size is asserted first because the next
    // line indexes both.
    ASSERT_EQ(g_records.size(), 2u);
    EXPECT_EQ(g_records[0], g_records[1]) << "both mods get the same record";

    // As game code calls it: no stack arguments removed, the registers it keeps kept.
    g_events.clear();
    int other = 0;
    // The probe gets an object of its own, so its count of 1 below can only come from this call.
    // The events still say 2 ticks and frame 1, because the tick total and the frame number run on
    // over all objects.
    const ProbeResult probe =
        ProbeRoutine(reinterpret_cast<uintptr_t>(FrameTickCode()),
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&other)), {1, 2, 3, 4});
    EXPECT_TRUE(KeptCallingForm(probe, 16));
    EXPECT_EQ(Standin::FrameTicks::Count(&other), 1u);
    EXPECT_EQ(g_events, (std::vector<std::string>{
                            "A after 2 ticks",
                            "B after 2 ticks",
                            "update 1 of frame 1 after 2 ticks",
                            "update 2 of frame 1 after 2 ticks",
                            "post after 2 ticks",
                        }));
}

// The stamp a frame callback sees: checks kept "for this frame" are made anew only when it moves.
std::vector<uint32_t> g_stamps;
// Reads the stamp from inside a frame, as any routine on the lists would see it. Outside a frame
// it can be read directly, which the test uses to show that the mark stays after the lists are
// done.
void NoteStamp() { g_stamps.push_back(FrameStamp::Now()); }

TEST_F(FrameTick, EachTickOfTheGameMarksANewFrameUntilTheHookIsTakenOut) {
    g_stamps.clear();
    ASSERT_TRUE(FrameCapability::Install());
    FrameCallbackList::Append(&NoteStamp);
    int object = 0;
    for (int frame = 0; frame < 3; ++frame) RunFrame(&object);
    ASSERT_EQ(g_stamps.size(), 3u);
    EXPECT_NE(g_stamps[0], 0u) << "a ticking game marks its frames";
    // Only neighbouring frames are compared: a kept check needs to see that the stamp moved, not
    // by how much or in which direction.
    EXPECT_NE(g_stamps[1], g_stamps[0]);
    EXPECT_NE(g_stamps[2], g_stamps[1]);
    EXPECT_EQ(FrameStamp::Now(), g_stamps[2]) << "the mark lasts until the next tick";

    FrameCapability::Uninstall();
    // Zero stands for "no frames are marked". It must not be taken for a frame that lasts, or
    // checks would be kept for good once the ticks stop arriving.
    EXPECT_EQ(FrameStamp::Now(), 0u) << "without the hook every check is made anew";
}

// A check kept for its frame: memory taken away is seen gone from the next frame on, at once
// while no frames are marked, and a longer range than the one checked is checked anew.
TEST_F(FrameTick, ACheckKeptForAFrameIsMadeAnewOnTheNextFrame) {
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::ReadWrite}));
    uint8_t* record = pages.Page(0);
    ASSERT_TRUE(FrameCapability::Install());
    int object = 0;
    // This tick marks the frame in which the checks below are kept. No other frame runs until the
    // later RunFrame, so everything between the two counts as one frame.
    RunFrame(&object);

    CheckedThisFrame check;
    const uint32_t before = PosixControl::RegionQueries();
    EXPECT_TRUE(check.Check(record, 16));
    // 8 bytes from the same start lie within the 16 already checked, so the kept answer serves and
    // the query count stays at 1.
    EXPECT_TRUE(check.Check(record, 8));
    EXPECT_EQ(PosixControl::RegionQueries() - before, 1u) << "one query in the frame";
    ASSERT_EQ(mprotect(record, pages.page, PROT_NONE), 0);
    EXPECT_TRUE(check.Check(record, 16)) << "taken away within the frame: still kept";
    // One byte more than a page reaches beyond the 16 bytes kept, so memory is asked about now.
    // The second page is still readable; it is the first one, just taken away, that makes the
    // answer false.
    EXPECT_FALSE(check.Check(record, pages.page + 1)) << "a longer range is asked about";
    ASSERT_EQ(mprotect(record, pages.page, PROT_READ | PROT_WRITE), 0);
    // With the page back, the check succeeds and an answer is kept for this frame. The page then
    // goes away again, so only the new frame started by RunFrame can turn the next answer to
    // false.
    EXPECT_TRUE(check.Check(record, 16));
    ASSERT_EQ(mprotect(record, pages.page, PROT_NONE), 0);
    RunFrame(&object);
    EXPECT_FALSE(check.Check(record, 16)) << "the next frame asks again";
    EXPECT_FALSE(check.Check(record, 16)) << "a failed check is not kept";

    ASSERT_EQ(mprotect(record, pages.page, PROT_READ | PROT_WRITE), 0);
    // Taking the hook out ends the marking of frames. From here the answer follows the page's
    // protection at once: true while it is readable, false right after mprotect, with no RunFrame
    // between them.
    FrameCapability::Uninstall();
    EXPECT_TRUE(check.Check(record, 16));
    ASSERT_EQ(mprotect(record, pages.page, PROT_NONE), 0);
    EXPECT_FALSE(check.Check(record, 16)) << "without marked frames every call asks";
    ASSERT_EQ(mprotect(record, pages.page, PROT_READ | PROT_WRITE), 0);
}

// A game routine's code is asked about once a frame however often the frame calls it, and a
// routine whose code went away is seen gone from the next frame on.
TEST_F(FrameTick, AGameRoutineIsCheckedOnceAFrame) {
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::ReadWrite}));
    const auto routine = reinterpret_cast<uintptr_t>(pages.Page(0));
    // The second address lies on the other page, so the first routine's page can be taken away
    // while this one stays readable. The offset of 16 keeps it off the page start.
    const auto other = reinterpret_cast<uintptr_t>(pages.Page(1)) + 16;
    ASSERT_TRUE(FrameCapability::Install());
    int object = 0;
    RunFrame(&object);

    const uint32_t before = PosixControl::RegionQueries();
    // The two addresses take turns on purpose. If just the latest check were kept, each call would
    // push out the other's answer and the 20 calls would cost 20 queries instead of 2.
    for (int call = 0; call < 10; ++call) {
        EXPECT_TRUE(GameMemoryCheck::Readable(routine, 1));
        EXPECT_TRUE(GameMemoryCheck::Readable(other, 1));
    }
    EXPECT_EQ(PosixControl::RegionQueries() - before, 2u) << "one query a routine a frame";
    ASSERT_EQ(mprotect(pages.Page(0), pages.page, PROT_NONE), 0);
    RunFrame(&object);
    EXPECT_FALSE(GameMemoryCheck::Readable(routine, 1)) << "the next frame asks again";
    EXPECT_FALSE(GameMemoryCheck::Readable(routine, 1)) << "a failed check is not kept";
    // One routine's failure must not spoil the answer for another: this page was not touched.
    EXPECT_TRUE(GameMemoryCheck::Readable(other, 1));

    FrameCapability::Uninstall();
    // The page goes away after the uninstall and no frame runs before the next check, so a false
    // answer shows that nothing kept from the last marked frame is still used.
    ASSERT_EQ(mprotect(pages.Page(1), pages.page, PROT_NONE), 0);
    EXPECT_FALSE(GameMemoryCheck::Readable(other, 1)) << "without marked frames every call asks";
}

// Appended from inside a pass: the frame callback appends to its list and the post-update
// routine to its own, each once.
void LateCallback() { Note("late"); }
void LatePostUpdate() { Note("late post"); }
void AppendingCallback() {
    Note("appending");
    // The size test makes the append happen once: the list holds 1 routine in the first frame and
    // 2 in the second. Without it every frame would add another LateCallback. It also means that
    // this routine has to be alone on its list when a turn begins.
    if (FrameCallbackList::Size() == 1) FrameCallbackList::Append(&LateCallback);
}
void AppendingPostUpdate() {
    Note("appending post");
    // The same guard as in AppendingCallback, on the post-update list, which has to start with
    // this routine alone as well.
    if (PostUpdateCallbackList::Size() == 1) PostUpdateCallbackList::Append(&LatePostUpdate);
}

TEST_F(FrameTick, RoutinesAppendedDuringAPassFirstRunOnTheNextFrame) {
    ASSERT_TRUE(FrameCapability::Install());
    FrameCallbackList::Append(&AppendingCallback);
    PostUpdateCallbackList::Append(&AppendingPostUpdate);
    // Both with and without updates: the post-update list is walked on either path.
    for (const bool withUpdate : {false, true}) {
        SCOPED_TRACE(withUpdate ? "with an update" : "without updates");
        // The capability stays installed over both turns, so the lists are emptied by hand. A
        // LateCallback left from the first turn would make the size 2 and keep AppendingCallback
        // from appending.
        FrameCallbackList::Clear();
        PostUpdateCallbackList::Clear();
        UpdateList::Clear();
        FrameCallbackList::Append(&AppendingCallback);
        PostUpdateCallbackList::Append(&AppendingPostUpdate);
        if (withUpdate) UpdateList::Append(Handle(1), &UpdateOne);
        // Starts the tick total at 0 again, so that both turns expect the same "after 1 ticks" and
        // "after 2 ticks".
        Standin::FrameTicks::Reset();
        g_events.clear();

        int object = 0;
        RunFrame(&object);
        RunFrame(&object);
        std::vector<std::string> expected = {"appending after 1 ticks"};
        // The number is 0 although the turn without updates has already run two frames, because
        // frames without an update do not advance the clock. The order of the turns, false first,
        // matters here.
        if (withUpdate) expected.push_back("update 1 of frame 0 after 1 ticks");
        expected.push_back("appending post after 1 ticks");
        expected.push_back("appending after 2 ticks");
        // The late routine is absent from the first frame and comes after the one that appended it
        // in the second, so a pass neither picks up entries added while it runs nor loses them.
        expected.push_back("late after 2 ticks");
        if (withUpdate) expected.push_back("update 1 of frame 1 after 2 ticks");
        expected.push_back("appending post after 2 ticks");
        expected.push_back("late post after 2 ticks");
        EXPECT_EQ(g_events, expected);
    }
}

TEST_F(FrameTick, FramesWithoutUpdatesLeaveTheClockWhereItStands) {
    ASSERT_TRUE(FrameCapability::Install());
    FrameCallbackList::Append(&CallbackA);
    PostUpdateCallbackList::Append(&PostUpdate);
    int object = 0;
    // 40 frames of 0.5 s would put 20 s and 40 frame numbers on the clock if frames without
    // updates counted.
    for (int frame = 0; frame < 40; ++frame) {
        Standin::SetFrameTime(image, 0.5f);
        RunFrame(&object);
    }
    // Two events a frame, CallbackA and PostUpdate, over 40 frames make 80.
    EXPECT_EQ(g_events.size(), 80u) << "the routine lists run on every frame";
    EXPECT_TRUE(g_frames.empty());

    // The first record handed out: number 0, and a total that is its own time alone.
    UpdateList::Append(Handle(1), &UpdateOne);
    // Powers of two are exact in both float and double, so the sums can be compared for equality:
    // 0.25, then 0.375, then 0.4375.
    const float times[] = {0.25f, 0.125f, 0.0625f};
    for (const float time : times) {
        Standin::SetFrameTime(image, time);
        RunFrame(&object);
    }
    ASSERT_EQ(g_frames.size(), 3u);
    // The expected values stand in the order size, frameTime, totalTime, frameNumber; 24 is the
    // size the record has to report.
    EXPECT_TRUE(SameFrame(g_frames[0], {24, 0.25f, 0.25, 0}));
    EXPECT_TRUE(SameFrame(g_frames[1], {24, 0.125f, 0.375, 1}));
    EXPECT_TRUE(SameFrame(g_frames[2], {24, 0.0625f, 0.4375, 2}));

    // Without updates again the clock stops; it goes on from there with the next update.
    UpdateList::Remove(Handle(1));
    // The frame time still stands at 0.0625 during these five frames. Were they counted, the last
    // record would be number 8 with a total of 1.75 instead of number 3 with 0.4375 + 1.0 =
    // 1.4375.
    for (int frame = 0; frame < 5; ++frame) RunFrame(&object);
    UpdateList::Append(Handle(2), &UpdateTwo);
    Standin::SetFrameTime(image, 1.0f);
    RunFrame(&object);
    ASSERT_EQ(g_frames.size(), 4u);
    EXPECT_TRUE(SameFrame(g_frames[3], {24, 1.0f, 1.4375, 3}));
}

TEST_F(FrameTick, TheRunningTotalIsSummedAsADouble) {
    ASSERT_TRUE(FrameCapability::Install());
    UpdateList::Append(Handle(1), &UpdateOne);
    // 0.1 has no exact binary form, so the way the total is rounded shows up in the sum, which the
    // exact fractions of the other tests would hide.
    Standin::SetFrameTime(image, 0.1f);
    double total = 0.0;
    float floatTotal = 0.0f;
    int object = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        RunFrame(&object);
        // The value is widened before it is added, and the additions come in the same order as the
        // frames. This is what allows an exact comparison with the record's total below.
        total += static_cast<double>(0.1f);
        floatTotal += 0.1f;
    }
    ASSERT_EQ(g_frames.size(), 1000u);
    EXPECT_EQ(g_frames.back().totalTime, total);
    EXPECT_NE(g_frames.back().totalTime, static_cast<double>(floatTotal))
        << "a float sum drifts visibly over 1000 frames";
    EXPECT_EQ(g_frames.back().frameNumber, 999u);
}

TEST_F(FrameTick, NullOxelUpdateEntriesAreSkippedButCountAsUpdates) {
    ASSERT_TRUE(FrameCapability::Install());
    UpdateList::Append(Handle(1), nullptr);
    int object = 0;
    Standin::SetFrameTime(image, 0.5f);
    RunFrame(&object);  // builds a record nobody gets: the clock advances

    UpdateList::Append(Handle(2), &UpdateTwo);
    UpdateList::Append(Handle(3), nullptr);
    RunFrame(&object);
    ASSERT_EQ(g_frames.size(), 1u);
    // The frame with nothing but a null entry took number 0 and 0.5 s, so the first record
    // delivered is number 1 with 0.5 + 0.5 = 1.0. The null entries on either side of UpdateTwo do
    // not stop the pass.
    EXPECT_TRUE(SameFrame(g_frames[0], {24, 0.5f, 1.0, 1}));
}

// ---- Changes of the update list during a pass --------------------------------------------

struct PassCase {
    const char* what;
    std::function<void()> action;  // run by the first entry on its first call
    // The calls expected in the frame during which the action runs; second holds those of the
    // frame after it.
    std::vector<std::string> first;
    std::vector<std::string> second;
};

// An update routine receives nothing but the frame, so the current case, the flag and the calls
// made have to reach it through globals.
const PassCase* g_case = nullptr;
bool g_acted = false;
std::vector<std::string> g_calls;
uint8_t* g_frameTick = nullptr;

void Called(const char* name) { g_calls.push_back(name); }
// The flag is set before the action runs, not after. One action runs a whole frame, which calls
// this routine again; with the flag still false that call would start the action anew, and so on
// without end.
void OXEL_CALL UpdateOneActing(const FrameInfo*) {
    Called("1");
    if (g_acted) return;
    g_acted = true;
    g_case->action();
}
void OXEL_CALL UpdateOfTwo(const FrameInfo*) { Called("2"); }
void OXEL_CALL UpdateOfThree(const FrameInfo*) { Called("3"); }
void OXEL_CALL UpdateOfFour(const FrameInfo*) { Called("4"); }

TEST_F(FrameTick, ChangesOfTheUpdateListDuringAPassCountFromTheNextFrame) {
    ASSERT_TRUE(FrameCapability::Install());
    // The address of the patched routine, so the frame that the last case runs from inside a pass
    // goes through the detour too.
    g_frameTick = FrameTickCode();
    int object = 0;
    const PassCase cases[] = {
        {"removes a later mod", [] { UpdateList::Remove(Handle(3)); },
         {"1", "2", "3"}, {"1", "2"}},
        {"removes itself", [] { UpdateList::Remove(Handle(1)); },
         {"1", "2", "3"}, {"2", "3"}},
        {"adds a mod", [] { UpdateList::Append(Handle(4), &UpdateOfFour); },
         {"1", "2", "3"}, {"1", "2", "3", "4"}},
        {"empties the list", [] { UpdateList::Clear(); },
         {"1", "2", "3"}, {}},
        // The game's tick entered again from inside a pass, after a change: the inner pass
        // copies the changed list and the outer one goes on with the copy it made.
        {"removes a mod and runs a frame of its own",
         [&object] {
             // The outer pass has copied 1, 2, 3 and called 1 when mod 2 is removed. The inner
             // frame then copies 1, 3 and calls both, and the outer pass goes on with its own 2
             // and 3, which gives 1, 1, 3, 2, 3.
             UpdateList::Remove(Handle(2));
             reinterpret_cast<FrameTickRoutine>(g_frameTick)(&object);
         },
         {"1", "1", "3", "2", "3"}, {"1", "3"}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case leaves the list changed, the last but one even empty, so the three entries are
        // put back before the next.
        UpdateList::Clear();
        UpdateList::Append(Handle(1), &UpdateOneActing);
        UpdateList::Append(Handle(2), &UpdateOfTwo);
        UpdateList::Append(Handle(3), &UpdateOfThree);
        g_case = &c;
        g_acted = false;

        g_calls.clear();
        // The same frame call is made twice: the first pass contains the change and still follows
        // the list as it was, the second shows the list that the change left.
        RunFrame(&object);
        EXPECT_EQ(g_calls, c.first);
        g_calls.clear();
        RunFrame(&object);
        EXPECT_EQ(g_calls, c.second);
    }
}

// ---- The game's frame time ---------------------------------------------------------------

TEST_F(FrameTick, AFrameTimeThatIsNotCommittedReadsAsZero) {
    ASSERT_TRUE(FrameCapability::Install());
    UpdateList::Append(Handle(1), &UpdateOne);
    Standin::SetFrameTime(image, 0.5f);
    // mprotect takes only an address on a page boundary, so the low 12 bits are cleared to get the
    // start of the 4 KB page that holds the frame time.
    auto* page = reinterpret_cast<void*>(image.Address(Standin::kFrameTimeAddress) &
                                         ~static_cast<uintptr_t>(0xFFF));
    // The frame time is written before this line, since the page can no longer be written
    // afterwards. The 0.5 stays in memory and is read again once the protection is back.
    ASSERT_EQ(mprotect(page, 0x1000, PROT_NONE), 0);
    int object = 0;
    RunFrame(&object);
    ASSERT_EQ(mprotect(page, 0x1000, PROT_READ | PROT_WRITE), 0);
    RunFrame(&object);
    ASSERT_EQ(g_frames.size(), 2u);
    // The unreadable frame still delivers a record and takes number 0, but adds nothing to the
    // total. The next one therefore has a total of 0.5, not 1.0.
    EXPECT_TRUE(SameFrame(g_frames[0], {24, 0.0f, 0.0, 0}));
    EXPECT_TRUE(SameFrame(g_frames[1], {24, 0.5f, 0.5, 1}));
}

// ---- Install refusals --------------------------------------------------------------------

// A detour another tool placed on Game_FrameTick before the loader came.
void* g_foreignOriginal = nullptr;
// Passes the object on in ECX through the original code, as a well-behaved detour does. The
// attribute realigns the stack on entry, so the function does not depend on the alignment its
// caller leaves.
__attribute__((thiscall, force_align_arg_pointer)) void ForeignDetour(void* gameObject) {
    reinterpret_cast<FrameTickRoutine>(g_foreignOriginal)(gameObject);
}

TEST_F(FrameTick, RefusedInstallsLogWhyAndLeaveTheRoutineAsItWas) {
    // Dropped and Broken change the image before it is mapped, ForeignHook patches the mapped
    // routine, and the last two make the platform refuse a request during the install.
    enum class Setup { Dropped, Broken, ForeignHook, NoProtection, NoAllocation };
    struct Case {
        const char* what;
        Setup setup;
        std::string line;  // "" for the foreign hook: built from the bytes found
    };
    const Case cases[] = {
        {"routine missing", Setup::Dropped,
         "[WARN ] Game_FrameTick was not located, so OxelUpdate is not available"},
        {"routine of another build", Setup::Broken,
         "[WARN ] Game_FrameTick was not located, so OxelUpdate is not available"},
        {"hooked by another tool", Setup::ForeignHook, ""},
        {"protection refused", Setup::NoProtection,
         "[ERROR] Cannot hook Game_FrameTick: cannot make the target writable"},
        {"allocation refused", Setup::NoAllocation,
         "[ERROR] Cannot hook Game_FrameTick: cannot allocate the trampoline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Standin::ImageLayout layout;
        if (c.setup == Setup::Dropped) Standin::DropRoutine(layout, "Game_FrameTick");
        if (c.setup == Setup::Broken) Standin::BreakRoutine(layout, "Game_FrameTick");
        // The result of the resolve is not asserted inside this helper, which matters here: in the
        // first two cases the routine is meant not to be found.
        RemapAndResolve(layout);

        Hook foreign;
        std::string line = c.line;
        if (c.setup == Setup::ForeignHook) {
            std::string reason;
            // The other hook goes in after the routine is located and before the install under
            // test. It replaces the five opening bytes that the install compares with what it
            // expects.
            ASSERT_TRUE(foreign.Install(FrameTickCode(),
                                        reinterpret_cast<const void*>(&ForeignDetour),
                                        kFrameTickPrologue, 5, reason));
            g_foreignOriginal = foreign.Trampoline();
            // The bytes are read after the other hook is in place. They hold its jump, whose
            // displacement depends on where the detour lies, so the line cannot be written down
            // beforehand.
            line = "[ERROR] Game_FrameTick does not open as expected (expected 83 EC 50 56 57, "
                   "found " + HostModule::HexBytes(FrameTickCode(), 5) + ")";
        }
        // Both snapshots come after the other tool's hook, so its jump and its trampoline belong
        // to the state that a refused install must leave alone.
        const std::vector<uint8_t> before = CodeSection();
        const size_t blocks = PosixControl::ExecutableBlocks();
        PosixControl::Reset();  // only the install's own lines are compared
        // Both settings are written in every case, so at most one refusal is active and none is
        // carried over from the case before.
        PosixControl::RefuseProtectionChange(c.setup == Setup::NoProtection);
        PosixControl::RefuseExecutableAllocation(c.setup == Setup::NoAllocation);

        EXPECT_FALSE(FrameCapability::Install());
        // Exactly one line is expected for each refusal: the reason, with no "installed" line and
        // no second message.
        EXPECT_EQ(LogLines::FromDebugger(), std::vector<std::string>{line});
        EXPECT_TRUE(CodeSection() == before);
        EXPECT_EQ(PosixControl::ExecutableBlocks(), blocks);

        // Frames reach the game (and the other tool) but no list runs.
        FrameCallbackList::Append(&CallbackA);
        UpdateList::Append(Handle(1), &UpdateOne);
        PostUpdateCallbackList::Append(&PostUpdate);
        // In the dropped case the image has no such routine at the address, so there is nothing a
        // frame could call.
        if (c.setup != Setup::Dropped) {
            Standin::FrameTicks::Reset();
            int object = 0;
            RunFrame(&object);
            EXPECT_EQ(Standin::FrameTicks::Count(&object), 1u);
        }
        EXPECT_TRUE(g_events.empty());

        PosixControl::Reset();
        FrameCapability::Uninstall();
        // The other hook is removed while its image is still mapped. The next turn, or the line
        // after the loop, unmaps the code it would have to write back.
        foreign.Remove();
    }
    // The standard image again for the fixture's own checks.
    RemapAndResolve(Standin::ImageLayout());
}

// ---- Shutdown's step -----------------------------------------------------------------------

TEST_F(FrameTick, UninstallPutsTheCodeBackEmptiesTheListsAndStartsTheClockAgain) {
    ASSERT_TRUE(FrameCapability::Install());
    FrameCallbackList::Append(&CallbackA);
    UpdateList::Append(Handle(1), &UpdateOne);
    PostUpdateCallbackList::Append(&PostUpdate);
    int object = 0;
    Standin::SetFrameTime(image, 0.5f);
    // Puts the clock at 1.5 s after frames 0 to 2. If the uninstall left it standing, the record
    // after the second install would be number 3 with a total of 1.75 instead of number 0 with
    // 0.25.
    for (int frame = 0; frame < 3; ++frame) RunFrame(&object);
    ASSERT_EQ(g_frames.size(), 3u);

    FrameCapability::Uninstall();
    EXPECT_EQ(ChangedSinceMapped(), "");
    // The number of executable blocks is back at its starting value, so the trampoline was
    // released along with the code being restored.
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
    EXPECT_EQ(FrameCallbackList::Size(), 0u);
    EXPECT_EQ(UpdateList::Size(), 0u);
    EXPECT_EQ(PostUpdateCallbackList::Size(), 0u);
    g_events.clear();
    RunFrame(&object);
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 4u);
    EXPECT_TRUE(g_events.empty());

    // Installed again, the next record counts from 0.
    ASSERT_TRUE(FrameCapability::Install());
    UpdateList::Append(Handle(1), &UpdateOne);
    Standin::SetFrameTime(image, 0.25f);
    RunFrame(&object);
    ASSERT_EQ(g_frames.size(), 4u);
    EXPECT_TRUE(SameFrame(g_frames[3], {24, 0.25f, 0.25, 0}));
}

// The routine cannot be written back, so it keeps jumping to the detour: the game's tick
// must still run through the trampoline, with the lists emptied.
TEST_F(FrameTick, AnUninstallThatCannotWriteKeepsTheGameTicking) {
    ASSERT_TRUE(FrameCapability::Install());
    FrameCallbackList::Append(&CallbackA);
    UpdateList::Append(Handle(1), &UpdateOne);
    // Taken after the install, so it contains the jump. Finding the section equal to it later
    // proves that the refused uninstall wrote nothing.
    const std::vector<uint8_t> patched = CodeSection();

    PosixControl::RefuseProtectionChange(true);
    FrameCapability::Uninstall();
    EXPECT_TRUE(CodeSection() == patched);
    int object = 0;
    // The frame still enters by the jump, so both the detour and the trampoline have to stay
    // usable after a failed uninstall. Releasing the trampoline at that point would send the
    // game's tick into freed memory.
    RunFrame(&object);
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 1u);
    EXPECT_TRUE(g_events.empty());

    PosixControl::RefuseProtectionChange(false);
    // A second call finishes the work once writing is possible. The failed one must therefore keep
    // what is needed to restore the code and release the block.
    FrameCapability::Uninstall();
    EXPECT_EQ(ChangedSinceMapped(), "");
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
}

}  // namespace
