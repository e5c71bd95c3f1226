// The log: one file created anew each start, the optional console, the debugger output.
// Formatting happens outside the lock; the lock covers the writing of one line.
#include "core/Log.h"

#include <cstdio>
#include <cstring>

#include "core/Text.h"
#include "platform/Platform.h"

namespace {

constexpr uint32_t kLockSpinCount = 4000;
// The message holds at most 2047 characters. The time, the level and CR LF add 25 when each field
// has its usual width, so with the ending zero a full message needs 2073 bytes, and the 2176 of a
// line leave room to spare.
constexpr size_t kMessageBytes = 2048;
constexpr size_t kLineBytes = 2176;
constexpr uint32_t kConsoleNameCapacity = 8;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kSeparator[] =
    "------------------------------------------------------------\r\n";
static_assert(sizeof kSeparator - 1 == 62, "60 dashes and CR LF");

// Null marks a part that is not open: Open tests the file and the lock before making them, Emit
// skips a null file or console, and Close sets each back to null.
struct LogState {
    Platform::FileHandle file = nullptr;
    Platform::ConsoleHandle console = nullptr;
    Platform::LockHandle lock = nullptr;
};

// Built on the first call, so code that runs during static initialization can reach it whatever
// the order of the source files.
LogState& State() {
    static LogState state;
    return state;
}

// Not copyable, as a second destructor would leave the lock twice for one entry.
class LockGuard {
public:
    explicit LockGuard(Platform::LockHandle lock) : lock_(lock) { Platform::EnterLock(lock_); }
    ~LockGuard() { Platform::LeaveLock(lock_); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    Platform::LockHandle lock_;
};

// A value of 1 to 7 characters that does not begin with the digit zero opens a console.
bool ConsoleWanted() {
    char16_t value[kConsoleNameCapacity] = {};
    const uint32_t length = Platform::EnvironmentVariable(u"VESTREL_CONSOLE", value,
                                                          kConsoleNameCapacity);
    return length >= 1 && length < kConsoleNameCapacity && value[0] != u'0';
}

// The text must be zero-ended as well as counted: the file and the console take the length, but
// the debugger output takes only the pointer.
void Emit(const char* text, size_t length, bool flush) {
    LogState& state = State();
    LockGuard guard(state.lock);
    if (state.file != nullptr) {
        Platform::WriteFile(state.file, text, static_cast<uint32_t>(length));
        if (flush) Platform::FlushFile(state.file);
    }
    if (state.console != nullptr) {
        Platform::WriteConsole(state.console, text, static_cast<uint32_t>(length));
    }
    Platform::DebugOutput(text);
}

}  // namespace

namespace Log {

// Each answer is five characters wide, an unknown level's too, so messages start in the same
// column.
const char* LevelText(int level) {
    switch (level) {
        case LogLevel::Info: return "INFO ";
        case LogLevel::Warn: return "WARN ";
        case LogLevel::Error: return "ERROR";
        default: return "?????";
    }
}

// Puts the process id before the extension: "a.log" and 4321 give "a.4321.log". The suffix fits
// even a 20-digit id, at 26 bytes with its zero.
std::u16string FallbackPath(const std::u16string& path, unsigned long processId) {
    const size_t dot = path.rfind(u'.');
    std::u16string base = dot == std::u16string::npos ? path : path.substr(0, dot);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%lu.log", processId);
    return base + Text::WideFromUtf8(suffix);
}

// With a file already open this changes nothing. If both names fail, the lock stays for a later
// call to reuse, and no console is opened.
bool Open(const std::u16string& path) {
    LogState& state = State();
    if (state.file != nullptr) return true;
    if (state.lock == nullptr) state.lock = Platform::CreateLock(kLockSpinCount);

    state.file = Platform::CreateFileAlways(path);
    if (state.file == nullptr) {
        state.file = Platform::CreateFileAlways(FallbackPath(path, Platform::ProcessId()));
    }
    if (state.file == nullptr) return false;

    // Goes in before any line, since the mark counts only at the very start of the file; its
    // ending zero is left out.
    Platform::WriteFile(state.file, kByteOrderMark, 3);
    if (ConsoleWanted()) state.console = Platform::OpenConsole(u"Vestrel");
    return true;
}

bool IsOpen() { return State().file != nullptr; }

// Uses up the arguments, so the caller may only end them afterwards, as Write does.
void WriteV(int level, const char* format, va_list arguments) {
    if (format == nullptr) return;
    char message[kMessageBytes];
    if (std::vsnprintf(message, sizeof message, format, arguments) < 0) return;

    const Platform::LocalTime now = Platform::Now();
    char line[kLineBytes];
    const int length = std::snprintf(line, sizeof line, "[%02u:%02u:%02u.%03u] [%s] %s\r\n",
                                     unsigned{now.hour}, unsigned{now.minute},
                                     unsigned{now.second}, unsigned{now.millisecond},
                                     LevelText(level), message);
    if (length < 1) return;
    // snprintf answers the length the whole line would have had, so a cut line is held to the 2175
    // characters really in the buffer.
    const size_t written = static_cast<size_t>(length) < sizeof line
                               ? static_cast<size_t>(length)
                               : sizeof line - 1;
    // Warnings and errors are flushed at once; Info lines wait for a later flush or for Close.
    Emit(line, written, level != LogLevel::Info);
}

void Write(int level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WriteV(level, format, arguments);
    va_end(arguments);
}

void Separator() { Emit(kSeparator, sizeof kSeparator - 1, false); }

// Takes no lock itself and deletes the one Emit enters, so no other thread may be logging
// meanwhile. A second call finds only nulls and does nothing.
void Close() {
    LogState& state = State();
    if (state.file != nullptr) {
        Platform::FlushFile(state.file);
        Platform::CloseFile(state.file);
        state.file = nullptr;
    }
    if (state.console != nullptr) {
        Platform::CloseConsole(state.console);
        state.console = nullptr;
    }
    if (state.lock != nullptr) {
        Platform::DeleteLock(state.lock);
        state.lock = nullptr;
    }
}

}  // namespace Log
