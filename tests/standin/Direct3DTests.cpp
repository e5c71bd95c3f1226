// The stand-in's Direct3D 8 on its own, as the game uses it: the records of what a device drew,
// device loss and reset, and the references objects hold on one another.
#include <gtest/gtest.h>

#include <cstring>

#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"

namespace {

namespace Direct3D = Standin::Direct3D;
namespace Device8 = D3d8Interface::Device8;
using Frame = Standin::GameRenderer::Frame;

// Makes no device itself: each test builds its own renderer, which is destroyed at the end of the
// test body, before TearDown resets the records.
class StandinDirect3D : public ::testing::Test {
protected:
    void SetUp() override { Direct3D::Reset(); }
    void TearDown() override { Direct3D::Reset(); }
};

TEST_F(StandinDirect3D, ADeviceRecordsEachDrawWithTheStateInForce) {
    Standin::GameRenderer game(Direct3D::Create());
    ASSERT_EQ(game.CreateDevice(), D3d8Interface::kOk);
    void* device = game.Device();
    void* texture = nullptr;
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device, Device8::CreateTexture, 32u, 16u, 1u, 0u, 21u, 1u,
                                        &texture),
              D3d8Interface::kOk);
    // Blending is off by default, so finding 1 in the draw's own states later shows that they were
    // taken from the device.
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device, Device8::SetRenderState, 27u, 1u),
              D3d8Interface::kOk);  // D3DRS_ALPHABLENDENABLE
    EXPECT_EQ(game.DrawFrame(texture), Frame::Drawn);

    const Direct3D::DeviceRecord& record = *Direct3D::Device(device);
    ASSERT_EQ(record.draws.size(), 1u);
    const Direct3D::Draw& draw = record.draws[0];
    EXPECT_EQ(draw.primitiveType, Direct3D::kTriangleList);
    EXPECT_EQ(draw.primitiveCount, 1u);
    EXPECT_EQ(draw.stride, 28u);
    // Three vertices of 28 bytes, kept in the record itself. The size is asserted because the copy
    // below reads from the front of it.
    ASSERT_EQ(draw.vertices.size(), 3u * 28u);
    float firstX = 0;
    std::memcpy(&firstX, draw.vertices.data(), sizeof firstX);
    EXPECT_EQ(firstX, 320.0f);
    EXPECT_EQ(draw.texture, texture);
    EXPECT_EQ(draw.vertexShader, 0x144u);
    EXPECT_EQ(draw.renderStates.at(27), 1u);
    EXPECT_EQ(record.scenes, 1u);
    EXPECT_EQ(record.presents, 1u);
    // One reference belongs to this test, from CreateTexture, and the other to the stage the frame
    // bound it to.
    EXPECT_EQ(Direct3D::Texture(texture)->references, 2u) << "stage 0 holds one";
}

// Code that saves a state, sets its own and puts the saved one back must get Direct3D's
// defaults for states nobody set, not zeros (a zero COLOROP is no operation at all).
TEST_F(StandinDirect3D, StatesNobodySetReadAsDirect3DsDefaults) {
    Standin::GameRenderer game(Direct3D::Create());
    ASSERT_EQ(game.CreateDevice(), D3d8Interface::kOk);
    void* device = game.Device();
    const auto renderState = [&](uint32_t state) {
        // Not a default of any state checked here, so a call that reported success without writing
        // a value would be noticed.
        uint32_t value = 0xDEAD;
        EXPECT_EQ(Direct3D::Invoke<int32_t>(device, Device8::GetRenderState, state, &value),
                  D3d8Interface::kOk);
        return value;
    };
    const auto stageState = [&](uint32_t stage, uint32_t type) {
        uint32_t value = 0xDEAD;
        EXPECT_EQ(Direct3D::Invoke<int32_t>(device, Device8::GetTextureStageState, stage, type,
                                            &value),
                  D3d8Interface::kOk);
        return value;
    };
    struct Case {
        uint32_t state, value;
    };
    // The game's device has a depth buffer, so depth testing starts on.
    for (const Case c : {Case{7, 1}, {14, 1}, {15, 0}, {19, 2}, {20, 1}, {22, 3}, {27, 0},
                         {28, 0}, {137, 1}}) {
        EXPECT_EQ(renderState(c.state), c.value) << "render state " << c.state;
    }
    for (const Case c : {Case{1, 4}, {2, 2}, {3, 1}, {4, 2}, {5, 2}, {6, 1}}) {
        EXPECT_EQ(stageState(0, c.state), c.value) << "stage 0 state " << c.state;
    }
    // The same state reads 4 on stage 0, so a default depends on the stage as well as on the
    // state's number.
    EXPECT_EQ(stageState(1, 1), 1u) << "stage 1 is disabled";
    // The default was 3, so reading 1 back shows that a set value wins over the default.
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device, Device8::SetRenderState, 22u, 1u),
              D3d8Interface::kOk);
    EXPECT_EQ(renderState(22), 1u) << "a state set reads as set";
}

// Steps through the renderer's frame results in order: drawn, lost, reset failed, reset, drawn
// again. The totals at the end depend on that exact run of frames.
TEST_F(StandinDirect3D, ALostDeviceDrawsNothingUntilItIsResetToItsDefaults) {
    Standin::GameRenderer game(Direct3D::Create());
    ASSERT_EQ(game.CreateDevice(), D3d8Interface::kOk);
    void* device = game.Device();
    // The reference is used across the loss and the reset, since the device keeps one record
    // throughout.
    Direct3D::DeviceRecord& record = *Direct3D::Device(device);
    EXPECT_EQ(game.DrawFrame(), Frame::Drawn);
    // Gives the reset something to clear.
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device, Device8::SetRenderState, 27u, 1u),
              D3d8Interface::kOk);

    Direct3D::Lose(device);
    EXPECT_EQ(game.DrawFrame(), Frame::Lost);
    // The contents do not matter here: the answer expected is that the device is lost, not that
    // the call was invalid.
    int parameters[13] = {};
    EXPECT_EQ(Direct3D::Invoke<int32_t>(device, Device8::Reset, static_cast<void*>(parameters)),
              D3d8Interface::kDeviceLost)
        << "no reset while the window is away";
    Direct3D::Regain(device);
    // Makes one reset fail after the device is back. The next frame uses that failure up and the
    // one after it succeeds.
    record.failResets = 1;
    EXPECT_EQ(game.DrawFrame(), Frame::ResetFailed);
    EXPECT_EQ(game.DrawFrame(), Frame::Reset);
    // No state counts as set any more, so reads fall back to the defaults.
    EXPECT_TRUE(record.renderStates.empty());
    // Neither the reset refused during the loss nor the one made to fail is counted.
    EXPECT_EQ(record.resets, 1u);
    EXPECT_EQ(game.DrawFrame(), Frame::Drawn);
    // Of five frames only the first and the last drew and presented.
    EXPECT_EQ(record.draws.size(), 2u);
    EXPECT_EQ(record.presents, 2u);
}

TEST_F(StandinDirect3D, ObjectsHoldTheirMakersUntilTheyGo) {
    Standin::GameRenderer game(Direct3D::Create());
    ASSERT_EQ(game.CreateDevice(), D3d8Interface::kOk);
    void* device = game.Device();
    void* texture = nullptr;
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device, Device8::CreateTexture, 8u, 8u, 1u, 0u, 21u, 1u,
                                        &texture),
              D3d8Interface::kOk);
    // One reference is the game's and one the device's, as a device holds the object that made it.
    EXPECT_EQ(Direct3D::References(game.Direct3D()), 2u);
    EXPECT_EQ(game.ReleaseDirect3D(), 1u);
    // The game's reference goes and the texture's stays, so the device lives on without its owner.
    EXPECT_EQ(game.ReleaseDevice(), 1u) << "the texture keeps its device";
    // The last reference to the texture sets off the chain: the texture lets go of the device,
    // which falls to 0 and lets go of Direct3D, which falls to 0 as well.
    EXPECT_EQ(Direct3D::Invoke<uint32_t>(texture, D3d8Interface::Texture8::Release), 0u);
    EXPECT_EQ(Direct3D::Device(device)->references, 0u);
    EXPECT_EQ(Direct3D::References(game.Direct3D()), 0u);
    // One release too many: the count stays at 0 instead of wrapping round, and the record, still
    // readable after the device has gone, notes it in overReleases.
    EXPECT_EQ(game.ReleaseDevice(), 0u);
    EXPECT_EQ(Direct3D::Device(device)->overReleases, 1u);
    EXPECT_TRUE(Direct3D::ReplacedSlots().empty());
}

}  // namespace
