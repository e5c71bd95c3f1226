// The frame capability in a game image loaded away from its preferred base: the routine and
// the game's frame time are both found shifted by the load delta. A program of its own: the
// host module's delta is fixed for the life of the process.
#include <gtest/gtest.h>

#include <vector>

#include "api/OxelHost.h"
#include "core/frame/FrameCapability.h"
#include "core/frame/FrameLists.h"
#include "core/frame/GameStatic.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "platform/posix/PosixControl.h"
#include "standin/stage/FrameTicks.h"
#include "standin/stage/FrameTime.h"
#include "standin/image/ScanLayout.h"

namespace {

using FrameTickRoutine = void(__attribute__((thiscall))*)(void* gameObject);

std::vector<FrameInfo> g_seen;
void OXEL_CALL Update(const FrameInfo* frame) { g_seen.push_back(*frame); }

TEST(FrameShifted, TheFrameTimeIsReadAtTheShiftedAddress) {
    PosixControl::Reset();
    Standin::GameImage image;
    ASSERT_TRUE(image.Map(Standin::ShiftedLayout())) << image.Error();
    ASSERT_NE(image.Delta(), 0);
    ASSERT_TRUE(HostModule::Check());
    ASSERT_TRUE(Signatures::Resolve(SignatureTable::RowOf("Game_FrameTick")));
    ASSERT_TRUE(FrameCapability::Install());

    static char handle;
    UpdateList::Append(reinterpret_cast<ModHandle*>(&handle), &Update);
    int object = 0;
    for (const float time : {0.75f, 0.5f}) {
        Standin::SetFrameTime(image, time);
        reinterpret_cast<FrameTickRoutine>(image.At<uint8_t>(Standin::kGameFrameTickAddress))(
            &object);
    }
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 2u);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].frameTime, 0.75f);
    EXPECT_EQ(g_seen[1].frameTime, 0.5f);
    EXPECT_EQ(g_seen[1].totalTime, 1.25);

    FrameCapability::Uninstall();
    image.Unmap();
}

TEST(FrameShifted, AGameStaticIsFoundAtTheShiftedAddress) {
    Standin::GameImage image;
    ASSERT_TRUE(image.Map(Standin::ShiftedLayout())) << image.Error();
    ASSERT_NE(image.Delta(), 0);
    ASSERT_TRUE(HostModule::Check());
    const uint32_t preferred = Standin::kFrameTimeAddress;
    GameStatic<float> frameTime(preferred);
    EXPECT_EQ(frameTime.Get(), image.At<float>(preferred));
    EXPECT_EQ(GameStatic<float>::Now(preferred), image.At<float>(preferred));
    EXPECT_EQ(GameStatic<float>::At(preferred), image.At<float>(preferred));
    image.Unmap();
}

}  // namespace
