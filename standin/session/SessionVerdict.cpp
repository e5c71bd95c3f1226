// The session's checks counted, and the failed ones kept for its last lines (SessionVerdict.h).
#include "SessionVerdict.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace Standin::SessionVerdict {

namespace {

// Prints the line of a check to standard error, counts it, and keeps the text if the check failed.
// Check fills the one static Count, which Checks and Failures read; Tell repeats the failed lines
// at the end and returns true if there were none, which includes a session without checks.
struct Count {
    size_t checks = 0;
    std::vector<std::string> failed;  // each failed check's line, as it was printed
};

Count& TheCount() {
    static Count count;
    return count;
}

constexpr char kPrefix[] = "standin-game: ";

}  // namespace

void Check(bool held, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf, which measures the length, uses up args, so the pass that writes needs
    // its own copy.
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra byte is for the terminator, which lands on the one the string already has.
    if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, again);
    va_end(again);
    std::fputs(line.c_str(), stderr);
    ++TheCount().checks;
    if (held) return;
    // Tell prints the prefix itself, so the 14 characters are cut here to avoid showing them
    // twice.
    if (line.compare(0, sizeof kPrefix - 1, kPrefix) == 0) line.erase(0, sizeof kPrefix - 1);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    TheCount().failed.push_back(line);
}

size_t Checks() { return TheCount().checks; }

size_t Failures() { return TheCount().failed.size(); }

bool Tell() {
    const Count& count = TheCount();
    for (const std::string& line : count.failed) {
        std::fprintf(stderr, "standin-game: failed: %s\n", line.c_str());
    }
    if (count.failed.empty()) {
        std::fprintf(stderr, "standin-game: the session held: all %zu of its checks passed\n",
                     count.checks);
    } else {
        std::fprintf(stderr,
                     "standin-game: the session did not hold: %zu of its %zu checks failed\n",
                     count.failed.size(), count.checks);
    }
    return count.failed.empty();
}

}  // namespace Standin::SessionVerdict
