// The core operations as a mod calls them through its record: the log at each level, the
// getters, and what each answers for a handle or text that is no such thing. The sample
// follower mod shows the loader's folder as a mod sees it.
#include <algorithm>
#include <cstring>

#include "ModFixture.h"
#include "core/log/LogBudget.h"
#include "core/mods/CoreOperations.h"
#include "core/mods/ModError.h"
#include "core/text/Paths.h"

namespace {

class CoreOperationsTest : public ModFixture {
protected:
    void SetUp() override {
        ModFixture::SetUp();
        ASSERT_TRUE(stray.Ok());
        std::memcpy(stray.StraddlingEnd(), "OX", 2);
        // A record that begins with the tag but that the loader never handed out, its strings
        // pointing nowhere.
        std::memcpy(stray.Committed(), "OXEL", 4);
        std::memset(stray.Committed() + 4, 0x41, 1024);
        mod = NewHandle("tester", "2.3.4");
        ModApi::Build(mod);
        untagged = NewHandle("untagged");
        untagged->tag = 0x4D45584F;  // "OXEM"
    }

    // Everything a mod might pass as its handle that is none.
    std::vector<std::pair<const char*, ModHandle*>> BadHandles() const {
        return {{"null", nullptr},
                {"unmapped", static_cast<ModHandle*>(stray.Unmapped())},
                {"tag running off the mapped page", static_cast<ModHandle*>(stray.StraddlingEnd())},
                {"untagged", untagged},
                {"forged", reinterpret_cast<ModHandle*>(stray.Committed())}};
    }

    StrayAddresses stray;
    ModHandle* mod = nullptr;
    ModHandle* untagged = nullptr;
};

TEST_F(CoreOperationsTest, LogWritesTheModsTextAtItsLevelAsPlainText) {
    const struct {
        int level;
        const char* text;
        const char* line;
    } cases[] = {
        {0, "info", "[INFO ] [tester] info"},
        {1, "warn", "[WARN ] [tester] warn"},
        {2, "error", "[ERROR] [tester] error"},
        {7, "seven", "[INFO ] [tester] seven"},
        {-1, "minus one", "[INFO ] [tester] minus one"},
        // Directives in a mod's text are not the loader's format.
        {0, "100% %s %n %d", "[INFO ] [tester] 100% %s %n %d"},
        {0, "", "[INFO ] [tester] "},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        mod->host.Log(mod, c.level, c.text);
        expected.push_back(c.line);
    }
    EXPECT_EQ(Lines(), expected);
}

TEST_F(CoreOperationsTest, LogAndFatalRefuseInvalidHandlesAndTexts) {
    std::vector<std::pair<std::string, std::pair<ModHandle*, const char*>>> calls;
    for (const auto& [what, handle] : BadHandles()) calls.push_back({what, {handle, "text"}});
    calls.push_back({"null text", {mod, nullptr}});
    calls.push_back({"unmapped text", {mod, static_cast<const char*>(stray.Unmapped())}});

    for (const auto& [what, call] : calls) {
        const size_t before = Lines().size();
        CoreOperations::Log(call.first, 0, call.second);
        CoreOperations::Fatal(call.first, call.second);
        std::vector<std::string> lines = Lines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "[ERROR] A mod called Log with an invalid handle or message",
                             "[ERROR] A mod called Fatal with an invalid handle or message"}))
            << what;
    }
}

// The mod's text is read only as far as memory is there, and no further than a line holds:
// one that runs into a page that is gone is refused, one longer than a line is cut.
TEST_F(CoreOperationsTest, LogAndFatalReadTheTextOnlyWhereItIsMapped) {
    StrayAddresses page;
    ASSERT_TRUE(page.Ok());
    char* const start = page.Committed();
    char* const end = static_cast<char*>(page.Unmapped());
    std::memset(start, 'A', static_cast<size_t>(end - start));
    std::memcpy(end - 5, "last", 5);
    // The log cuts a message to 2047 characters, "[tester] " and "FATAL: " included.
    const std::string cut(2047 - 9, 'A');
    const std::string fatalCut(2047 - 16, 'A');

    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a text ending in the page's last byte", end - 5,
         {"[INFO ] [tester] last", "[ERROR] [tester] FATAL: last"}},
        {"a text running into an unmapped page", end - 100,
         {"[ERROR] A mod called Log with an invalid handle or message",
          "[ERROR] A mod called Fatal with an invalid handle or message"}},
        {"a text longer than a line", start,
         {"[INFO ] [tester] " + cut, "[ERROR] [tester] FATAL: " + fatalCut}},
    };
    for (const auto& c : cases) {
        // Only the first text has its zero; the others run on to the gap.
        end[-1] = c.text == end - 5 ? '\0' : 'A';
        const size_t before = Lines().size();
        CoreOperations::Log(mod, 0, c.text);
        CoreOperations::Fatal(mod, c.text);
        std::vector<std::string> lines = Lines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

// A mod's lines past its budget of a second are dropped and counted; the count is told once
// its second is over, at its next line or when its handle goes.
TEST_F(CoreOperationsTest, ALogFloodIsCutToTheRateAndTheDroppedLinesAreCounted) {
    const uint32_t cap = LogBudget::kLinesPerSecond;
    ModHandle* other = NewHandle("other");
    // A second that wraps past 2^32, as GetTickCount does.
    const uint32_t start = 0xFFFFFE00u;
    PosixControl::FixClock(start);
    for (uint32_t i = 0; i < cap + 50; ++i) CoreOperations::Log(mod, 0, "flood");
    CoreOperations::Log(other, 1, "its own budget");
    PosixControl::FixClock(start + 999);
    CoreOperations::Log(mod, 0, "flood");
    PosixControl::FixClock(start + 1000);
    CoreOperations::Log(mod, 2, "a new second");
    for (uint32_t i = 0; i < cap; ++i) CoreOperations::Log(mod, 0, "flood");
    const std::string dropped = " log line(s) dropped: more than " + std::to_string(cap) +
                                " a second";

    std::vector<std::string> expected(cap, "[INFO ] [tester] flood");
    expected.push_back("[WARN ] [other] its own budget");
    expected.push_back("[WARN ] [tester] 51" + dropped);
    expected.push_back("[ERROR] [tester] a new second");
    expected.insert(expected.end(), cap - 1, "[INFO ] [tester] flood");
    EXPECT_EQ(Lines(), expected);

    handles.erase(std::find(handles.begin(), handles.end(), mod));
    ModHandle::Delete(mod);
    EXPECT_EQ(Lines().back(), "[WARN ] [tester] 1" + dropped);
}

// A loop over a bad text, with the mod's handle or with none, is cut to the same rate: each
// refusal's line counts against the mod's budget, or against the one of calls without a handle.
TEST_F(CoreOperationsTest, RefusedLinesAreCutToTheRateToo) {
    const uint32_t cap = LogBudget::kLinesPerSecond;
    const uint32_t start = 5000;
    PosixControl::FixClock(start);
    for (uint32_t i = 0; i < cap + 10; ++i) CoreOperations::Log(mod, 0, nullptr);
    for (uint32_t i = 0; i < cap + 20; ++i) CoreOperations::Log(nullptr, 0, "text");
    PosixControl::FixClock(start + 1000);
    CoreOperations::Log(mod, 0, nullptr);
    CoreOperations::Log(nullptr, 0, "text");
    const std::string refused = "[ERROR] A mod called Log with an invalid handle or message";
    const std::string dropped = " log line(s) dropped: more than " + std::to_string(cap) +
                                " a second";

    std::vector<std::string> expected(2 * cap, refused);
    expected.push_back("[WARN ] [tester] 10" + dropped);
    expected.push_back(refused);
    expected.push_back("[WARN ] [calls without a valid handle] 20" + dropped);
    expected.push_back(refused);
    EXPECT_EQ(Lines(), expected);
}

TEST_F(CoreOperationsTest, GettersAnswerEmptyOrZeroForInvalidHandles) {
    ModError::Set(mod, OXEL_ERROR_REFUSED, "held by %s", "another mod");
    EXPECT_STREQ(CoreOperations::GetModId(mod), "tester");
    EXPECT_STREQ(CoreOperations::GetModVersion(mod), "2.3.4");
    EXPECT_STREQ(CoreOperations::GetLastErrorText(mod), "held by another mod");
    EXPECT_EQ(CoreOperations::GetLastErrorCode(mod), 5);

    for (const auto& [what, handle] : BadHandles()) {
        EXPECT_STREQ(CoreOperations::GetModId(handle), "") << what;
        EXPECT_STREQ(CoreOperations::GetModVersion(handle), "") << what;
        EXPECT_STREQ(CoreOperations::GetLastErrorText(handle), "") << what;
        EXPECT_EQ(CoreOperations::GetLastErrorCode(handle), 0) << what;
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(CoreOperationsTest, LoaderFacts) {
    EXPECT_STREQ(mod->host.GetLoaderVersion(), "0.1.0");
    EXPECT_EQ(mod->host.GetApiVersion(), 1);
    // No host check has run in this program.
    EXPECT_EQ(mod->host.GetHostModule(), nullptr);
}

TEST_F(CoreOperationsTest, FollowerSeesTheLoaderFolderInUtf8) {
    // Before the paths are set there is no folder to give, and none is kept.
    EXPECT_STREQ(CoreOperations::GetLoaderDirectory(), "");
    PosixControl::OverrideModuleFileName(nullptr, u"C:\\Games\\Morvanth \u00C9t\u00E9\\Vestrel.dll");
    ASSERT_TRUE(Paths::Init());

    ModHandle* follower = NewHandle("sample_follower");
    ASSERT_TRUE(LoadSample(follower, "sample_follower"));
    ASSERT_EQ(Init(follower), 0);
    ModHandle::Unload(follower);

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[INFO ] [sample_follower] following sample_greeter from "
                           "C:\\Games\\Morvanth \xC3\x89t\xC3\xA9",
                           "[INFO ] [sample_follower] the game's module is not known, the last "
                           "error code 0",
                           "[INFO ] [sample_follower] sample_follower stops",
                       }));
}

}  // namespace
