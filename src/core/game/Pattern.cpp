// Signature text to bytes and mask, and the search. The search must find exactly what a plain
// byte-by-byte loop finds, in the same order, stopping at the same second match; it only gets
// there faster, by letting memchr find the offsets where the pattern's rarest byte stands.
#include "core/game/Pattern.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr char kEmpty[] = "the pattern is empty";
constexpr char kNotAByte[] = "the pattern contains something that is neither a byte nor a wildcard";
constexpr char kWildcardFirst[] =
    "the pattern starts with a wildcard, which makes matches ambiguous";

constexpr uint8_t kLiteral = 0xFF;
constexpr uint8_t kWildcard = 0x00;

// The bytes compiled 32-bit code is made of most, commonest first: immediates' zeros and
// 0xFF, mov and its ModRM/SIB bytes, stack offsets, push/pop, short jumps, calls. A byte not
// listed counts as rarer than all of them.
constexpr uint8_t kCommonBytes[] = {
    0x00, 0xFF, 0x8B, 0x89, 0x24, 0x44, 0x83, 0x04, 0xE8, 0x45, 0x08, 0x85, 0x74, 0x0F,
    0x75, 0xC4, 0x50, 0x8D, 0x01, 0x10, 0x0C, 0xC0, 0x56, 0x55, 0x5D, 0xEC, 0x4D, 0x6A,
    0x68, 0xC3, 0x33, 0x14, 0x18, 0xCC, 0x90, 0x57, 0x53, 0x5E, 0x5F, 0x5B, 0x51, 0x52,
    0x4C, 0x54, 0x46, 0x3B, 0xF0, 0x02, 0xF8, 0x1C, 0x84, 0x7D, 0x7C, 0x80, 0xC7, 0x40,
    0x06, 0x03, 0x20, 0x0D, 0x4E, 0x8E, 0xEB, 0xE9, 0x39, 0x2B, 0xC2, 0xF6, 0xC9, 0xF1,
};

size_t Commonness(uint8_t byte) {
    const auto* end = std::end(kCommonBytes);
    const auto* found = std::find(std::begin(kCommonBytes), end, byte);
    return static_cast<size_t>(end - found);  // 0 for a byte not listed
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool Pattern::Parse(const char* text, std::string& reason) {
    reason.clear();
    bytes_.clear();
    mask_.clear();
    anchor_ = 0;
    if (text == nullptr || text[0] == '\0') {
        reason = kEmpty;
        return false;
    }
    for (const char* at = text; *at != '\0';) {
        if (*at == ' ') {
            ++at;
        } else if (*at == '?') {
            // "?" and "??" are one wildcard each.
            at += at[1] == '?' ? 2 : 1;
            bytes_.push_back(0);
            mask_.push_back(kWildcard);
        } else {
            const int high = HexDigit(at[0]);
            const int low = high < 0 ? -1 : HexDigit(at[1]);  // at[1] is at most the terminator
            if (low < 0) {
                bytes_.clear();
                mask_.clear();
                reason = kNotAByte;
                return false;
            }
            bytes_.push_back(static_cast<uint8_t>(high << 4 | low));
            mask_.push_back(kLiteral);
            at += 2;
        }
    }
    if (bytes_.empty()) {
        reason = kEmpty;
        return false;
    }
    if (mask_[0] == kWildcard) {
        bytes_.clear();
        mask_.clear();
        reason = kWildcardFirst;
        return false;
    }
    for (size_t i = 1; i < bytes_.size(); ++i) {
        if (mask_[i] == kLiteral && Commonness(bytes_[i]) < Commonness(bytes_[anchor_])) {
            anchor_ = i;
        }
    }
    return true;
}

bool Pattern::MatchesAt(const uint8_t* address) const {
    if (bytes_.empty() || address == nullptr) return false;
    const size_t length = bytes_.size();
    for (size_t i = 0; i < length; ++i) {
        if ((address[i] & mask_[i]) != bytes_[i]) return false;
    }
    return true;
}

size_t Pattern::Scan(Range range, std::vector<const uint8_t*>& matches) const {
    matches.clear();
    const size_t length = bytes_.size();
    if (range.start == nullptr || length == 0 || length > range.size) return 0;

    // Every offset from 0 to size - length may start a match, and every match holds the
    // anchor byte at the anchor's offset. So memchr over the anchor's offsets finds every
    // match, in address order, while skipping the common bytes a first-byte search stops at.
    const uint8_t anchorByte = bytes_[anchor_];
    const uint8_t* at = range.start + anchor_;
    const uint8_t* const lastAnchor = range.start + (range.size - length) + anchor_;
    while (at <= lastAnchor) {
        const void* found = std::memchr(at, anchorByte, static_cast<size_t>(lastAnchor - at) + 1);
        if (found == nullptr) break;
        const uint8_t* const candidate = static_cast<const uint8_t*>(found) - anchor_;
        if (MatchesAt(candidate)) {
            matches.push_back(candidate);
            if (matches.size() == kMaxMatches) break;
        }
        at = static_cast<const uint8_t*>(found) + 1;
    }
    return matches.size();
}
