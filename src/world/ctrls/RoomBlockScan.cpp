// The room-file walk. Most of a room file is block bodies and plain words, so the walk jumps
// from mark to mark ("/", "{", "}", "$") through one table rather than looking at each
// character's meaning in turn.
#include "world/ctrls/RoomBlockScan.h"

#include <array>
#include <cstring>

namespace {

using RoomBlockScan::Found;
using RoomBlockScan::Span;

constexpr size_t kNone = static_cast<size_t>(-1);

// What stops each walk: the main walk, a block's body, and the search for a block's "{".
enum Mark : unsigned char { kWalk = 1, kBody = 2, kOpening = 4 };

constexpr std::array<unsigned char, 256> MakeMarks() {
    std::array<unsigned char, 256> marks{};
    marks['/'] = kWalk | kBody | kOpening;
    marks['{'] = kWalk | kBody | kOpening;
    marks['}'] = kWalk | kBody;
    marks['$'] = kWalk | kOpening;
    return marks;
}
constexpr std::array<unsigned char, 256> kMarks = MakeMarks();

size_t NextMark(const char* text, size_t length, size_t at, unsigned char which) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (at < length && (kMarks[bytes[at]] & which) == 0) ++at;
    return at;
}

// At a "/": past the comment when a second "/" follows (to its newline, or the end), else
// past the "/".
size_t PastSlash(const char* text, size_t length, size_t at) {
    if (at + 1 >= length || text[at + 1] != '/') return at + 1;
    const void* newline = std::memchr(text + at + 2, '\n', length - at - 2);
    return newline != nullptr ? static_cast<size_t>(static_cast<const char*>(newline) - text)
                              : length;
}

// The offset after the "{" that opens the name's block, or kNone when a "$" or the end comes
// first.
size_t BlockOpening(const char* text, size_t length, size_t at) {
    while ((at = NextMark(text, length, at, kOpening)) < length) {
        if (text[at] == '{') return at + 1;
        if (text[at] == '$') return kNone;
        at = PastSlash(text, length, at);
    }
    return kNone;
}

// The offset of the "}" matching the "{" before at, or length when the text ends first.
size_t BlockClose(const char* text, size_t length, size_t at) {
    size_t depth = 1;
    while ((at = NextMark(text, length, at, kBody)) < length) {
        const char c = text[at];
        if (c == '/') {
            at = PastSlash(text, length, at);
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (--depth == 0) {
            return at;
        }
        ++at;
    }
    return length;
}

}  // namespace

namespace RoomBlockScan {

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_';
}

void Walk(const char* text, size_t length, Reader& reader) {
    if (text == nullptr) return;
    size_t depth = 0;
    size_t at = 0;
    while ((at = NextMark(text, length, at, kWalk)) < length) {
        const char c = text[at];
        if (c == '/') {
            at = PastSlash(text, length, at);
            continue;
        }
        ++at;
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth > 0) --depth;
            continue;
        }
        if (depth != 0) continue;
        const size_t start = at;
        while (at < length && IsNameCharacter(text[at])) ++at;
        if (at == start) continue;
        const Span name{text + start, at - start};
        const Found found = reader.Name(name);
        if (found == Found::Stop) return;
        if (found == Found::Skip) continue;
        const size_t open = BlockOpening(text, length, at);
        if (open == kNone) continue;
        const size_t close = BlockClose(text, length, open);
        reader.Block(name, Span{text + open, close - open});
        at = close < length ? close + 1 : length;
    }
}

}  // namespace RoomBlockScan
