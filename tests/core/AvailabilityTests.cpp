// The availability list: unique exact names in order of first recording.
#include <gtest/gtest.h>

#include "core/mods/Availability.h"

namespace {

// Records a repeated name, a name differing only in case and a null, then checks what the list
// holds. The list outlives a test, so it is cleared before and after.
TEST(AvailabilityTest, RecordsReplacesAndIgnoresNull) {
    Availability::Clear();
    Availability::Set("launcher", true);
    Availability::Set("render", false);
    Availability::Set("launcher", false);
    Availability::Set("Launcher", true);
    Availability::Set(nullptr, true);

    const auto& list = Availability::List();
    // Five calls leave three entries: the second "launcher" overwrites the first in its place, and
    // the null adds nothing.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "launcher");
    EXPECT_FALSE(list[0].available);
    EXPECT_EQ(list[1].name, "render");
    EXPECT_EQ(list[2].name, "Launcher");

    EXPECT_TRUE(Availability::IsAvailable("Launcher"));
    EXPECT_FALSE(Availability::IsAvailable("launcher"));
    EXPECT_FALSE(Availability::IsAvailable("rendre"));  // never recorded
    Availability::Clear();
    EXPECT_TRUE(Availability::List().empty());
}

}  // namespace
