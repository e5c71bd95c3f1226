// torve.log beside the library, with an optional console and the debugger output. Every
// line goes to all three under one lock, so lines of different threads never interleave.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace LogLevel {
constexpr int Info = 0;
constexpr int Warn = 1;
constexpr int Error = 2;
}  // namespace LogLevel

namespace Log {

// The most characters of one message; a longer one is cut.
constexpr size_t kMessageLimit = 2047;

// Creates the log anew (torve.<pid>.log when the name is taken, also by another copy of the
// game writing it, whose log stays untouched), writes the byte-order mark and opens the
// console when VESTREL_CONSOLE asks for one. True when a log file is open.
bool Open(const std::u16string& path);
bool IsOpen();

// One line "[hh:mm:ss.mmm] [LEVEL] message"; the message is cut to 2047 bytes, its control
// characters escaped and ill-formed UTF-8 replaced (Text::ForLog), so that whatever a mod's
// text holds it stays inside its one line. WARN, ERROR and any unknown level flush the file.
// Formats are checked as the C library's printf: gnu_printf for GCC (mingw would otherwise
// check against msvcrt's), plain printf for clang, which knows no other.
#if defined(__clang__)
void Write(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
#else
void Write(int level, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
#endif
void WriteV(int level, const char* format, va_list arguments);
void Separator();

// For a report on a thread whose stack is all but spent (a stack overflow): no formatting,
// the line is made in the caller's buffer (a static one, never the stack) with the message
// escaped as Write does, and it goes to the file and the console only, since the debugger
// output raises an exception of its own. The buffer holds at least 64 bytes.
void WriteSpare(int level, const char* message, char* line, size_t capacity);
void SeparatorSpare();

// The last step of the process: under the lock, flush and close the file and free the
// console; then delete the lock unless another thread is still writing a line.
void Close();

// The five-character level text: "INFO ", "WARN ", "ERROR", or "?????".
const char* LevelText(int level);
// The fallback name: the path cut before its last "." followed by ".<pid>.log".
std::u16string FallbackPath(const std::u16string& path, unsigned long processId);

}  // namespace Log
