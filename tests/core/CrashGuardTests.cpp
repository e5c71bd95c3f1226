// The report and the fault guard inside the test program: the report's limit, the crash
// classes and what is not one, a stack overflow, a fault inside the report's own symbol
// lookup, two threads faulting at once, and the final step of shutdown. Each case that
// crashes runs in a child process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <csignal>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "CrashTestSupport.h"
#include "LogLines.h"
#include "TestFiles.h"
#include "core/crash/CrashReport.h"
#include "core/crash/GuardedCall.h"
#include "core/log/Log.h"
#include "platform/posix/PosixControl.h"
#include "standin/game/CrashRoutines.h"
#include "standin/image/GameImage.h"
#include "standin/files/GameFolder.h"
#include "standin/session/Starter.h"

// Deeper until the stack runs out.
extern "C" __attribute__((noinline)) int Standin_Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return 0;
    return Standin_Recurse(depth + 1) + frame[0];
}

namespace {

void Read(void*) { Standin_ReadFault(); }
void Write(void*) { Standin_WriteFault(); }
void IllegalInstruction(void*) { __asm__ __volatile__("ud2"); }
void DivideByZero(void*) {
    __asm__ __volatile__("xor %%ecx, %%ecx\n mov $1, %%eax\n xor %%edx, %%edx\n div %%ecx"
                         ::: "eax", "ecx", "edx");
}
void PrivilegedInstruction(void*) { __asm__ __volatile__("hlt"); }
// A mapped file's page past the file's end has nothing to be read in from.
void InPageError(void* path) {
    const int file = open(static_cast<const char*>(path), O_RDWR | O_CREAT | O_TRUNC, 0600);
    const long page = sysconf(_SC_PAGESIZE);
    if (file < 0 || ftruncate(file, page) != 0) return;
    void* view = mmap(nullptr, page * 2, PROT_READ, MAP_SHARED, file, 0);
    if (view == MAP_FAILED) return;
    volatile const char* beyond = static_cast<const char*>(view) + page;
    (void)*beyond;
}

void Overflow(void*) { Standin_Recurse(0); }

class CrashGuardTest : public ::testing::Test {
protected:
    void SetUp() override { PosixControl::Reset(); }
    void TearDown() override { PosixControl::Reset(); }

    // In the child: the log opened in the folder and the handler registered.
    bool StartReporting() const {
        if (!Log::Open(folder.WideFile("torve.log"))) return false;
        CrashReport::Install();
        return CrashReport::Installed();
    }
    std::vector<std::string> Lines() const {
        return LogLines::FromFile(TestFiles::Read(folder.File("torve.log")));
    }
    std::vector<std::vector<std::string>> Reports() const { return CrashTest::Reports(Lines()); }

    TestFiles::Folder folder;
};

TEST_F(CrashGuardTest, OnlyTheFirstEightCrashesAreReportedAndTheGuardCatchesEveryOne) {
    const ChildEnd end = RunInChild([&] {
        if (!StartReporting()) return 2;
        for (int i = 0; i < 9; ++i) {
            if (CrashReport::GuardedCall(&Read, nullptr)) return 3;
        }
        return 0;
    });
    ASSERT_EQ(end.exitCode, 0);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 8u);
    for (const auto& report : reports) {
        EXPECT_EQ(report.at(1), "[ERROR]   it tried to read 0x00000010");
    }
}

TEST_F(CrashGuardTest, EachCrashClassIsReportedByKindAndAnExceptionOutsideThemWritesNothing) {
    struct Case {
        void (*routine)(void*);
        const char* kind;
    };
    const Case cases[] = {
        {&IllegalInstruction, "illegal instruction"},
        {&DivideByZero, "integer divide by zero"},
        {&PrivilegedInstruction, "privileged instruction"},
        {&InPageError, "in-page error"},
    };
    std::string mapped = folder.File("mapped");
    const ChildEnd end = RunInChild([&] {
        if (!StartReporting()) return 2;
        for (const Case& crash : cases) {
            if (CrashReport::GuardedCall(crash.routine, &mapped[0])) return 3;
        }
        // A breakpoint is no crash: not reported, not caught, and it goes on to end the
        // process as it would have.
        CrashReport::GuardedCall([](void*) { __asm__ __volatile__("int3"); }, nullptr);
        return 4;
    });
    EXPECT_EQ(end.signal, SIGTRAP) << end.exitCode;
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(reports[i].at(0).rfind(std::string("[ERROR] A ") + cases[i].kind + " at 0x", 0),
                  0u)
            << reports[i].at(0);
        // Only an access violation says what it tried.
        EXPECT_EQ(reports[i].at(1).rfind("[ERROR]   eax=", 0), 0u);
    }
    EXPECT_EQ(Lines().back(), CrashTest::kSeparator);
}

TEST_F(CrashGuardTest, AStackOverflowGetsTheShortReportAndIsNotCaught) {
    const ChildEnd end = RunInChild([&] {
        if (!StartReporting()) return 2;
        CrashReport::GuardedCall(&Overflow, nullptr);
        return 3;
    });
    EXPECT_EQ(end.signal, SIGSEGV);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::vector<std::string>& report = reports[0];
    ASSERT_EQ(report.size(), 3u);
    // The place without the symbol engine: module and offset only, in this program.
    const std::string place = CrashTest::ModulePlace(
        CrashTest::AddressOf(reinterpret_cast<void*>(&Standin_Recurse)));
    const std::string program = place.substr(0, place.find('+'));
    const std::string word = CrashTest::kWord;
    EXPECT_TRUE(std::regex_match(report[0], std::regex(R"(\[ERROR\] A stack overflow at 0x)" +
                                                       word + "  " + program + R"(\+0x)" + word)))
        << report[0];
    EXPECT_TRUE(std::regex_match(report[1], std::regex(R"(\[ERROR\]   eax=)" + word + " ebx=" +
                                                       word + " ecx=" + word + " edx=" + word)));
    EXPECT_TRUE(std::regex_match(report[2], std::regex(R"(\[ERROR\]   esi=)" + word + " edi=" +
                                                       word + " esp=" + word + " ebp=" + word)));
}

TEST_F(CrashGuardTest, AFaultInsideTheSymbolLookupCostsTheSymbolsOnly) {
    const ChildEnd end = RunInChild([&] {
        if (!StartReporting()) return 2;
        PosixControl::FaultInSymbolLookup(true);
        if (CrashReport::GuardedCall(&Read, nullptr)) return 3;
        PosixControl::FaultInSymbolLookup(false);
        if (CrashReport::GuardedCall(&Read, nullptr)) return 4;
        return 0;
    });
    ASSERT_EQ(end.exitCode, 0);
    const auto reports = Reports();
    // The lookup's own faults are not reports of their own.
    ASSERT_EQ(reports.size(), 2u);
    const uint32_t at = CrashTest::AddressOf(reinterpret_cast<void*>(&Standin_ReadFault),
                                             Standin_ReadFaultOffset);
    const std::string heading = "[ERROR] A access violation at 0x" + CrashTest::Hex8(at) + "  " +
                                CrashTest::ModulePlace(at);
    EXPECT_EQ(reports[0].at(0), heading);
    EXPECT_FALSE(CrashTest::Names(reports[0], "Standin_Crash"));
    EXPECT_EQ(reports[1].at(0).rfind(heading + " in Standin_ReadFault+0x", 0), 0u);
}

// What the symbol engine gives decides the symbol text: a source line, a name cut to fit, or
// nothing at all when it cannot start or faults as it starts.
TEST_F(CrashGuardTest, ThePlaceCarriesWhatTheSymbolEngineGives) {
    const uint32_t at = CrashTest::AddressOf(reinterpret_cast<void*>(&Standin_ReadFault),
                                             Standin_ReadFaultOffset);
    const std::string heading = "[ERROR] A access violation at 0x" + CrashTest::Hex8(at) + "  " +
                                CrashTest::ModulePlace(at);
    struct Case {
        const char* what;
        void (*prepare)();
        std::string symbol;  // the heading's text after the module and offset
        bool symbols;        // whether callers are named too
    };
    const Case cases[] = {
        {"a source line",
         [] { PosixControl::OverrideSymbol("", "C:\\build\\standin\\CrashRoutines.cpp", 42); },
         " in Standin_ReadFault (CrashRoutines.cpp:42)", true},
        {"a name of 2000 characters",
         [] { PosixControl::OverrideSymbol(std::string(2000, 'n'), "", 0); },
         " in " + std::string(507, 'n'), true},
        {"no engine", [] { PosixControl::FailSymbolEngine(true); }, "", false},
        {"an engine that faults as it starts", [] { PosixControl::FaultInSymbolStart(true); },
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildEnd end = RunInChild([&] {
            c.prepare();
            if (!StartReporting()) return 2;
            if (CrashReport::GuardedCall(&Read, nullptr)) return 3;
            return 0;
        });
        ASSERT_EQ(end.exitCode, 0);
        const auto reports = Reports();
        // The engine's own fault is no report of its own.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].at(0), heading + c.symbol);
        bool callerNamed = false;
        for (size_t i = 4; i < reports[0].size(); ++i) {
            callerNamed = callerNamed || reports[0][i].find(" in ") != std::string::npos;
        }
        EXPECT_EQ(callerNamed, c.symbols);
    }
}

// A fault anywhere inside a report (here in writing its register line) ends that report with
// its closing separator and leaves the next crash its own report.
TEST_F(CrashGuardTest, AFaultInsideTheReportEndsOnlyThatReport) {
    const ChildEnd end = RunInChild([&] {
        if (!StartReporting()) return 2;
        PosixControl::OnDebugOutput([](const char* text) {
            static bool faulted = false;
            if (faulted || std::string(text).find("  eax=") == std::string::npos) return;
            faulted = true;
            Standin_ReadFault();
        });
        if (CrashReport::GuardedCall(&Write, nullptr)) return 3;
        if (CrashReport::GuardedCall(&Read, nullptr)) return 4;
        return 0;
    });
    ASSERT_EQ(end.exitCode, 0);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_EQ(reports[0].size(), 3u);
    EXPECT_EQ(reports[0][1], "[ERROR]   it tried to write 0x00000020");
    EXPECT_EQ(reports[0][2].rfind("[ERROR]   eax=", 0), 0u);
    ASSERT_GE(reports[1].size(), 5u);
    EXPECT_EQ(reports[1][1], "[ERROR]   it tried to read 0x00000010");
    EXPECT_NE(reports[1][0].find(" in Standin_ReadFault+0x"), std::string::npos);
}

TEST_F(CrashGuardTest, TwoThreadsFaultingAtOnceWriteWholeReportsOneAfterTheOther) {
    const ChildEnd end = RunInChild([&] {
        if (!StartReporting()) return 2;
        // The first report's first line waits until the other thread, faulting too, waits for
        // its turn (or, were there no turns, for the log's lock): the two reports overlap.
        static std::atomic<bool> held{false};
        static uint32_t sleeps = 0;
        static uint32_t waits = 0;
        sleeps = PosixControl::BriefSleeps();
        waits = PosixControl::LockWaits();
        PosixControl::OnDebugOutput([](const char*) {
            if (held.exchange(true)) return;
            while (PosixControl::BriefSleeps() == sleeps && PosixControl::LockWaits() == waits) {
                std::this_thread::yield();
            }
        });
        std::atomic<int> ready{0};
        std::atomic<int> caught{0};
        auto fault = [&](void (*routine)(void*)) {
            ++ready;
            while (ready.load() < 2) {
            }
            if (!CrashReport::GuardedCall(routine, nullptr)) ++caught;
        };
        std::thread reader(fault, &Read);
        std::thread writer(fault, &Write);
        reader.join();
        writer.join();
        return caught.load() == 2 ? 0 : 3;
    });
    ASSERT_EQ(end.exitCode, 0);
    const std::vector<std::string> lines = Lines();
    // separator, heading, access, two register lines, callers, separator; twice.
    const std::regex access(R"(\[ERROR\]   it tried to (read|write) 0x000000(10|20))");
    size_t i = 0;
    int reports = 0;
    while (i < lines.size()) {
        ASSERT_EQ(lines[i++], CrashTest::kSeparator);
        ASSERT_LT(i + 4, lines.size());
        EXPECT_EQ(lines[i++].rfind("[ERROR] A access violation at 0x", 0), 0u);
        std::smatch kind;
        ASSERT_TRUE(std::regex_match(lines[i++], kind, access)) << lines[i - 1];
        EXPECT_EQ(kind[1] == "read", kind[2] == "10");
        EXPECT_EQ(lines[i++].rfind("[ERROR]   eax=", 0), 0u);
        EXPECT_EQ(lines[i++].rfind("[ERROR]   esi=", 0), 0u);
        while (i < lines.size() && lines[i].rfind("[ERROR]     called from ", 0) == 0) ++i;
        ASSERT_LT(i, lines.size());
        EXPECT_EQ(lines[i++], CrashTest::kSeparator);
        ++reports;
    }
    EXPECT_EQ(reports, 2);
}

TEST_F(CrashGuardTest, TheFinalStepOfShutdownRemovesTheHandlerAndStopsTheSymbolEngine) {
    Standin::GameFolder game(VESTREL_LIBRARY_PATH);
    ASSERT_TRUE(game.Ok()) << game.Error();
    const ChildEnd end = RunInChild([&] {
        Standin::GameImage image;
        Standin::Starter starter(game.Library());
        if (!image.Map() || !starter.Load() || !starter.Boot()) return 2;
        // The loader library's handler reports; this program's guard catches.
        if (CrashReport::GuardedCall(&Read, nullptr)) return 3;
        if (!PosixControl::SymbolEngineRunning()) return 4;
        starter.Shutdown();
        if (PosixControl::SymbolEngineRunning()) return 5;
        if (CrashReport::GuardedCall(&Read, nullptr)) return 6;
        // Without the handler nothing reaches even the debugger output, where lines go once
        // the log is closed.
        int headings = 0;
        for (const std::string& line : PosixControl::DebugOutput()) {
            if (line.find("A access violation") != std::string::npos) ++headings;
        }
        return headings == 1 ? 0 : 7;
    });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(CrashTest::Reports(LogLines::FromFile(TestFiles::Read(game.Log()))).size(), 1u);
}

TEST(GuardedCallTest, ReturnsWhatTheCallDidAndLetsACppExceptionThroughUnchanged) {
    int calls = 0;
    EXPECT_TRUE(CrashReport::GuardedCall([](void* count) { ++*static_cast<int*>(count); }, &calls));
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(CrashReport::GuardedCall([](void*) { throw std::runtime_error("thrown"); },
                                          nullptr),
                 std::runtime_error);
    // The guard the exception left is gone: a fault now is the next guard's.
    EXPECT_FALSE(CrashReport::GuardedCall(&Read, nullptr));
}

TEST(GuardedCallTest, AFaultEndsOnlyTheInnermostGuardedCall) {
    struct Record {
        bool innerCaught = false;
        bool afterInner = false;
    } record;
    EXPECT_TRUE(CrashReport::GuardedCall(record, +[](Record& outer) {
        outer.innerCaught = !CrashReport::GuardedCall(&Read, nullptr);
        outer.afterInner = true;
    }));
    EXPECT_TRUE(record.innerCaught);
    EXPECT_TRUE(record.afterInner);
}

}  // namespace
