// A byte signature: parsed from its text ("8B 44 24 ?? .."), then tested at one address or
// searched for in a range of code. Pure: it reads only the memory it is handed, which the
// caller has made sure is readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Pattern {
public:
    struct Range {
        const uint8_t* start;
        size_t size;
    };

    // At most this many matches are listed: one identifies a routine, two already say that
    // the signature is ambiguous.
    static constexpr size_t kMaxMatches = 2;

    // Empties the pattern and fills it from the text. False with the reason when the text is
    // empty, holds something that is neither a byte nor a wildcard, or starts with a wildcard.
    bool Parse(const char* text, std::string& reason);

    // Whether every byte at the address equals the pattern's under its mask. The caller
    // guarantees Length() readable bytes there.
    bool MatchesAt(const uint8_t* address) const;

    // Empties matches, then lists the first matches in address order, stopping at the
    // second; answers how many were listed. Nothing for a null start or a pattern that is
    // empty or longer than the range.
    size_t Scan(Range range, std::vector<const uint8_t*>& matches) const;

    size_t Length() const { return bytes_.size(); }
    // 0 where a wildcard stands.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // 0xFF for a literal byte, 0x00 for a wildcard.
    const std::vector<uint8_t>& Mask() const { return mask_; }

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> mask_;
    // The literal byte the scan looks for first: the one least common in compiled code.
    size_t anchor_ = 0;
};
