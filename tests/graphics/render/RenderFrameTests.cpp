// The frame's callbacks as the game's frames reach them: frame end before the present, frame
// begin after the game's Render_Begin, the render clock, the present lists around the game's
// present, a lost device, the ids every registration gets, and a mod's unload.
#include <vector>

#include <sys/mman.h>

#include <algorithm>

#include "standin/stage/FrameTime.h"
#include "RenderFixture.h"
#include "graphics/render/RenderLists.h"

namespace {

using namespace RenderTest;

// Records what reaches a mod's callbacks and the present lists while the fixture plays frames,
// then compares the record with the expected order, frame numbers and times. The callbacks are
// plain functions, so they append to file-wide vectors that outlive a test and must be emptied
// before the next one counts. Tests normally call Start before registering, since that installs
// the capability. Some change bytes of a game routine first, so that one hook is refused, and
// check what the interface still offers.
struct Seen {
    char phase;  // 'b' begin, 'e' end
    FrameInfo frame;
    void* user;
};
std::vector<Seen> g_seen;
std::vector<std::string> g_order;

// The frame record is copied, not its pointer kept, so the entry can be read after the callback
// has returned.
void OXEL_CALL OnEnd(const FrameInfo* frame, void* user) { g_seen.push_back({'e', *frame, user}); }
void OXEL_CALL OnBegin(const FrameInfo* frame, void* user) {
    g_seen.push_back({'b', *frame, user});
}
void BeforePresent() { g_order.push_back("before"); }
void AfterPresent() { g_order.push_back("after"); }

class RenderFrame : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        g_seen.clear();
        g_order.clear();
    }
    void SetFrameTime(float seconds) { Standin::SetFrameTime(image, seconds); }
};

// At the end callback the frame time is already added but the frame number has not moved yet. With
// times 0.5 and 0.25, frame 0 reads totals 0.0 at begin and 0.5 at end, and frame 1 reads 0.5 and
// 0.75. The number rises only after the end callbacks, which is why both phases of a frame share
// it.
TEST_F(RenderFrame, BeginAndEndCallbacksSeeOneFrameNumberAndTheClockMovesOnlyAtTheEnd) {
    Start();
    ModHandle* mod = Mod("painter");
    const uint32_t end = Render().AddFrameCallback(mod, &OnEnd, &g_seen);
    const uint32_t begin = Render().AddFrameBeginCallback(mod, &OnBegin, nullptr);
    ASSERT_NE(end, 0u);
    EXPECT_EQ(begin, end + 1) << "one counter for every list";

    // Both times and their sum are exact in binary, so the checks below can use plain equality.
    for (const float time : {0.5f, 0.25f}) {
        SetFrameTime(time);
        ASSERT_EQ(PlayFrame(), Frame::Drawn);
    }
    ASSERT_EQ(g_seen.size(), 4u);
    const char phases[] = {'b', 'e', 'b', 'e'};
    const double times[] = {0.0, 0.5, 0.5, 0.75};
    const uint64_t numbers[] = {0, 0, 1, 1};
    const float frameTimes[] = {0.5f, 0.5f, 0.25f, 0.25f};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_seen[i].phase, phases[i]);
        EXPECT_EQ(g_seen[i].frame.size, 24u);
        EXPECT_EQ(g_seen[i].frame.frameTime, frameTimes[i]);
        EXPECT_EQ(g_seen[i].frame.totalTime, times[i]);
        EXPECT_EQ(g_seen[i].frame.frameNumber, numbers[i]);
    }
    EXPECT_EQ(g_seen[1].user, &g_seen);
    EXPECT_EQ(Device().presents, 2u) << "the game's present runs after the callbacks";
}

TEST_F(RenderFrame, TheClockCountsOnlyPresentsThatHadAFrameCallback) {
    Start();
    // No frame callback exists yet, so these three frames leave the frame number at 0.
    for (int i = 0; i < 3; ++i) PlayFrame();
    ModHandle* early = Mod("early");
    Render().AddFrameCallback(early, &OnEnd, nullptr);
    PlayFrame();
    PlayFrame();
    ModHandle* late = Mod("late");
    Render().AddFrameCallback(late, &OnEnd, late);
    PlayFrame();
    // Two entries come from the first mod alone, with numbers 0 and 1, and two from the frame both
    // mods share, with number 2. Had the first three frames counted, that number would be 5.
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[2].frame.frameNumber, 2u) << "a late mod starts where the clock stands";
    EXPECT_EQ(g_seen[3].frame.frameNumber, 2u);
}

TEST_F(RenderFrame, ALostDeviceSkipsTheCallbacksAndBeforeListButNotThePresentOrTheAfterList) {
    Start();
    BeforePresentList::Append(&BeforePresent);
    AfterPresentList::Append(&AfterPresent);
    ModHandle* mod = Mod("painter");
    Render().AddFrameCallback(mod, &OnEnd, nullptr);
    ASSERT_EQ(PlayFrame(), Frame::Drawn);
    EXPECT_EQ(g_order, (std::vector<std::string>{"before", "after"}));

    Direct3D::Lose(game->Device());
    // The lost frame adds one "after" and no "before", and the frame callback's count stays at
    // one.
    ASSERT_EQ(PlayFrame(), Frame::Lost);
    EXPECT_EQ(g_order, (std::vector<std::string>{"before", "after", "after"}));
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(Render().GetDevice(mod), nullptr) << "no device while lost";

    Direct3D::Regain(game->Device());
    // The frame that resets the device runs no frame callback either; the drawn frame after it
    // continues with number 1.
    ASSERT_EQ(PlayFrame(), Frame::Reset);
    ASSERT_EQ(PlayFrame(), Frame::Drawn);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].frame.frameNumber, 1u) << "the lost frames did not advance the clock";
    EXPECT_EQ(Render().GetDevice(mod), game->Device());
}

// A frame callback that removes the one after it, and then itself.
struct Remover {
    ModHandle* mod;
    uint32_t other;
    uint32_t self;
    int calls = 0;
};
void OXEL_CALL RemoveOthers(const FrameInfo*, void* user) {
    auto* remover = static_cast<Remover*>(user);
    ++remover->calls;
    // One id goes through the frame-specific removal and the other through the general one; both
    // accept what AddFrameCallback returned.
    RenderCapability::Table().RemoveFrameCallback(remover->mod, remover->other);
    RenderCapability::Table().RemoveCallback(remover->mod, remover->self);
}

TEST_F(RenderFrame, ACallbackRemovedDuringTheFrameStillRunsInItAndNotInTheNext) {
    Start();
    ModHandle* mod = Mod("painter");
    // The ids are filled in afterwards, because the record's address is needed as the user pointer
    // before its own id is known.
    Remover remover{mod, 0, 0};
    remover.self = Render().AddFrameCallback(mod, &RemoveOthers, &remover);
    remover.other = Render().AddFrameCallback(mod, &OnEnd, nullptr);
    PlayFrame();
    PlayFrame();
    // Both callbacks still run in the frame that removes them and neither runs in the second, so
    // each count stops at one.
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(RenderFrame, IdsRiseAcrossListsAndModsAndAnotherModsIdIsNotRemoved) {
    Start();
    ModHandle* first = Mod("first");
    ModHandle* second = Mod("second");
    const uint32_t a = Render().AddFrameCallback(first, &OnEnd, nullptr);
    const uint32_t b = Render().AddDeviceCallback(second, [](DeviceEvent, void*, void*) {},
                                                  nullptr);
    const uint32_t c = Render().AddFrameCallback(second, &OnEnd, nullptr);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    EXPECT_EQ(Render().AddFrameCallback(first, nullptr, nullptr), 0u) << "no function";
    // The address of a vector is passed as a handle, so the call has to refuse a pointer that no
    // mod owns.
    EXPECT_EQ(Render().AddFrameCallback(reinterpret_cast<ModHandle*>(&g_seen), &OnEnd, nullptr),
              0u)
        << "no handle";

    // Both removal calls check the owner, so the next frame still runs a and c.
    Render().RemoveCallback(second, a);
    Render().RemoveFrameCallback(second, a);
    PlayFrame();
    EXPECT_EQ(g_seen.size(), 2u) << "the first mod's callback stays";

    // The second mod owns b and c. After its unload only a runs, which adds the third entry, and
    // the device list is empty.
    ModHandle::Unload(second);
    PlayFrame();
    EXPECT_EQ(g_seen.size(), 3u) << "the unload took the second mod's callback";
    EXPECT_EQ(RenderLists::Get().device.Size(), 0u);
}

TEST_F(RenderFrame, WithoutRenderBeginFrameBeginCallbacksAreRefused) {
    // Render_Begin opens with other bytes than the hook expects (someone patched it).
    uint8_t* begin = image.At<uint8_t>(Standin::kRenderBeginAddress);
    // mprotect wants a page-aligned start, so the address is rounded down; two pages are covered
    // in case the opening bytes cross a page boundary.
    ASSERT_EQ(mprotect(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(begin) & ~0xFFFu),
                       0x2000, PROT_READ | PROT_WRITE | PROT_EXEC),
              0);
    begin[6] = 0x01;
    // Has to follow the change, because the opening bytes are compared while installing. The
    // install still succeeds: this hook is optional.
    Start();
    ModHandle* mod = Mod("painter");
    EXPECT_EQ(Render().AddFrameBeginCallback(mod, &OnBegin, nullptr), 0u);
    EXPECT_NE(Render().AddFrameCallback(mod, &OnEnd, nullptr), 0u);
    const std::vector<std::string> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[WARN ] Render_Begin was not hooked, frame-begin callbacks are "
                        "unavailable"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[INFO ] Render interface installed"),
              lines.end());
}

}  // namespace

namespace {

struct DeviceEventSeen {
    DeviceEvent event;
    void* device;
    void* user;
};
std::vector<DeviceEventSeen> g_events;
void OXEL_CALL OnDevice(DeviceEvent event, void* device, void* user) {
    g_events.push_back({event, device, user});
}

TEST_F(RenderFrame, DeviceEventsReachTheModsFromLossToReleaseAndANewDevice) {
    Start();
    // The fixture's SetUp does not empty this vector, so the test does it itself.
    g_events.clear();
    ModHandle* mod = Mod("painter");
    ASSERT_NE(Render().AddDeviceCallback(mod, &OnDevice, mod), 0u);
    void* device = game->Device();
    Direct3D::Lose(device);
    PlayFrame();
    Direct3D::Regain(device);
    ASSERT_EQ(PlayFrame(), Frame::Reset);
    EXPECT_EQ(game->ReleaseDevice(), 0u);
    // The callback was registered once, before the loss, and still gets the event for the new
    // device: a registration is not tied to one device.
    ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);

    ASSERT_EQ(g_events.size(), 4u);
    const DeviceEvent events[] = {OXEL_DEVICE_LOST, OXEL_DEVICE_RESET, OXEL_DEVICE_RELEASED,
                                  OXEL_DEVICE_CREATED};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g_events[i].event, events[i]) << i;
        EXPECT_EQ(g_events[i].user, mod);
    }
    EXPECT_EQ(g_events[0].device, device);
    EXPECT_EQ(g_events[3].device, game->Device());

    // A device is alive at this point, so the release below would add a fifth event if a sink were
    // still attached.
    RenderCapability::Uninstall();
    game->ReleaseDevice();
    EXPECT_EQ(g_events.size(), 4u) << "no sink after the uninstall";
}

}  // namespace

namespace {

// Makes a game routine's first page writable and changes one byte of its prologue, as another
// program patching it would.
void ChangeByte(Standin::GameImage& image, uint32_t routine, size_t offset, uint8_t value) {
    uint8_t* code = image.At<uint8_t>(routine);
    // A failure here returns from this helper only, before the byte is written; the calling test
    // carries on.
    ASSERT_EQ(mprotect(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(code) & ~0xFFFu),
                       0x2000, PROT_READ | PROT_WRITE | PROT_EXEC),
              0);
    code[offset] = value;
}

TEST_F(RenderFrame, ARenderPresentThatOpensOtherwiseLeavesRenderOutAndAMissingDecorationsHookOnlyNarrowsIt) {
    ChangeByte(image, Standin::kRenderPresentAddress, 6, 0x01);
    // Start asserts that the install succeeds, so the attach and the install are done by hand
    // here.
    Standin::Renderer::Attach(image, game->Device(), 640, 480);
    EXPECT_FALSE(RenderCapability::Install());
    EXPECT_EQ(Render().size, 0u);
    std::vector<std::string> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[ERROR] Render_Present does not open as expected (expected 56 8B F1 80 "
                        "7E 20 00, found 56 8B F1 80 7E 20 01)"),
              lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "[INFO ] Render interface installed"),
              lines.end());
    BeforePresentList::Append(&BeforePresent);
    PlayFrame();
    EXPECT_TRUE(g_order.empty()) << "no detour, so no present list runs";
    // Emptied before the second install puts the detour in place, so that no later frame runs
    // BeforePresent.
    BeforePresentList::Clear();

    // Byte 6 goes back to 00, the last of the seven expected bytes in the message above. The
    // changed byte now lies in a routine whose hook the install can do without.
    ChangeByte(image, Standin::kRenderPresentAddress, 6, 0x00);
    ChangeByte(image, Standin::kMenuDrawDecorationsAddress, 5, 0xF0);
    ASSERT_TRUE(RenderCapability::Install());
    lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[WARN ] Menu_DrawDecorations was not hooked, custom backgrounds are "
                        "unavailable"),
              lines.end());
    ModHandle* mod = Mod("painter");
    // The refusal shows as id 0 at registration, while the frame callback below still gets a real
    // id.
    EXPECT_EQ(Render().AddDecorationsCallback(
                  mod, [](const char*, void*) OXEL_CALL -> int { return 1; }, nullptr),
              0u);
    EXPECT_NE(Render().AddFrameCallback(mod, &OnEnd, nullptr), 0u);
}

}  // namespace
