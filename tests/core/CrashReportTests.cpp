// The crash report as the game meets it: the loader library booted in the stand-in game, a
// stand-in routine faulting, and the report read back from torve.log. Every crash happens in
// a child process; the report count belongs to the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "standin/game/CrashRoutines.h"
#include "CrashTestSupport.h"
#include "standin/files/GameFolder.h"
#include "standin/image/GameImage.h"
#include "LogLines.h"
#include "standin/session/Starter.h"
#include "platform/posix/PosixControl.h"

namespace {

using CrashTest::AddressOf;
using CrashTest::Hex8;
using CrashTest::ModulePlace;
using Standin::CrashKind;

// One crash and what its report must say. The kind is passed to the child as an int; the parent
// compares the other fields with the log. The callers are names that must appear, not the complete
// list.
struct CrashCase {
    CrashKind kind;
    std::string heading;
    std::string access;
    // The one general register whose expected value differs from case to case; the others hold
    // fixed patterns.
    uint32_t ecx;
    std::vector<std::string> callers;
};

std::vector<CrashCase> Cases() {
    // The report names the faulting instruction, not the routine's entry, so the offset is added
    // to the routine's address.
    const uint32_t readAt = AddressOf(reinterpret_cast<void*>(&Standin_ReadFault),
                                      Standin_ReadFaultOffset);
    const uint32_t writeAt = AddressOf(reinterpret_cast<void*>(&Standin_WriteFault),
                                       Standin_WriteFaultOffset);
    // Hex8 gives eight digits and substr(6) keeps the last two: an offset of 0x0A becomes
    // 0000000A, then 0A. This holds only for offsets below 0x100. The null call has no offset,
    // because execution itself is at address 0, outside every module; the routine that made the
    // call is therefore expected among the callers.
    return {
        {CrashKind::Read,
         "[ERROR] A access violation at 0x" + Hex8(readAt) + "  " + ModulePlace(readAt) +
             " in Standin_ReadFault+0x" + CrashTest::Hex8(Standin_ReadFaultOffset).substr(6),
         "[ERROR]   it tried to read 0x00000010", Standin::kCrashReadAddress,
         {"Standin_Crash"}},
        {CrashKind::Write,
         "[ERROR] A access violation at 0x" + Hex8(writeAt) + "  " + ModulePlace(writeAt) +
             " in Standin_WriteFault+0x" + CrashTest::Hex8(Standin_WriteFaultOffset).substr(6),
         "[ERROR]   it tried to write 0x00000020", Standin::kCrashWriteAddress,
         {"Standin_Crash"}},
        {CrashKind::CallNull,
         "[ERROR] A access violation at 0x00000000  outside every loaded module",
         "[ERROR]   it tried to execute 0x00000000", 0,
         {"Standin_CallNullFault", "Standin_Crash"}},
    };
}

class CrashReportTest : public ::testing::Test {
protected:
    // Reset on both sides of a test, so that no PosixControl setting passes from one test to the
    // next.
    void SetUp() override { PosixControl::Reset(); }
    void TearDown() override { PosixControl::Reset(); }
};

TEST_F(CrashReportTest, AFaultInAStandinRoutineIsReportedWithItsPlaceAccessRegistersAndCallers) {
    for (const CrashCase& crash : Cases()) {
        SCOPED_TRACE(crash.heading);
        // A new folder for each case gives each its own log, which the check for exactly one
        // report relies on.
        Standin::GameFolder folder(VESTREL_LIBRARY_PATH);
        ASSERT_TRUE(folder.Ok()) << folder.Error();
        // Exit code 2 means the setup failed and 3 that the crash came back. Either way the child
        // was not ended by SIGSEGV, and the signal check fails.
        const ChildEnd end = RunInChild([&] {
            Standin::GameImage image;
            Standin::Starter starter(folder.Library());
            if (!image.Map() || !starter.Load() || !starter.Boot()) return 2;
            Standin_Crash(static_cast<int>(crash.kind));
            return 3;
        });
        // The report never handles the fault: the game ends of it as it would have.
        EXPECT_EQ(end.signal, SIGSEGV);

        // A log that cannot be read counts as empty, so it shows up as zero reports.
        const auto reports = CrashTest::Reports(
            LogLines::FromFile(Standin::GameFolder::ReadFile(folder.Log()).value_or("")));
        ASSERT_EQ(reports.size(), 1u);
        const std::vector<std::string>& report = reports[0];
        // Heading, access, two register lines and at least one caller. The fixed indexes below
        // depend on it.
        ASSERT_GE(report.size(), 5u);
        EXPECT_EQ(report[0], crash.heading);
        EXPECT_EQ(report[1], crash.access);
        EXPECT_EQ(report[2], "[ERROR]   eax=A1A1A1A1 ebx=B2B2B2B2 ecx=" + Hex8(crash.ecx) +
                                 " edx=D4D4D4D4");
        // The stack pointer cannot be known beforehand, so only its form is checked.
        const std::string word = CrashTest::kWord;
        EXPECT_TRUE(std::regex_match(
            report[3],
            std::regex(R"(\[ERROR\]   esi=5E5E5E5E edi=D1D1D1D1 esp=)" + word + " ebp=BE0BE0B0")))
            << report[3];
        // Four lines come before the callers, so a report of 20 lines is the longest accepted.
        EXPECT_LE(report.size() - 4, 16u);
        // The module and offset are required, while the trailing part leaves room for a symbol or
        // none.
        const std::regex caller(R"(\[ERROR\]     called from 0x)" + word + R"(  \S+\+0x)" + word +
                                ".*");
        for (size_t i = 4; i < report.size(); ++i) {
            EXPECT_TRUE(std::regex_match(report[i], caller)) << report[i];
        }
        // The order of the callers is not checked.
        for (const std::string& caller : crash.callers) {
            EXPECT_TRUE(CrashTest::Names(report, caller)) << caller;
        }
    }
}

// The handler is registered before the game is checked: a game the loader does not know is
// left untouched, but a crash in it is still reported.
TEST_F(CrashReportTest, ACrashInAGameTheLoaderDoesNotKnowIsStillReported) {
    Standin::GameFolder folder(VESTREL_LIBRARY_PATH);
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    const ChildEnd end = RunInChild([&] {
        Standin::Starter starter(folder.Library());
        // No game image mapped: the game check fails and boot answers false.
        if (!starter.Load() || starter.Boot()) return 2;
        // Reached only after boot has refused, so a report here shows that the handler outlives
        // the refusal.
        Standin_Crash(static_cast<int>(CrashKind::Write));
        return 3;
    });
    EXPECT_EQ(end.signal, SIGSEGV) << end.exitCode;
    const std::vector<std::string> lines =
        LogLines::FromFile(Standin::GameFolder::ReadFile(folder.Log()).value_or(""));
    const auto reports = CrashTest::Reports(lines);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].at(1), "[ERROR]   it tried to write 0x00000020");
    // Shows that boot refused because the game was not recognised, not for some other reason.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[ERROR] This is not the game Vestrel was built for. No mods are loaded "
                        "and the process is left exactly as it was."),
              lines.end());
}

}  // namespace
