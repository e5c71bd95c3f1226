// Reads a routine's signature in the text form of the loader's signature table
// ("53 8B ?? .."): blank-separated bytes of two hex digits, "??" (or "?") for a wildcard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

struct PatternText {
    std::vector<uint8_t> bytes;   // 0 where wildcard
    std::vector<bool> wildcard;

    // A run of consecutive wildcard bytes, filled as one piece.
    struct Run {
        uint32_t offset;
        uint32_t length;
    };
    std::vector<Run> WildcardRuns() const;

    // False, with the reason, for an empty text or a token that is neither.
    static bool Parse(const std::string& text, PatternText& pattern, std::string& reason);
};

}  // namespace Standin
