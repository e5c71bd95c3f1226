// The Game_FrameTick detour while memory is short, driven through the stand-in's routine as
// the game's main loop drives it: an allocation that fails in the loader's pass, in one of its
// routines or in a mod's update costs that piece of the frame only. The game's tick runs,
// the rest of the frame runs, the line says what was lost, and the next frame is whole.
#include <string>
#include <vector>

#include "FailingAllocator.h"
#include "core/frame/FrameTestSupport.h"
#include "LogLines.h"
#include "core/frame/FrameLists.h"

namespace {

using namespace FrameTest;

// What ran this frame, kept without allocating: the allocator may be armed meanwhile.
const char* g_ran[16];
size_t g_ranCount = 0;
void Ran(const char* what) {
    if (g_ranCount < 16) g_ran[g_ranCount++] = what;
}
std::vector<std::string> RanThisFrame() {
    std::vector<std::string> ran(g_ran, g_ran + g_ranCount);
    g_ranCount = 0;
    return ran;
}

// Which routine allocates, as the test case says.
enum class Allocator { None, Callback, Update, PostUpdate };
Allocator g_allocating = Allocator::None;
std::vector<char> g_kept;
void AllocateIf(Allocator who) {
    if (g_allocating == who) g_kept = std::vector<char>(64, 'x');
}

void CallbackA() {
    AllocateIf(Allocator::Callback);
    Ran("A");
}
void CallbackB() { Ran("B"); }
void OXEL_CALL UpdateOne(const FrameInfo*) {
    AllocateIf(Allocator::Update);
    Ran("update 1");
}
void OXEL_CALL UpdateTwo(const FrameInfo*) { Ran("update 2"); }
void OXEL_CALL UpdateThree(const FrameInfo*) { Ran("update 3"); }
void PostUpdate() {
    AllocateIf(Allocator::PostUpdate);
    Ran("post");
}

struct FrameCase {
    const char* name;
    Allocator allocating;
    // Which allocation of the frame fails: the pass's copy of the update list is the first.
    unsigned nth;
    std::vector<std::string> ran;
    std::string lost;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class FrameGuardTest : public FrameFixture, public ::testing::WithParamInterface<FrameCase> {
protected:
    void TearDown() override {
        FailingAllocator::Disarm();
        FrameFixture::TearDown();
    }
};

TEST_P(FrameGuardTest, AFailedAllocationCostsItsOwnPieceOfTheFrame) {
    const FrameCase& c = GetParam();
    ASSERT_TRUE(FrameCapability::Install());
    FrameCallbackList::Append(&CallbackA);
    FrameCallbackList::Append(&CallbackB);
    UpdateList::Append(Handle(1), &UpdateOne);
    UpdateList::Append(Handle(2), &UpdateTwo);
    PostUpdateCallbackList::Append(&PostUpdate);

    // A first frame whole: the game's tick has seen the object and the pass has its copy.
    g_allocating = Allocator::None;
    int object = 0;
    RunFrame(&object);
    RanThisFrame();
    // A third mod, so that the next pass needs a larger copy.
    UpdateList::Append(Handle(3), &UpdateThree);
    const size_t linesBefore = LogLines::FromDebugger().size();

    g_allocating = c.allocating;
    FailingAllocator::FailAt(c.nth);
    RunFrame(&object);
    FailingAllocator::Disarm();
    EXPECT_EQ(FailingAllocator::Failures(), 1u) << "the allocation the case means failed";
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 2u) << "the game's tick ran";
    EXPECT_EQ(RanThisFrame(), c.ran);
    const std::vector<std::string> lines = LogLines::FromDebugger();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + linesBefore, lines.end()),
              std::vector<std::string>{"[ERROR] Lost " + c.lost + ": out of memory"});

    // The next frame is whole again.
    RunFrame(&object);
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 3u);
    EXPECT_EQ(RanThisFrame(), (std::vector<std::string>{"A", "B", "update 1", "update 2",
                                                        "update 3", "post"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, FrameGuardTest,
    ::testing::Values(
        FrameCase{"PassCopy", Allocator::None, 1, {"A", "B", "post"},
                  "the mods' updates of this frame"},
        FrameCase{"FrameCallback", Allocator::Callback, 1,
                  {"B", "update 1", "update 2", "update 3", "post"},
                  "a per-frame routine of this frame"},
        // A mod's update that throws ends the updates of its frame, not the frame.
        FrameCase{"ModUpdate", Allocator::Update, 2, {"A", "B", "post"},
                  "the mods' updates of this frame"},
        FrameCase{"PostUpdate", Allocator::PostUpdate, 2,
                  {"A", "B", "update 1", "update 2", "update 3"},
                  "a per-frame routine of this frame"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
