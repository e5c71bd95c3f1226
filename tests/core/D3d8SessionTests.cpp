// The Direct3D 8 hooks of the loaded loader library, from the starter's hand-over of the
// game's object to the end of the game: the device's lines in torve.log, and every slot of
// every function table holding its own routine again once the loader is gone.
#include <algorithm>
#include <string>
#include <vector>

#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "LoaderSession.h"

namespace {

namespace Direct3D = Standin::Direct3D;
using Frame = Standin::GameRenderer::Frame;

using LogLines::Pointer;

// The lines of the Direct3D 8 hooks, in order.
std::vector<std::string> DeviceLines(const std::vector<std::string>& lines) {
    std::vector<std::string> device;
    std::copy_if(
        lines.begin(), lines.end(), std::back_inserter(device),
        [](const std::string& line) { return line.find("] d3d8: ") != std::string::npos; });
    return device;
}

class D3d8Session : public LoaderSession {
protected:
    void SetUp() override {
        Direct3D::Reset();
        LoaderSession::SetUp();
    }
    void TearDown() override {
        LoaderSession::TearDown();
        Direct3D::Reset();
    }
};

TEST_F(D3d8Session, TheGamesDeviceIsFollowedFromCreationToReleaseAndShutdownPutsBackEverySlot) {
    ASSERT_TRUE(starter.Boot());
    void* direct3d = Direct3D::Create();
    ASSERT_EQ(starter.HookD3d8(direct3d), direct3d);
    Standin::GameRenderer game(direct3d);
    ASSERT_EQ(game.CreateDevice(), D3d8Interface::kOk);
    void* device = game.Device();
    EXPECT_EQ(game.DrawFrame(), Frame::Drawn);
    Direct3D::Lose(device);
    EXPECT_EQ(game.DrawFrame(), Frame::Lost);
    Direct3D::Regain(device);
    EXPECT_EQ(game.DrawFrame(), Frame::Reset);
    EXPECT_EQ(game.DrawFrame(), Frame::Drawn);
    EXPECT_EQ(game.ReleaseDevice(), 0u);

    // A second device is still alive when the game ends.
    ASSERT_EQ(game.CreateDevice(), D3d8Interface::kOk);
    EXPECT_EQ(Direct3D::ReplacedSlots().size(), 6u);
    starter.Shutdown();
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{});
    EXPECT_EQ(game.DrawFrame(), Frame::Drawn) << "the game goes on drawing without the loader";

    EXPECT_EQ(DeviceLines(Lines()),
              (std::vector<std::string>{
                  "[INFO ] d3d8: Direct3D8 " + Pointer(direct3d) + " hooked",
                  "[INFO ] d3d8: device " + Pointer(device) + " created, incarnation 1",
                  "[INFO ] d3d8: device lost",
                  "[INFO ] d3d8: device reset",
                  "[INFO ] d3d8: device released",
                  "[INFO ] d3d8: device " + Pointer(game.Device()) + " created, incarnation 2",
              }));
    EXPECT_EQ(Direct3D::Device(device)->resets, 1u);
    EXPECT_EQ(Direct3D::Device(device)->draws.size(), 2u);
}

// The starter may hand the object over whether or not boot ran; the end of the game takes the
// hooks out all the same.
TEST_F(D3d8Session, AnObjectHookedWithoutBootIsUnhookedAtTheEnd) {
    void* direct3d = Direct3D::Create();
    ASSERT_EQ(starter.HookD3d8(direct3d), direct3d);
    Standin::GameRenderer game(direct3d);
    ASSERT_EQ(game.CreateDevice(), D3d8Interface::kOk);
    EXPECT_EQ(Direct3D::ReplacedSlots().size(), 6u);
    const std::vector<std::string> debugger = LogLines::FromDebugger();
    EXPECT_NE(
        std::find(debugger.begin(), debugger.end(),
                  "[INFO ] d3d8: device " + Pointer(game.Device()) + " created, incarnation 1"),
        debugger.end());

    starter.Shutdown();
    EXPECT_EQ(Direct3D::ReplacedSlots(), std::vector<std::string>{});
    EXPECT_EQ(game.ReleaseDevice(), 0u);
    EXPECT_EQ(game.ReleaseDirect3D(), 0u);
}

}  // namespace
