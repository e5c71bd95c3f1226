// The game check's three steps run inside the test program, in and out of order, against the
// stand-in image; then the bound memory routines are called with their own calling forms.
// One test: the steps keep their results for the life of the process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LogLines.h"
#include "core/game/GameFunctions.h"
#include "core/game/HostModule.h"
#include "core/game/Signatures.h"
#include "platform/posix/PosixControl.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"

namespace {

TEST(GameCheckSteps, RefuseToRunOutOfOrderThenBindTheRunningRoutines) {
    PosixControl::Reset();
    Standin::GameImage image;
    ASSERT_TRUE(image.Map()) << image.Error();

    EXPECT_FALSE(GameFunctions::Bind());
    EXPECT_FALSE(Signatures::ResolveAll());
    EXPECT_EQ(GameFunctions::Alloc(8, "unbound", 1), nullptr);
    EXPECT_TRUE(Standin::Allocator::LiveBlocks().empty());
    EXPECT_EQ(Signatures::Resolved(1), 0u);
    EXPECT_EQ(LogLines::FromDebugger(),
              (std::vector<std::string>{
                  "[ERROR] GameFunctions::Bind called before the game symbols were resolved",
                  "[ERROR] Symbol resolution needs the host module first"}));

    ASSERT_TRUE(HostModule::Check());
    EXPECT_EQ(HostModule::Delta(), 0);
    ASSERT_EQ(HostModule::ExecutableRanges().size(), 1u);
    EXPECT_EQ(HostModule::ExecutableRanges()[0].start, image.Address(Standin::kCodeSectionStart));
    EXPECT_EQ(HostModule::ExecutableRanges()[0].size,
              Standin::kCodeSectionEnd - Standin::kCodeSectionStart);
    ASSERT_TRUE(Signatures::ResolveAll());
    ASSERT_TRUE(GameFunctions::Bind());
    EXPECT_EQ(Signatures::Resolved(SignatureTable::kRowCount), 0u);

    // Once done, each step answers true without a line.
    PosixControl::Reset();
    EXPECT_TRUE(HostModule::Check());
    EXPECT_TRUE(Signatures::ResolveAll());
    EXPECT_TRUE(GameFunctions::Bind());
    EXPECT_TRUE(PosixControl::DebugOutput().empty());

    EXPECT_EQ(Signatures::Resolved(1), image.Address(Standin::kMemAllocTrackedAddress));
    void* block = GameFunctions::Alloc(32, "GameFunctionsTests.cpp", 42);
    ASSERT_NE(block, nullptr);
    const auto live = Standin::Allocator::Find(block);
    ASSERT_TRUE(live.has_value());
    EXPECT_EQ(live->size, 32u);
    EXPECT_EQ(live->line, 42u);

    // The name buffer is handed over in ECX and the text on the stack.
    char name[256];
    std::memset(name, 'x', sizeof name);
    const std::string longName(300, 'n');
    GameFunctions::AssignName(name, longName.c_str());
    EXPECT_EQ(std::string(name), std::string(255, 'n'));
    GameFunctions::AssignName(name, "Morvanth");
    EXPECT_STREQ(name, "Morvanth");

    GameFunctions::Free(block);
    EXPECT_FALSE(Standin::Allocator::Find(block).has_value());
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
}

}  // namespace
