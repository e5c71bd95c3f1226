// The log: one file created anew each start, the optional console, the debugger output.
// Formatting happens outside the lock; the lock covers the writing of one line.
#include "core/log/Log.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/mods/LockHold.h"
#include "core/text/Text.h"
#include "platform/Platform.h"

namespace {

constexpr uint32_t kLockSpinCount = 4000;
constexpr size_t kMessageBytes = Log::kMessageLimit + 1;
constexpr size_t kLineBytes = 2176;
constexpr uint32_t kConsoleNameCapacity = 8;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kSeparator[] =
    "------------------------------------------------------------\r\n";
static_assert(sizeof kSeparator - 1 == 62, "60 dashes and CR LF");

// Atomic, since a thread that finds no lock (before Open, after Close) reads them unlocked.
// writers counts the threads inside Emit, so that Close frees no lock one of them holds or
// waits for.
struct LogState {
    std::atomic<Platform::FileHandle> file{nullptr};
    std::atomic<Platform::ConsoleHandle> console{nullptr};
    std::atomic<Platform::LockHandle> lock{nullptr};
    std::atomic<int> writers{0};
};

LogState& State() {
    static LogState state;
    return state;
}

// A value of 1 to 7 characters that does not begin with the digit zero opens a console.
bool ConsoleWanted() {
    char16_t value[kConsoleNameCapacity] = {};
    const uint32_t length = Platform::EnvironmentVariable(u"VESTREL_CONSOLE", value,
                                                          kConsoleNameCapacity);
    return length >= 1 && length < kConsoleNameCapacity && value[0] != u'0';
}

void Emit(const char* text, size_t length, bool flush, bool debugger = true) {
    LogState& state = State();
    ++state.writers;
    {
        LockHold guard(state.lock.load());
        if (Platform::FileHandle file = state.file.load()) {
            Platform::WriteFile(file, text, static_cast<uint32_t>(length));
            if (flush) Platform::FlushFile(file);
        }
        if (Platform::ConsoleHandle console = state.console.load()) {
            Platform::WriteConsole(console, text, static_cast<uint32_t>(length));
        }
        if (debugger) Platform::DebugOutput(text);
    }
    --state.writers;
}

}  // namespace

namespace Log {

const char* LevelText(int level) {
    switch (level) {
        case LogLevel::Info: return "INFO ";
        case LogLevel::Warn: return "WARN ";
        case LogLevel::Error: return "ERROR";
        default: return "?????";
    }
}

std::u16string FallbackPath(const std::u16string& path, unsigned long processId) {
    const size_t dot = path.rfind(u'.');
    std::u16string base = dot == std::u16string::npos ? path : path.substr(0, dot);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%lu.log", processId);
    return base + Text::WideFromUtf8(suffix);
}

bool Open(const std::u16string& path) {
    LogState& state = State();
    if (state.file.load() != nullptr) return true;
    if (state.lock.load() == nullptr) state.lock = Platform::CreateLock(kLockSpinCount);

    // A log another copy of the game is writing is refused whole, so this copy takes the
    // fallback name and neither cuts nor mixes into the other's lines.
    Platform::FileHandle file = Platform::CreateLogFile(path);
    if (file == nullptr) {
        file = Platform::CreateLogFile(FallbackPath(path, Platform::ProcessId()));
    }
    if (file == nullptr) return false;

    Platform::WriteFile(file, kByteOrderMark, 3);
    state.file = file;
    if (ConsoleWanted()) state.console = Platform::OpenConsole(u"Vestrel");
    return true;
}

bool IsOpen() { return State().file.load() != nullptr; }

void WriteV(int level, const char* format, va_list arguments) {
    if (format == nullptr) return;
    char formatted[kMessageBytes];
    if (std::vsnprintf(formatted, sizeof formatted, format, arguments) < 0) return;
    // Mods' texts reach the log through the arguments: none may end the line early, forge
    // a line of its own or put bytes that are not UTF-8 into a file that says it is.
    char message[kMessageBytes];
    Text::ForLog(formatted, std::strlen(formatted), message, sizeof message - 1);

    const Platform::LocalTime now = Platform::Now();
    char line[kLineBytes];
    const int length = std::snprintf(line, sizeof line, "[%02u:%02u:%02u.%03u] [%s] %s\r\n",
                                     unsigned{now.hour}, unsigned{now.minute},
                                     unsigned{now.second}, unsigned{now.millisecond},
                                     LevelText(level), message);
    if (length < 1) return;
    const size_t written = static_cast<size_t>(length) < sizeof line
                               ? static_cast<size_t>(length)
                               : sizeof line - 1;
    Emit(line, written, level != LogLevel::Info);
}

void Write(int level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WriteV(level, format, arguments);
    va_end(arguments);
}

void Separator() { Emit(kSeparator, sizeof kSeparator - 1, false); }

void WriteSpare(int level, const char* message, char* line, size_t capacity) {
    constexpr size_t kStampBytes = 15;  // "[hh:mm:ss.mmm] "
    constexpr size_t kLevelBytes = 8;   // "[LEVEL] "
    constexpr size_t kEndBytes = 3;     // CR LF and the terminator
    if (message == nullptr || line == nullptr ||
        capacity < kStampBytes + kLevelBytes + kEndBytes + 1) {
        return;
    }
    const Platform::LocalTime now = Platform::Now();
    const auto put = [&](size_t at, unsigned value, size_t digits) {
        for (size_t i = digits; i > 0; --i, value /= 10) line[at + i - 1] = char('0' + value % 10);
    };
    std::memcpy(line, "[00:00:00.000] [", kStampBytes + 1);
    put(1, now.hour, 2);
    put(4, now.minute, 2);
    put(7, now.second, 2);
    put(10, now.millisecond, 3);
    std::memcpy(line + kStampBytes + 1, LevelText(level), 5);
    std::memcpy(line + kStampBytes + 6, "] ", 2);
    size_t length = kStampBytes + kLevelBytes;
    length += Text::ForLog(message, std::strlen(message), line + length,
                           capacity - length - kEndBytes);
    std::memcpy(line + length, "\r\n", 3);
    Emit(line, length + 2, level != LogLevel::Info, false);
}

void SeparatorSpare() { Emit(kSeparator, sizeof kSeparator - 1, false, false); }

void Close() {
    LogState& state = State();
    const Platform::LockHandle lock = state.lock.load();
    {
        // Held, so that a line another thread is writing (a crash report) is finished
        // first and the next one finds no file instead of a closed one.
        LockHold guard(lock);
        if (Platform::FileHandle file = state.file.exchange(nullptr)) {
            Platform::FlushFile(file);
            Platform::CloseFile(file);
        }
        if (Platform::ConsoleHandle console = state.console.exchange(nullptr)) {
            Platform::CloseConsole(console);
        }
        state.lock = nullptr;
    }
    // A writer that took the lock before it was cleared may still wait for it; it is then
    // left to the end of the process rather than freed under that writer. Writers that came
    // later find no lock and write unlocked, to the debugger only.
    if (lock != nullptr && state.writers.load() == 0) Platform::DeleteLock(lock);
}

}  // namespace Log
