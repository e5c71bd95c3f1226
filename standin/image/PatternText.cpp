// Parsing of signature text into bytes and wildcard marks, and the wildcard runs that a
// routine's fills go into.
#include "PatternText.h"

#include <sstream>

namespace Standin {

namespace {

// Returns 0 to 15, or -1 for any other character, which Parse takes as a bad token.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Clears pattern first, so one object can be reused. After a bad token it still holds the tokens
// read before it, so use it only on true. "8B" becomes 8 * 16 + 11 = 139.
bool PatternText::Parse(const std::string& text, PatternText& pattern, std::string& reason) {
    pattern.bytes.clear();
    pattern.wildcard.clear();
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        if (token == "??" || token == "?") {
            pattern.bytes.push_back(0);
            pattern.wildcard.push_back(true);
            continue;
        }
        const int high = token.size() == 2 ? HexDigit(token[0]) : -1;
        const int low = token.size() == 2 ? HexDigit(token[1]) : -1;
        if (high < 0 || low < 0) {
            reason = "'" + token + "' is neither a byte nor a wildcard";
            return false;
        }
        pattern.bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        pattern.wildcard.push_back(false);
    }
    if (pattern.bytes.empty()) {
        reason = "the pattern is empty";
        return false;
    }
    return true;
}

std::vector<PatternText::Run> PatternText::WildcardRuns() const {
    std::vector<Run> runs;
    for (uint32_t i = 0; i < wildcard.size(); ++i) {
        if (!wildcard[i]) continue;
        if (!runs.empty() && runs.back().offset + runs.back().length == i) {
            ++runs.back().length;
        } else {
            runs.push_back({i, 1});
        }
    }
    return runs;
}

}  // namespace Standin
