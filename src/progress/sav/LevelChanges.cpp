// The level-change list, its line text and the reading of that text.
#include "progress/sav/LevelChanges.h"

#include <cstring>
#include <limits>
#include <new>

namespace LevelChanges {

namespace {

// Built on first use, so the list is ready even for a caller that runs during static
// initialisation.
std::vector<LevelChange>& Changes() {
    static std::vector<LevelChange> changes;
    return changes;
}

// Mod, level and name together identify a change; the value plays no part.
bool Same(const LevelChange& change, const std::string& modId, const std::string& level,
          const std::string& name) {
    return change.modId == modId && change.level == level && change.name == name;
}

// A decimal as the C library's reading of "%d" takes it: white space, a sign, digits up to
// the first other character; 0 without a digit. Out-of-range values stop at the int's
// bounds rather than wrapping.
int32_t ReadValue(const char* at, const char* end) {
    while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) ++at;
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    int64_t value = 0;
    // One above the largest int, 2147483648, so that the smallest int can be read before its sign
    // is applied.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
        // Once past the limit, further digits are skipped but still consumed. The value never
        // exceeds 21474836489, far inside 64 bits, so "99999999999" ends at 2147483647 and
        // "-99999999999" at -2147483648.
        if (value <= kLimit) value = value * 10 + (*at - '0');
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Null when no tab lies before end; an empty range is allowed.
const char* NextTab(const char* at, const char* end) {
    return static_cast<const char*>(std::memchr(at, '\t', static_cast<size_t>(end - at)));
}

}  // namespace

const std::vector<LevelChange>& List() { return Changes(); }

bool FitsALine(const std::string& text) { return text.find_first_of("\t\n") == std::string::npos; }

// The texts are stored as given, so the caller must have passed them through FitsALine to keep the
// list's invariant.
void Remember(const std::string& modId, const std::string& level, const std::string& name,
              int32_t value) {
    for (LevelChange& change : Changes()) {
        if (Same(change, modId, level, name)) {
            change.value = value;
            return;
        }
    }
    Changes().push_back({modId, level, name, value});
}

const LevelChange* Find(const std::string& modId, const std::string& level,
                        const std::string& name) {
    for (const LevelChange& change : Changes()) {
        // The pointer leads into the list itself and holds only until the list next changes: an
        // added change may move every element, and Drop, Parse and Clear remove them.
        if (Same(change, modId, level, name)) return &change;
    }
    return nullptr;
}

bool Drop(const std::string& modId, const std::string& level, const std::string& name) {
    std::vector<LevelChange>& changes = Changes();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (Same(*it, modId, level, name)) {
            changes.erase(it);
            return true;
        }
    }
    return false;
}

int32_t CountOf(const std::string& modId) {
    int32_t count = 0;
    for (const LevelChange& change : Changes()) count += change.modId == modId ? 1 : 0;
    return count;
}

const LevelChange* NthOf(const std::string& modId, int32_t index) {
    if (index < 0) return nullptr;
    for (const LevelChange& change : Changes()) {
        if (change.modId != modId) continue;
        // The index counts down over this mod's changes alone: in a list owned by a, b, a, index 1
        // for a gives the third element.
        if (index-- == 0) return &change;
    }
    return nullptr;
}

// A change of 3 to "doors" in level "r1" by mod "m" becomes "m\tr1\tdoors\t3\n", the form that
// Parse splits again.
std::string Text() {
    std::string text;
    for (const LevelChange& change : Changes()) {
        text += change.modId;
        text += '\t';
        text += change.level;
        text += '\t';
        text += change.name;
        text += '\t';
        text += std::to_string(change.value);
        text += '\n';
    }
    return text;
}

bool Parse(const char* text, size_t length) {
    if (length > kMaxText) return false;
    // Built to the side and swapped in at the end, so running out of memory halfway leaves the old
    // list whole.
    std::vector<LevelChange> parsed;
    const char* at = text;
    // A null text makes both ends null, so the loop is skipped and the list ends up empty.
    const char* const end = text != nullptr ? text + length : text;
    try {
        while (at < end) {
            const char* feed =
                static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
            const char* const lineEnd = feed != nullptr ? feed : end;
            // Each search stops at the line's end, so a short line cannot borrow a tab from the
            // next one.
            const char* first = NextTab(at, lineEnd);
            const char* second = first != nullptr ? NextTab(first + 1, lineEnd) : nullptr;
            const char* third = second != nullptr ? NextTab(second + 1, lineEnd) : nullptr;
            if (third != nullptr) {
                // The value stops at its first non-digit, so a fourth tab and what follows are
                // ignored. Repeated lines are not merged; Find, Remember and Drop then act on the
                // first.
                parsed.push_back({std::string(at, first), std::string(first + 1, second),
                                  std::string(second + 1, third), ReadValue(third + 1, lineEnd)});
            }
            // The last line had no feed, so there is no next line to step to.
            if (feed == nullptr) break;
            at = feed + 1;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The swap allocates nothing, so it cannot fail after the parse has succeeded.
    Changes().swap(parsed);
    return true;
}

void Clear() { Changes().clear(); }

}  // namespace LevelChanges
