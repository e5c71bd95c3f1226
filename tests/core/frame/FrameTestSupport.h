// What the frame tests share: the game image mapped with Game_FrameTick located as boot
// locates it and the frame capability taken out before and after each test, frames run the
// way the game's main loop runs them, and FrameInfo records compared field by field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "core/HookedGame.h"
#include "core/frame/FrameCapability.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "standin/stage/FrameTime.h"
#include "standin/image/ScanLayout.h"

namespace FrameTest {

// Distinct handles for the update list, which only compares them.
inline ModHandle* Handle(int n) {
    static char keys[16];
    return reinterpret_cast<ModHandle*>(&keys[n]);
}

inline testing::AssertionResult SameFrame(const FrameInfo& seen, const FrameInfo& expected) {
    if (seen.size == expected.size && seen.frameTime == expected.frameTime &&
        seen.totalTime == expected.totalTime && seen.frameNumber == expected.frameNumber) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "got {" << seen.size << ", " << seen.frameTime << ", " << seen.totalTime << ", "
           << seen.frameNumber << "}, expected {" << expected.size << ", "
           << expected.frameTime << ", " << expected.totalTime << ", " << expected.frameNumber
           << "}";
}

class FrameFixture : public HookedGame {
protected:
    void SetUp() override {
        HookedGame::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(HostModule::Check());
        ASSERT_TRUE(Signatures::Resolve(kRow));
        FrameCapability::Uninstall();
        PosixControl::Reset();
    }

    void TearDown() override {
        FrameCapability::Uninstall();
        HookedGame::TearDown();
    }

    uint8_t* FrameTickCode() const { return Address(Standin::kGameFrameTickAddress); }

    // One frame of the game's main loop.
    void RunFrame(void* gameObject) const {
        reinterpret_cast<FrameTickRoutine>(FrameTickCode())(gameObject);
    }

    // The image mapped again with another layout at the same base, and the routine located
    // in it anew.
    void RemapAndResolve(const Standin::ImageLayout& layout) {
        image.Unmap();
        ASSERT_TRUE(image.Map(layout)) << image.Error();
        Signatures::Resolve(kRow);
    }

    static constexpr size_t kRow = SignatureTable::RowOf("Game_FrameTick");
};

}  // namespace FrameTest
