// Scanning through a fake amsi.dll inside the test program: which libraries start a context,
// what a scan hands the service, which verdicts refuse a library, and that a service that
// fails never stops a load.
#include <gtest/gtest.h>

#include "FakeAmsi.h"
#include "core/LogFolderTest.h"
#include "modhost/Amsi.h"
#include "platform/posix/PosixControl.h"

namespace {

// The expected log lines are compared whole, level tag and padding included, so a change to the
// loader's wording has to be made here as well.
const std::string kNotAvailable =
    "[INFO ] AMSI is not available on this system, so mods are loaded unscanned";
const std::string kStarted = "[INFO ] Mods will be scanned through AMSI before they are loaded";
const std::string kWouldNotStart =
    "[WARN ] AMSI is present but would not start, so mods are loaded unscanned";
// Compared with the reason in the returned verdict and not with the log: the refusing cases below
// expect no new log line.
const std::string kMalware = "the installed antivirus identified the mod's DLL as malware";

// The zero in the middle and the 0xFF at the end make the byte comparison catch a scan that treats
// the library as text and stops early.
const std::vector<uint8_t> kLibrary = {0x7F, 'E', 'L', 'F', 1, 2, 3, 0, 0xFF};

class AmsiTest : public LogFolderTest {
protected:
    // The scanner's state is static and outlives the fixture, so a test that leaves early through
    // an ASSERT would hand its context to the next one. Stopping comes first, while the base
    // fixture is still set up.
    void TearDown() override {
        Amsi::Stop();
        LogFolderTest::TearDown();
    }
};

TEST_F(AmsiTest, WithoutAmsiEveryLibraryLoadsUnscanned) {
    Amsi::Start();
    EXPECT_FALSE(Amsi::Active());
    const Amsi::Verdict verdict = Amsi::Scan(kLibrary, "sample.mod");
    EXPECT_FALSE(verdict.refused);
    EXPECT_EQ(Lines(), std::vector<std::string>{kNotAvailable});
}

TEST_F(AmsiTest, StartsOnceScansUnderTheModIdAndStopsWithTheSameContext) {
    // The mapping has to be in place before Start, which looks the library up by this name.
    PosixControl::MapLibrary("amsi.dll", FAKE_AMSI_PATH);
    FakeAmsi fake(FAKE_AMSI_PATH);
    Amsi::Start();
    Amsi::Start();  // amsi.dll is loaded: nothing more
    ASSERT_TRUE(Amsi::Active());
    EXPECT_EQ(fake.Initializes(), 1u);
    EXPECT_EQ(fake.AppName(), u"Vestrel");

    EXPECT_FALSE(Amsi::Scan(kLibrary, "sample.mod").refused);
    EXPECT_EQ(fake.Scans(), 1u);
    EXPECT_EQ(fake.ContentName(), u"sample.mod");
    EXPECT_EQ(fake.ScannedLength(), kLibrary.size());
    EXPECT_EQ(fake.Scanned(), kLibrary);
    EXPECT_TRUE(fake.ScanContextMatched());
    EXPECT_EQ(fake.ScanSession(), nullptr);

    // No bytes, no scan, whatever the service would say.
    fake.Verdict() = 32768;
    // The verdict now set would refuse whatever reached the service, so both the answer and the
    // unchanged scan count show that it was not asked.
    EXPECT_FALSE(Amsi::Scan({}, "empty.mod").refused);
    EXPECT_EQ(fake.Scans(), 1u);

    Amsi::Stop();
    EXPECT_FALSE(Amsi::Active());
    EXPECT_EQ(fake.Uninitializes(), 1u);
    EXPECT_TRUE(fake.UninitializeContextMatched());
    // The refusing verdict is still set, so a scan after Stop passes only because it no longer
    // reaches the service.
    EXPECT_FALSE(Amsi::Scan(kLibrary, "sample.mod").refused);
    EXPECT_EQ(fake.Scans(), 1u);
    EXPECT_FALSE(fake.HeldByOthersAfterRelease());  // freed by Stop
    // One line for the whole test: the second Start, the scans and Stop add nothing to the log.
    EXPECT_EQ(Lines(), std::vector<std::string>{kStarted});
}

TEST_F(AmsiTest, VerdictsFromDetectedOnRefuseAndAFailedScanLetsTheLoadGoOn) {
    PosixControl::MapLibrary("amsi.dll", FAKE_AMSI_PATH);
    FakeAmsi fake(FAKE_AMSI_PATH);
    Amsi::Start();
    ASSERT_TRUE(Amsi::Active());
    const struct {
        // Read as an HRESULT, where only a negative value is a failure. 0x80070015 becomes
        // negative in the cast, so its verdict of 32768 is ignored and the library loads, while
        // status 1 lets the same verdict refuse.
        int32_t status;
        int32_t verdict;
        bool refused;
        // The one line the scan must add to the log, or null when it must add none.
        const char* warning;
    } cases[] = {
        {0, 0, false, nullptr},
        {0, 1, false, nullptr},
        {0, 32767, false, nullptr},  // the last verdict let through
        {0, 32768, true, nullptr},
        {0, 0x7FFFFFFF, true, nullptr},
        {1, 32768, true, nullptr},  // S_FALSE is a success
        {static_cast<int32_t>(0x80070015), 32768, false,
         "[WARN ] The scan of 'sample.mod' did not complete (0x80070015), so it is loaded "
         "unscanned"},
        {static_cast<int32_t>(0x80000000), 0, false,
         "[WARN ] The scan of 'sample.mod' did not complete (0x80000000), so it is loaded "
         "unscanned"},
    };
    for (const auto& c : cases) {
        fake.ScanStatus() = c.status;
        fake.Verdict() = c.verdict;
        // The log grows from case to case, so each one is judged by what it adds.
        const size_t before = Lines().size();
        const Amsi::Verdict verdict = Amsi::Scan(kLibrary, "sample.mod");
        EXPECT_EQ(verdict.refused, c.refused) << c.status << " " << c.verdict;
        EXPECT_EQ(verdict.reason, c.refused ? kMalware : "") << c.status << " " << c.verdict;
        const auto lines = Lines();
        if (c.warning != nullptr) {
            // Fatal on a mismatch, since otherwise the last line could be one left by an earlier
            // case.
            ASSERT_EQ(lines.size(), before + 1);
            EXPECT_EQ(lines.back(), c.warning);
        } else {
            EXPECT_EQ(lines.size(), before) << c.status << " " << c.verdict;
        }
    }
}

TEST_F(AmsiTest, AServiceThatWillNotStartIsReleasedAndLibrariesLoadUnscanned) {
    const struct {
        const char* library;
        int32_t initializeStatus;
        // How often the service's initialize is reached: not at all when an entry point is
        // missing, once when the call itself fails.
        uint32_t initializes;
    } cases[] = {
        {FAKE_AMSI_INCOMPLETE_PATH, 0, 0},  // two of the three entry points
        {FAKE_AMSI_PATH, static_cast<int32_t>(0x80004005), 1},
    };
    for (const auto& c : cases) {
        // Both passes use the same name, so the second also shows that a failed Start is not
        // remembered: the next one tries again with the new library.
        PosixControl::MapLibrary("amsi.dll", c.library);
        FakeAmsi fake(c.library);
        fake.InitializeStatus() = c.initializeStatus;
        fake.Verdict() = 32768;
        const size_t before = Lines().size();

        Amsi::Start();
        EXPECT_FALSE(Amsi::Active()) << c.library;
        EXPECT_EQ(fake.Initializes(), c.initializes) << c.library;
        EXPECT_FALSE(Amsi::Scan(kLibrary, "sample.mod").refused);
        EXPECT_EQ(fake.Scans(), 0u);
        EXPECT_EQ(fake.Uninitializes(), 0u);  // no context was made
        const auto lines = Lines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
                  std::vector<std::string>{kWouldNotStart});
        EXPECT_FALSE(fake.HeldByOthersAfterRelease()) << c.library;
    }
}

}  // namespace
