// The log's file, line format, escaping, truncation, flushing, fallback name, console rule
// and the final step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <regex>
#include <thread>

#include "LogLines.h"
#include "TestFiles.h"
#include "core/log/Log.h"
#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

namespace {

// Group 1 is the level, padded to five characters, and group 2 the message. The closing \r is part
// of the pattern because std::getline removes only the \n. In this grammar "." matches neither \r
// nor \n, so a stray carriage return inside a message fails the match too.
const std::regex kLine(R"(\[\d\d:\d\d:\d\d\.\d\d\d\] \[(INFO |WARN |ERROR|\?\?\?\?\?)\] (.*)\r)");
const std::string kBom = "\xEF\xBB\xBF";
// A separator carries neither time nor level, so kLine does not match it and the tests compare it
// whole.
const std::string kSeparatorLine = std::string(60, '-') + "\r\n";

class LogTest : public testing::Test {
protected:
    // Injected failures and the environment belong to the whole process, so both are cleared
    // before each test; a VESTREL_CONSOLE inherited from the shell would otherwise open a console.
    // The log is not opened here, because many tests must first place an old file, refuse a name
    // or set the variable.
    void SetUp() override {
        PosixControl::Reset();
        unsetenv("VESTREL_CONSOLE");
    }
    // Closes the log even when a failed ASSERT left the test before its own Close. After most
    // tests this is a second Close, so closing a closed log has to be harmless. It runs before the
    // folder member is destroyed.
    void TearDown() override {
        Log::Close();
        unsetenv("VESTREL_CONSOLE");
    }

    std::string LogPath() const { return folder.File("torve.log"); }
    bool OpenLog() { return Log::Open(folder.WideFile("torve.log")); }
    // Reads the raw bytes, mark and line ends included. Tests call it only after Log::Close, since
    // Info lines are not flushed as they are written.
    std::string Contents() const { return TestFiles::Read(LogPath()); }

    TestFiles::Folder folder;
};

TEST_F(LogTest, FileStartsWithByteOrderMarkAndHoldsFormattedLines) {
    ASSERT_TRUE(OpenLog());
    Log::Write(LogLevel::Info, "hello %s %d", "there", 7);
    Log::Write(LogLevel::Warn, "careful");
    Log::Write(LogLevel::Error, "broken");
    // Levels outside the three named ones, above or below, are still logged, with five question
    // marks so that the column keeps its width.
    Log::Write(7, "odd level");
    Log::Write(-1, "negative level");
    Log::Separator();
    Log::Close();

    const std::string text = Contents();
    ASSERT_EQ(text.compare(0, 3, kBom), 0);
    // Skips the three bytes of the mark, which stand directly before the first line's bracket and
    // would make its match fail.
    std::istringstream lines(text.substr(3));
    const struct {
        const char* level;
        const char* message;
    } expected[] = {{"INFO ", "hello there 7"}, {"WARN ", "careful"}, {"ERROR", "broken"},
                    {"?????", "odd level"},     {"?????", "negative level"}};
    std::string line;
    for (const auto& e : expected) {
        ASSERT_TRUE(std::getline(lines, line));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
        EXPECT_EQ(m[1], e.level);
        EXPECT_EQ(m[2], e.message);
    }
    // The separator is compared with the last bytes of the file, which also shows that Close
    // writes nothing after it.
    EXPECT_EQ(text.substr(text.size() - kSeparatorLine.size()), kSeparatorLine);
}

TEST_F(LogTest, ExistingLogIsReplaced) {
    // Something must already be there for replacement to be told from appending: were the file
    // appended to, "older" would still be found below.
    TestFiles::Write(LogPath(), "an older session's log\r\n");
    ASSERT_TRUE(OpenLog());
    Log::Write(LogLevel::Info, "new");
    Log::Close();
    const std::string text = Contents();
    EXPECT_EQ(text.find("older"), std::string::npos);
    EXPECT_NE(text.find("new\r\n"), std::string::npos);
}

TEST_F(LogTest, LongMessageIsCutTo2047Characters) {
    ASSERT_TRUE(OpenLog());
    // The two messages fix the limit from both sides: 5000 characters come out as 2047, while one
    // of exactly 2047 stays whole. The limit counts the message alone, not the time and level
    // before it.
    const std::string message(5000, 'x');
    Log::Write(LogLevel::Info, "%s", message.c_str());
    Log::Write(LogLevel::Info, "%s", std::string(2047, 'y').c_str());
    Log::Close();

    std::istringstream lines(Contents().substr(3));
    std::string line;
    std::smatch m;
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_TRUE(std::regex_match(line, m, kLine));
    EXPECT_EQ(m[2].length(), 2047);
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_TRUE(std::regex_match(line, m, kLine));
    EXPECT_EQ(m[2], std::string(2047, 'y'));
}

TEST_F(LogTest, OnlyNonInfoLinesFlush) {
    ASSERT_TRUE(OpenLog());
    // Level 7 is in the table because the rule is "anything but Info": an unknown level flushes as
    // an error does.
    const struct {
        int level;
        uint32_t flushes;
    } cases[] = {{LogLevel::Info, 0}, {LogLevel::Warn, 1}, {LogLevel::Error, 1}, {7, 1}};
    for (const auto& c : cases) {
        // The counter is compared with its value just before the write, so flushes made by Open or
        // by earlier cases do not count.
        const uint32_t before = PosixControl::FlushCount();
        Log::Write(c.level, "line");
        EXPECT_EQ(PosixControl::FlushCount() - before, c.flushes) << "level " << c.level;
    }
    const uint32_t before = PosixControl::FlushCount();
    Log::Separator();
    EXPECT_EQ(PosixControl::FlushCount(), before);
}

TEST_F(LogTest, EveryLineAlsoReachesTheDebugger) {
    ASSERT_TRUE(OpenLog());
    Log::Write(LogLevel::Info, "to the debugger");
    Log::Separator();
    const auto debug = PosixControl::DebugOutput();
    // Two calls give exactly two texts: each line reaches the debugger in one piece, and opening
    // the log sends nothing of its own.
    ASSERT_EQ(debug.size(), 2u);
    // Drops the final \n, because kLine ends at the \r.
    EXPECT_TRUE(std::regex_match(debug[0].substr(0, debug[0].size() - 1), kLine));
    EXPECT_EQ(debug[1], kSeparatorLine);
}

TEST_F(LogTest, TakenNameFallsBackToProcessIdName) {
    // Only this exact path is refused, so the second name can still be created and Open reports
    // success. For process 4242 that name would be torve.4242.log.
    PosixControl::RefuseCreateFile(LogPath());
    ASSERT_TRUE(OpenLog());
    Log::Write(LogLevel::Info, "fallback");
    Log::Close();
    const std::string fallback = folder.File("torve." + std::to_string(getpid()) + ".log");
    EXPECT_FALSE(TestFiles::Exists(LogPath()));
    EXPECT_NE(TestFiles::Read(fallback).find("fallback"), std::string::npos);
}

// The other copy of the game is a second writer in this process: it holds torve.log as the
// platform lets one writer hold it.
TEST_F(LogTest, ALogAnotherCopyIsWritingIsLeftWholeAndThisCopyFallsBack) {
    TestFiles::Write(LogPath(), "stale\r\n");
    // The handle stays open across this copy's whole Open, Write and Close; that is what makes the
    // name taken. Creating the file also empties it, so "stale" must be missing from the final
    // comparison.
    Platform::FileHandle other = Platform::CreateLogFile(folder.WideFile("torve.log"));
    ASSERT_NE(other, nullptr);
    const std::string otherLines = "\xEF\xBB\xBF[10:00:00.000] [INFO ] the other copy\r\n";
    Platform::WriteFile(other, otherLines.data(), static_cast<uint32_t>(otherLines.size()));

    ASSERT_TRUE(OpenLog());
    Log::Write(LogLevel::Info, "this copy");
    Log::Close();
    // Written after this copy has closed its log, so the comparison below would also show damage
    // done by Close, such as a cut file.
    const std::string more = "[10:00:01.000] [INFO ] the other copy goes on\r\n";
    Platform::WriteFile(other, more.data(), static_cast<uint32_t>(more.size()));
    Platform::CloseFile(other);

    // Compares the whole file: one byte added, lost or overwritten by this copy would fail it.
    EXPECT_EQ(Contents(), otherLines + more);
    const std::string fallback = folder.File("torve." + std::to_string(getpid()) + ".log");
    EXPECT_EQ(LogLines::FromFile(TestFiles::Read(fallback)),
              std::vector<std::string>{"[INFO ] this copy"});
}

TEST_F(LogTest, NoFileAtAllStillReachesTheDebuggerAndOpensNoConsole) {
    // Asks for a console before opening, so the count of zero below comes from the failed open and
    // not from an unset variable.
    setenv("VESTREL_CONSOLE", "1", 1);
    PosixControl::RefuseCreateFile(LogPath());
    // Both names have to be refused; with only the first refused, Open would succeed under the
    // second.
    PosixControl::RefuseCreateFile(folder.File("torve." + std::to_string(getpid()) + ".log"));
    EXPECT_FALSE(OpenLog());
    EXPECT_FALSE(Log::IsOpen());
    Log::Write(LogLevel::Warn, "nowhere but the debugger");
    EXPECT_EQ(PosixControl::ConsolesOpened(), 0u);
    const auto debug = PosixControl::DebugOutput();
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_NE(debug[0].find("nowhere but the debugger"), std::string::npos);
}

// The path is cut at its last dot wherever that dot is, then the process id and ".log" are added.
// In the third case the file name has no dot, so the cut falls in the folder name:
// "Morvanth.v2\torve" becomes "Morvanth.4242.log", one folder higher. A path without a dot is kept
// whole and extended.
TEST(LogFallbackPath, CutsOnlyTheLastDotOfTheWholePath) {
    const struct {
        const char16_t* path;
        const char16_t* expected;
    } cases[] = {
        {u"C:\\Games\\Morvanth\\torve.log", u"C:\\Games\\Morvanth\\torve.4242.log"},
        {u"C:\\Games\\Morvanth.v2\\torve.log", u"C:\\Games\\Morvanth.v2\\torve.4242.log"},
        {u"C:\\Games\\Morvanth.v2\\torve", u"C:\\Games\\Morvanth.4242.log"},
        {u"torve", u"torve.4242.log"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Log::FallbackPath(c.path, 4242), c.expected);
    }
}

TEST_F(LogTest, ConsoleOpensOnlyForShortValuesNotStartingWithZero) {
    // A value opens the console when it has one to seven characters and the first is not '0'.
    // "1234567" has seven and opens it, "12345678" has eight and does not; "01" fails on its first
    // character, and "yes" shows that digits are not required.
    const struct {
        const char* value;  // nullptr: unset
        bool opens;
    } cases[] = {
        {"1", true},         {"yes", true},       {"1234567", true}, {nullptr, false},
        {"", false},         {"0", false},        {"01", false},     {"12345678", false},
        {"0000000", false},  {"abcdefghij", false},
    };
    for (const auto& c : cases) {
        // Starts the console count and output afresh, so each case expects 1 or 0 and not a
        // running total.
        PosixControl::Reset();
        if (c.value != nullptr) {
            setenv("VESTREL_CONSOLE", c.value, 1);
        } else {
            unsetenv("VESTREL_CONSOLE");
        }
        ASSERT_TRUE(OpenLog());
        Log::Write(LogLevel::Info, "console line");
        EXPECT_EQ(PosixControl::ConsolesOpened(), c.opens ? 1u : 0u)
            << "VESTREL_CONSOLE=" << (c.value ? c.value : "(unset)");
        if (c.opens) {
            EXPECT_EQ(PosixControl::ConsoleTitle(), u"Vestrel");
            EXPECT_NE(PosixControl::ConsoleOutput().find("console line\r\n"), std::string::npos);
        }
        // Closing in each round lets the next OpenLog read the variable anew; Close must take the
        // console down along with the file.
        Log::Close();
        EXPECT_FALSE(PosixControl::ConsoleOpen());
    }
}

TEST_F(LogTest, ConsoleThatCannotBeAllocatedLeavesTheFileWorking) {
    setenv("VESTREL_CONSOLE", "1", 1);
    // Set after SetUp, whose Reset would clear it, and before OpenLog, which tries to allocate the
    // console.
    PosixControl::FailConsole(true);
    ASSERT_TRUE(OpenLog());
    Log::Write(LogLevel::Info, "still logged");
    Log::Close();
    EXPECT_NE(Contents().find("still logged"), std::string::npos);
    EXPECT_EQ(PosixControl::ConsoleOutput(), "");
}

TEST_F(LogTest, WritesWorkBeforeOpenAndAfterClose) {
    Log::Write(LogLevel::Info, "before");
    ASSERT_TRUE(OpenLog());
    Log::Close();
    Log::Write(LogLevel::Error, "after");
    const auto debug = PosixControl::DebugOutput();
    // Exactly two texts: both writes arrive without an open file, and neither Open nor Close adds
    // a line.
    ASSERT_EQ(debug.size(), 2u);
    EXPECT_NE(debug[0].find("before"), std::string::npos);
    EXPECT_NE(debug[1].find("after"), std::string::npos);
}

// Mods' texts arrive as %s arguments (manifest names, the core Log operation, failure
// reasons): whatever they hold, each Write stays one line of UTF-8.
TEST_F(LogTest, TextsFromModsCannotBreakOrForgeLines) {
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"Evil\r\n[12:00:00.000] [ERROR] forged", R"(Evil\r\n[12:00:00.000] [ERROR] forged)"},
        {"bell\a tab\t esc\x1b[31m del\x7f", R"(bell\x07 tab\t esc\x1b[31m del\x7f)"},
        {"bad \xFF\xFE utf-8 \xC3", "bad \xEF\xBF\xBD\xEF\xBF\xBD utf-8 \xEF\xBF\xBD"},
        {"next line\xC2\x85 separator\xE2\x80\xA8", R"(next line\u0085 separator\u2028)"},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xAE C:\\Games", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xAE C:\\Games"},
    };
    ASSERT_TRUE(OpenLog());
    for (const auto& c : cases) Log::Write(LogLevel::Info, "[mod] %s", c.text);
    Log::Close();

    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(std::string("[INFO ] [mod] ") + c.logged);
    EXPECT_EQ(LogLines::FromFile(Contents()), expected);
}

TEST_F(LogTest, AnEscapedMessageIsCutAtAWholeEscape) {
    // The limit applies to the escaped text. The line feed becomes two characters, 2046 + 2 =
    // 2048, so the escape is dropped whole; a lone backslash in place 2047 would fit but mislead
    // the reader.
    ASSERT_TRUE(OpenLog());
    // 2046 characters, then an escape that would end one byte past the limit.
    Log::Write(LogLevel::Info, "%s\n", std::string(2046, 'z').c_str());
    Log::Close();
    const auto lines = LogLines::FromFile(Contents());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[INFO ] " + std::string(2046, 'z'));
}

// A writer held inside its line (as a crash report on another thread would be) keeps the
// final step waiting: the file is closed only after that line, never under it.
TEST_F(LogTest, CloseWaitsForALineBeingWritten) {
    // Static, so that the lambdas below can use them without captures.
    static std::mutex gate;
    static std::condition_variable changed;
    static bool inside = false;
    static bool released = false;
    // Statics outlive a run of the test, so a repeated run would otherwise start with the writer
    // already released.
    inside = released = false;
    // Runs on the writer's thread, inside Log::Write. Other texts return at once, or the last
    // Write of this test could be held too. Waiting gives up the gate, which lets the test's
    // thread set released.
    PosixControl::OnDebugOutput([](const char* text) {
        if (std::strstr(text, "crash report") == nullptr) return;
        std::unique_lock<std::mutex> lock(gate);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [] { return released; });
    });
    ASSERT_TRUE(OpenLog());
    std::thread writer([] { Log::Write(LogLevel::Error, "crash report"); });
    {
        // Close may start only once the writer is inside its line; otherwise it could win the lock
        // and close the file before the line is written.
        std::unique_lock<std::mutex> lock(gate);
        changed.wait(lock, [] { return inside; });
    }
    std::atomic<bool> closed{false};
    // Read before the closer starts, so that its blocked attempt is sure to raise the count.
    const uint32_t waitsBefore = PosixControl::LockWaits();
    std::thread closer([&closed] {
        Log::Close();
        closed = true;
    });
    // Until Close either blocks on the log's lock or, not taking it, finishes.
    while (PosixControl::LockWaits() == waitsBefore && !closed) std::this_thread::yield();
    // EXPECT, not ASSERT, while the threads run: an early return would destroy a joinable
    // std::thread, which ends the program.
    EXPECT_FALSE(closed);
    // Were IsOpen to wait for the lock the writer holds, this would never return, since the gate
    // is opened only below.
    EXPECT_TRUE(Log::IsOpen());
    {
        // Set under the mutex, so the writer cannot test the flag, miss the change and then sleep
        // through the notification.
        std::lock_guard<std::mutex> lock(gate);
        released = true;
    }
    changed.notify_all();
    writer.join();
    closer.join();
    EXPECT_FALSE(Log::IsOpen());
    Log::Write(LogLevel::Error, "after the final step");
    // The held line is complete in the file, and the later one went to the debugger alone.
    EXPECT_EQ(LogLines::FromFile(Contents()), std::vector<std::string>{"[ERROR] crash report"});
    EXPECT_EQ(LogLines::FromDebugger().back(), "[ERROR] after the final step");
}

TEST_F(LogTest, LinesFromTwoThreadsNeverInterleave) {
    ASSERT_TRUE(OpenLog());
    auto writer = [](char letter) {
        const std::string message(300, letter);
        for (int i = 0; i < 200; ++i) Log::Write(LogLevel::Info, "%s", message.c_str());
    };
    std::thread first(writer, 'a');
    std::thread second(writer, 'b');
    first.join();
    second.join();
    Log::Close();

    std::istringstream lines(Contents().substr(3));
    std::string line;
    int count = 0;
    // A line must be 300 of one letter; a mixed or shortened line matches neither alternative.
    const std::regex whole(R"(\[[^\]]*\] \[INFO \] (a{300}|b{300})\r)");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line.substr(0, 80);
        ++count;
    }
    // Two writers of 200 lines each. The count catches lines lost whole, which the pattern cannot.
    EXPECT_EQ(count, 400);
}

}  // namespace
