// The direct interface's install before the host module was checked: a program of its own,
// since the check keeps its result for the life of the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LogFolderTest.h"
#include "core/game/HostModule.h"
#include "core/interop/InteropCapability.h"

namespace {

using DirectUnmapped = LogFolderTest;

TEST_F(DirectUnmapped, WithoutTheHostCheckTheTableIsNotOffered) {
    ASSERT_FALSE(HostModule::Done());
    EXPECT_FALSE(InteropCapability::Install());
    EXPECT_EQ(InteropCapability::Table().size, 0u);
    EXPECT_EQ(InteropCapability::Table().Hook, nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[WARN ] The host module is not mapped, so the "
                                                "direct interface is not offered"});
}

}  // namespace
