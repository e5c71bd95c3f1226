// The summary of the install step: INFO with the count when everything is available,
// else WARN naming the unavailable capabilities in list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TestFiles.h"
#include "core/log/Log.h"
#include "core/mods/Availability.h"
#include "loader/Capabilities.h"

namespace {

// Marks each capability in the loader's table as available or not, has the summary written to a
// real log file and returns that line for comparison. The availability list is shared state, so it
// is cleared before and after. A second test checks the table itself.
std::string SummaryFor(const std::vector<std::string>& unavailable) {
    Availability::Clear();
    for (const auto& row : Capabilities::Table()) {
        const bool off = std::find(unavailable.begin(), unavailable.end(), row.name) !=
                         unavailable.end();
        Availability::Set(row.name, !off);
    }
    TestFiles::Folder folder;
    EXPECT_TRUE(Log::Open(folder.WideFile("torve.log")));
    Capabilities::WriteSummary();
    Log::Close();
    Availability::Clear();
    const std::string log = TestFiles::Read(folder.File("torve.log"));
    // Cuts off the byte-order mark and the stamp: in "[12:34:56.789] [INFO ] All" the match is the
    // stamp's closing bracket, and two characters on stands "[INFO ]".
    const size_t start = log.find("] [");
    return start == std::string::npos ? log : log.substr(start + 2);
}

TEST(CapabilitiesSummary, NamesWhatIsMissingOrCountsEverything) {
    EXPECT_EQ(SummaryFor({}), "[INFO ] All 32 subsystems are available\r\n");
    // Passed as shader, render but expected as render, shader, which shows that the table's order
    // decides.
    EXPECT_EQ(SummaryFor({"shader", "render"}),
              "[WARN ] These subsystems are not available and mods needing them will be "
              "refused: render, shader\r\n");
}

TEST(CapabilitiesTable, HoldsThirtyTwoUniqueNamesAndOnlyBlockExpressionNeedsNoInstall) {
    std::set<std::string> names;
    for (const auto& row : Capabilities::Table()) {
        names.insert(row.name);
        EXPECT_EQ(row.alwaysAvailable, std::string(row.name) == "block_expression") << row.name;
    }
    // The set drops duplicates, so a repeated name would make it smaller than kCount.
    EXPECT_EQ(names.size(), Capabilities::kCount);
    EXPECT_STREQ(Capabilities::Table()[Capabilities::kCount - 1].name, "block_expression");
}

}  // namespace
