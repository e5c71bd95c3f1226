// The Direct3D 8 hooks driven as the game drives Direct3D: the game's calls go through the
// stand-in objects' function tables, so the loader's detours run first and the stand-in's own
// methods behind them. The hooks here are those of the loader's code linked into this
// program; events reach a sink the tests set.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <string>
#include <utility>
#include <vector>

#include "LogLines.h"
#include "core/hooks/D3d8.h"
#include "loader/Exports.h"
#include "platform/posix/PosixControl.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"

namespace {

namespace Direct3D = Standin::Direct3D;
namespace D3d8Slot = D3d8Interface;
using Interface = Direct3D::Interface;
using Frame = Standin::GameRenderer::Frame;
using Events = std::vector<std::pair<DeviceEvent, void*>>;

Events g_events;

void RecordEvent(DeviceEvent event, void* device) { g_events.emplace_back(event, device); }

using LogLines::Pointer;

std::vector<std::string> Strings(std::initializer_list<std::string> items) { return items; }

const std::vector<std::string> kDirect3DSlots = {"IDirect3D8 slot 2", "IDirect3D8 slot 15"};
const std::vector<std::string> kAllSlots = {"IDirect3D8 slot 2",        "IDirect3D8 slot 15",
                                            "IDirect3DDevice8 slot 2",  "IDirect3DDevice8 slot 14",
                                            "IDirect3DDevice8 slot 61", "IDirect3DDevice8 slot 72"};

class D3d8Hooks : public ::testing::Test {
protected:
    void SetUp() override {
        D3d8::Unhook();
        Direct3D::Reset();
        PosixControl::Reset();
        D3d8::SetEventSink(&RecordEvent);
        g_events.clear();
    }

    void TearDown() override {
        D3d8::SetEventSink(nullptr);
        D3d8::Unhook();
        Direct3D::Reset();
        PosixControl::Reset();
    }

    // A hooked object and the game's renderer on it.
    Standin::GameRenderer HookedRenderer() {
        void* direct3d = Direct3D::Create();
        EXPECT_EQ(Vestrel_HookD3d8(direct3d), direct3d);
        return Standin::GameRenderer(direct3d);
    }

    static void* CreateTexture(void* device) {
        void* texture = nullptr;
        EXPECT_EQ(Direct3D::Invoke<int32_t>(device, D3d8Slot::Device8::CreateTexture, 64u, 64u, 1u,
                                            0u, 21u, 1u, &texture),
                  D3d8Slot::kOk);
        return texture;
    }

    static int32_t SetTexture(void* device, uint32_t stage, void* texture) {
        return Direct3D::Invoke<int32_t>(device, D3d8Slot::Device8::SetTexture, stage, texture);
    }

    static int32_t Draw(void* device) {
        static const float vertices[3 * 4] = {};
        return Direct3D::Invoke<int32_t>(device, D3d8Slot::Device8::DrawPrimitiveUP,
                                         Direct3D::kTriangleList, 1u,
                                         static_cast<const void*>(vertices), 16u);
    }

    static size_t Draws(void* device) { return Direct3D::Device(device)->draws.size(); }
};

TEST_F(D3d8Hooks, ADeviceCreatedLostResetAndReleasedRaisesTheFourEventsInOrder) {
    Standin::GameRenderer game = HookedRenderer();
    const uint32_t before = D3d8::Incarnation();
    EXPECT_EQ(Direct3D::ReplacedSlots(), kDirect3DSlots);

    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    void* device = game.Device();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(D3d8::Device(), device);
    EXPECT_EQ(D3d8::Incarnation(), before + 1);
    EXPECT_EQ(Direct3D::ReplacedSlots(), kAllSlots);
    EXPECT_EQ(game.DrawFrame(), Frame::Drawn);

    // The window goes away; two resets fail after it is back, the third succeeds.
    Direct3D::Lose(device);
    EXPECT_EQ(game.DrawFrame(), Frame::Lost);
    Direct3D::Regain(device);
    Direct3D::Device(device)->failResets = 2;
    EXPECT_EQ(game.DrawFrame(), Frame::ResetFailed);
    EXPECT_TRUE(D3d8::IsLost());
    EXPECT_EQ(game.DrawFrame(), Frame::ResetFailed);
    EXPECT_EQ(game.DrawFrame(), Frame::Reset);
    EXPECT_FALSE(D3d8::IsLost());
    EXPECT_EQ(game.DrawFrame(), Frame::Drawn);

    EXPECT_EQ(game.ReleaseDevice(), 0u);
    EXPECT_EQ(D3d8::Device(), nullptr);
    EXPECT_EQ(g_events, (Events{{OXEL_DEVICE_CREATED, device},
                                {OXEL_DEVICE_LOST, device},
                                {OXEL_DEVICE_RESET, device},
                                {OXEL_DEVICE_RELEASED, device}}));
    EXPECT_EQ(LogLines::FromDebugger(),
              Strings({"[INFO ] d3d8: Direct3D8 " + Pointer(game.Direct3D()) + " hooked",
                       "[INFO ] d3d8: device " + Pointer(device) + " created, incarnation " +
                           std::to_string(before + 1),
                       "[INFO ] d3d8: device lost", "[INFO ] d3d8: device reset",
                       "[INFO ] d3d8: device released"}));

    // Every call went on to the stand-in's own methods, and the released device's table is
    // its own again while the object stays hooked.
    EXPECT_EQ(Direct3D::Calls(Interface::Device8, D3d8Slot::Device8::Reset), 3u);
    EXPECT_EQ(Direct3D::Calls(Interface::Device8, D3d8Slot::Device8::SetTexture), 2u);
    EXPECT_EQ(Direct3D::Calls(Interface::Device8, D3d8Slot::Device8::DrawPrimitiveUP), 2u);
    EXPECT_EQ(Direct3D::Device(device)->draws.size(), 2u);
    EXPECT_EQ(Direct3D::Device(device)->references, 0u);
    EXPECT_EQ(Direct3D::ReplacedSlots(), kDirect3DSlots);

    D3d8::Unhook();
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{});
}

TEST_F(D3d8Hooks, EachCreationIsANewIncarnationAndReleasingTheObjectUnhooksEverything) {
    Standin::GameRenderer game = HookedRenderer();
    const uint32_t before = D3d8::Incarnation();
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    void* first = game.Device();
    EXPECT_EQ(game.ReleaseDevice(), 0u);
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    void* second = game.Device();
    EXPECT_EQ(D3d8::Incarnation(), before + 2);
    EXPECT_EQ(D3d8::Device(), second);

    // The game lets go of its object with a device still alive: all hooks come out.
    EXPECT_EQ(game.ReleaseDirect3D(), 1u) << "the device keeps a reference";
    EXPECT_EQ(Direct3D::ReplacedSlots(), kAllSlots);
    EXPECT_EQ(game.ReleaseDevice(), 0u);
    EXPECT_EQ(Direct3D::References(game.Direct3D()), 0u);
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{});
    EXPECT_EQ(D3d8::Device(), nullptr);
    EXPECT_EQ(g_events, (Events{{OXEL_DEVICE_CREATED, first},
                                {OXEL_DEVICE_RELEASED, first},
                                {OXEL_DEVICE_CREATED, second},
                                {OXEL_DEVICE_RELEASED, second}}));
}

TEST_F(D3d8Hooks, WhatIsNoHookableObjectIsAnsweredUnchangedAndTouchesNothing) {
    void* unreadable = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(unreadable, MAP_FAILED);
    struct {
        void* table = reinterpret_cast<void*>(0x10);
    } noTable;
    // Readable, but its table holds numbers rather than routines.
    void* numbers[D3d8Interface::Direct3D8::kSlotCount] = {};
    for (uintptr_t slot = 0; slot < D3d8Interface::Direct3D8::kSlotCount; ++slot) {
        numbers[slot] = reinterpret_cast<void*>(slot + 1);
    }
    struct {
        void** table;
    } notDirect3D{numbers};
    void* hooked = Direct3D::Create();
    ASSERT_EQ(Vestrel_HookD3d8(hooked), hooked);
    PosixControl::Reset();

    struct Case {
        const char* what;
        void* object;
        std::vector<std::string> lines;
    };
    const std::string warning = "[WARN ] d3d8: Direct3D8 was not hooked, device events are lost";
    const Case cases[] = {
        {"null", nullptr, {}},
        {"the object already hooked", hooked, {}},
        {"an object in memory that cannot be read", unreadable, {warning}},
        {"an object whose table cannot be read", &noTable, {warning}},
        {"an object whose table holds no routines", &notDirect3D, {warning}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PosixControl::Reset();
        EXPECT_EQ(Vestrel_HookD3d8(c.object), c.object);
        EXPECT_EQ(LogLines::FromDebugger(), c.lines);
        EXPECT_EQ(Direct3D::ReplacedSlots(), kDirect3DSlots) << "the hooked object stays hooked";
    }
    EXPECT_EQ(numbers[D3d8Interface::Direct3D8::Release], reinterpret_cast<void*>(3));
    EXPECT_EQ(numbers[D3d8Interface::Direct3D8::CreateDevice], reinterpret_cast<void*>(16));
    munmap(unreadable, 4096);

    // The hooked object still reports its device.
    Standin::GameRenderer game(hooked);
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    EXPECT_EQ(g_events, (Events{{OXEL_DEVICE_CREATED, game.Device()}}));
}

// Another IDirect3D8 object with a function table of its own: the first object's table gets
// its routines back before the new one is patched, and when the new one cannot be, neither
// object counts as hooked any longer.
TEST_F(D3d8Hooks, AnObjectWithAnotherTableTakesTheHooksOverAndNeverLeavesAStaleRecord) {
    auto* page = static_cast<void**>(
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(page, MAP_FAILED);
    void** ownTable = page + 1;
    for (uint32_t slot = 0; slot < D3d8Slot::Direct3D8::kSlotCount; ++slot) {
        ownTable[slot] = Direct3D::Table(Interface::Direct3D8)[slot];
    }
    page[0] = ownTable;  // the second object: its first word points to its table
    void* second = page;
    void* const standinRelease = ownTable[D3d8Slot::Direct3D8::Release];
    void* const standinCreate = ownTable[D3d8Slot::Direct3D8::CreateDevice];
    void* first = Direct3D::Create();
    ASSERT_EQ(Vestrel_HookD3d8(first), first);

    PosixControl::Reset();
    EXPECT_EQ(Vestrel_HookD3d8(second), second);
    EXPECT_EQ(LogLines::FromDebugger(),
              Strings({"[INFO ] d3d8: Direct3D8 " + Pointer(second) + " hooked"}));
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{}) << "the first table is back";
    EXPECT_NE(ownTable[D3d8Slot::Direct3D8::Release], standinRelease);
    EXPECT_NE(ownTable[D3d8Slot::Direct3D8::CreateDevice], standinCreate);

    // Back to the first object, then the second again with a slot that cannot be written.
    ASSERT_EQ(Vestrel_HookD3d8(first), first);
    EXPECT_EQ(ownTable[D3d8Slot::Direct3D8::Release], standinRelease);
    EXPECT_EQ(ownTable[D3d8Slot::Direct3D8::CreateDevice], standinCreate);
    PosixControl::Reset();
    PosixControl::RefuseProtectionChangeAt(&ownTable[D3d8Slot::Direct3D8::CreateDevice]);
    EXPECT_EQ(Vestrel_HookD3d8(second), second);
    EXPECT_EQ(LogLines::FromDebugger(),
              Strings({"[WARN ] d3d8: Direct3D8 was not hooked, device events are lost"}));
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{});
    EXPECT_EQ(ownTable[D3d8Slot::Direct3D8::Release], standinRelease);

    // The first object's table was put back, so the first object is not hooked now: handed
    // over again, it is hooked again.
    PosixControl::Reset();
    EXPECT_EQ(Vestrel_HookD3d8(first), first);
    EXPECT_EQ(LogLines::FromDebugger(),
              Strings({"[INFO ] d3d8: Direct3D8 " + Pointer(first) + " hooked"}));
    EXPECT_EQ(Direct3D::ReplacedSlots(), kDirect3DSlots);
    Standin::GameRenderer game(first);
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    EXPECT_EQ(g_events, (Events{{OXEL_DEVICE_CREATED, game.Device()}}));
    munmap(page, 4096);
}

TEST_F(D3d8Hooks, ADeviceReleasedTwiceIsReleasedOnce) {
    Standin::GameRenderer game = HookedRenderer();
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    void* device = game.Device();
    EXPECT_EQ(game.ReleaseDevice(), 0u);
    EXPECT_EQ(game.ReleaseDevice(), 0u);
    EXPECT_EQ(Direct3D::Device(device)->overReleases, 1u) << "the second call reached the stand-in";
    EXPECT_EQ(g_events, (Events{{OXEL_DEVICE_CREATED, device}, {OXEL_DEVICE_RELEASED, device}}));
    const std::vector<std::string> lines = LogLines::FromDebugger();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[INFO ] d3d8: device released"), 1);
}

TEST_F(D3d8Hooks, AFailedCreationIsPassedBackWithoutAnEvent) {
    Standin::GameRenderer game = HookedRenderer();
    const uint32_t before = D3d8::Incarnation();
    Direct3D::FailCreateDevice(1);
    EXPECT_EQ(game.CreateDevice(), D3d8Slot::kInvalidCall);
    EXPECT_EQ(game.Device(), nullptr);
    EXPECT_EQ(D3d8::Incarnation(), before);
    EXPECT_EQ(g_events, Events{});
    EXPECT_EQ(Direct3D::ReplacedSlots(), kDirect3DSlots);
}

// A table is patched as one change: a slot that cannot be made writable puts back the slots
// replaced before it in the same table.
TEST_F(D3d8Hooks, ASlotThatCannotBeReplacedLeavesItsWholeTableAsItWas) {
    void* direct3d = Direct3D::Create();
    PosixControl::RefuseProtectionChangeAt(
        &Direct3D::Table(Interface::Direct3D8)[D3d8Slot::Direct3D8::CreateDevice]);
    EXPECT_EQ(Vestrel_HookD3d8(direct3d), direct3d);
    EXPECT_EQ(LogLines::FromDebugger(),
              Strings({"[WARN ] d3d8: Direct3D8 was not hooked, device events are lost"}));
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{});

    PosixControl::Reset();
    ASSERT_EQ(Vestrel_HookD3d8(direct3d), direct3d);
    Standin::GameRenderer game(direct3d);
    const uint32_t before = D3d8::Incarnation();
    PosixControl::RefuseProtectionChangeAt(
        &Direct3D::Table(Interface::Device8)[D3d8Slot::Device8::SetTexture]);
    EXPECT_EQ(game.CreateDevice(), D3d8Slot::kOk) << "the game gets its device all the same";
    EXPECT_EQ(Direct3D::ReplacedSlots(), kDirect3DSlots);
    EXPECT_EQ(LogLines::FromDebugger().back(),
              "[WARN ] d3d8: the device was not hooked, its events are lost");
    EXPECT_EQ(D3d8::Device(), nullptr);
    EXPECT_EQ(D3d8::Incarnation(), before);
    EXPECT_EQ(game.DrawFrame(), Frame::Drawn);
    EXPECT_EQ(g_events, Events{});
}

// A slot that cannot be put back keeps the detour, so it keeps the routine the detour calls.
TEST_F(D3d8Hooks, ASlotThatCannotBePutBackKeepsItsSavedRoutine) {
    Standin::GameRenderer game = HookedRenderer();
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    void* first = game.Device();
    void** resetSlot = &Direct3D::Table(Interface::Device8)[D3d8Slot::Device8::Reset];
    PosixControl::RefuseProtectionChangeAt(resetSlot);
    EXPECT_EQ(game.ReleaseDevice(), 0u);
    std::vector<std::string> stuck = kDirect3DSlots;
    stuck.push_back("IDirect3DDevice8 slot 14");
    EXPECT_EQ(Direct3D::ReplacedSlots(), stuck);

    // The next device shares the table: the other three are replaced again beside it.
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    void* second = game.Device();
    EXPECT_EQ(Direct3D::ReplacedSlots(), kAllSlots);
    Direct3D::Lose(second);
    Direct3D::Regain(second);
    EXPECT_EQ(game.DrawFrame(), Frame::Reset);

    // Taken out while the slot is still refused: that one detour stays, and still works.
    D3d8::Unhook();
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{"IDirect3DDevice8 slot 14"});
    Direct3D::Lose(second);
    Direct3D::Regain(second);
    EXPECT_EQ(game.DrawFrame(), Frame::Reset);
    EXPECT_EQ(Direct3D::Calls(Interface::Device8, D3d8Slot::Device8::Reset), 2u);

    PosixControl::RefuseProtectionChangeAt(nullptr);
    D3d8::Unhook();
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{});
    EXPECT_EQ(g_events, (Events{{OXEL_DEVICE_CREATED, first},
                                {OXEL_DEVICE_RELEASED, first},
                                {OXEL_DEVICE_CREATED, second},
                                {OXEL_DEVICE_LOST, second},
                                {OXEL_DEVICE_RESET, second}}));
}

TEST_F(D3d8Hooks, ATextureOfAnOlderDeviceIsDroppedWithTheDrawThatFollows) {
    Standin::GameRenderer game = HookedRenderer();
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    void* older = game.Device();
    void* oldTexture = CreateTexture(older);
    void* otherOldTexture = CreateTexture(older);
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    void* current = game.Device();
    void* ownTexture = CreateTexture(current);
    ASSERT_GT(D3d8::Incarnation(), 1u);
    const std::string warning =
        "[WARN ] d3d8: a texture from an older device was dropped rather than drawn - the mod "
        "that made it has to load it again on OXEL_DEVICE_CREATED";
    PosixControl::Reset();

    EXPECT_EQ(SetTexture(current, 0, oldTexture), D3d8Slot::kOk);
    EXPECT_EQ(Direct3D::Device(current)->textures[0], nullptr) << "null is bound instead";
    EXPECT_EQ(Draw(older), D3d8Slot::kOk);
    EXPECT_EQ(Draws(older), 1u) << "another device's draw is never skipped";
    EXPECT_EQ(Draw(current), D3d8Slot::kOk);
    EXPECT_EQ(Draws(current), 0u) << "the draw after the dropped texture is skipped";
    EXPECT_EQ(Draw(current), D3d8Slot::kOk);
    EXPECT_EQ(Draws(current), 1u) << "only one draw is skipped";

    // Stage 1 is not tested; any stage-0 call clears a pending skip.
    EXPECT_EQ(SetTexture(current, 1, oldTexture), D3d8Slot::kOk);
    EXPECT_EQ(Direct3D::Device(current)->textures[1], oldTexture);
    EXPECT_EQ(SetTexture(current, 0, otherOldTexture), D3d8Slot::kOk);
    EXPECT_EQ(SetTexture(current, 0, ownTexture), D3d8Slot::kOk);
    EXPECT_EQ(Direct3D::Device(current)->textures[0], ownTexture);
    EXPECT_EQ(Draw(current), D3d8Slot::kOk);
    EXPECT_EQ(Draws(current), 2u);
    EXPECT_EQ(Direct3D::Device(current)->draws.back().texture, ownTexture);

    EXPECT_EQ(LogLines::FromDebugger(), std::vector<std::string>{warning})
        << "two older textures in one incarnation warn once";
    EXPECT_EQ(Direct3D::Texture(oldTexture)->references, 2u)
        << "the device reference the test took was given back; stage 1 holds one";
}

// A draw skipped for a dropped texture belongs to the device the texture was dropped on: a
// device created before that draw draws its own first one.
TEST_F(D3d8Hooks, ASkipPendingOnOneDeviceIsNotTheNextDevicesDraw) {
    void* direct3d = Direct3D::Create();
    ASSERT_EQ(Vestrel_HookD3d8(direct3d), direct3d);
    Standin::GameRenderer older(direct3d);
    Standin::GameRenderer current(direct3d);
    Standin::GameRenderer next(direct3d);
    ASSERT_EQ(older.CreateDevice(), D3d8Slot::kOk);
    void* oldTexture = CreateTexture(older.Device());
    ASSERT_EQ(current.CreateDevice(), D3d8Slot::kOk);
    EXPECT_EQ(SetTexture(current.Device(), 0, oldTexture), D3d8Slot::kOk);
    EXPECT_EQ(Direct3D::Device(current.Device())->textures[0], nullptr);

    ASSERT_EQ(next.CreateDevice(), D3d8Slot::kOk);
    EXPECT_EQ(D3d8::Device(), next.Device());
    EXPECT_EQ(Draw(next.Device()), D3d8Slot::kOk);
    EXPECT_EQ(Draws(next.Device()), 1u);
}

// The first device of the process has nothing older than it: its textures are never tested.
TEST_F(D3d8Hooks, TheFirstDevicesTexturesAreNeverTested) {
    if (D3d8::Incarnation() != 0) GTEST_SKIP() << "a device was created before in this process";
    // A device the game made before it handed its object over is none the loader knows.
    void* direct3d = Direct3D::Create();
    Standin::GameRenderer unseen(direct3d);
    ASSERT_EQ(unseen.CreateDevice(), D3d8Slot::kOk);
    void* texture = CreateTexture(unseen.Device());
    ASSERT_EQ(Vestrel_HookD3d8(direct3d), direct3d);
    Standin::GameRenderer game(direct3d);
    ASSERT_EQ(game.CreateDevice(), D3d8Slot::kOk);
    ASSERT_EQ(D3d8::Incarnation(), 1u);
    EXPECT_EQ(SetTexture(game.Device(), 0, texture), D3d8Slot::kOk);
    EXPECT_EQ(Direct3D::Device(game.Device())->textures[0], texture);
    EXPECT_EQ(Draw(game.Device()), D3d8Slot::kOk);
    EXPECT_EQ(Draws(game.Device()), 1u);
    EXPECT_EQ(Direct3D::Calls(Interface::Texture8, D3d8Slot::Texture8::GetDevice), 0u);
}

}  // namespace
