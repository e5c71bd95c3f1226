// Recursive descent over the document's bytes. Every step either advances the position or
// fails, and recursion stops at kMaxDepth, so each document is read in one bounded pass.
// The error position is always where the reader stood when it gave up. Open containers
// gather their children on the reader's stacks and move them into one exact-size block when
// they close; an object's members are put in key order then, which is also when a repeated
// key shows, at no cost beyond the ordering the object keeps anyway.
#include "JsonReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "JsonNumber.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Each byte's value as a hex digit, or -1.
struct HexDigits {
    int8_t value[256];
    constexpr HexDigits() : value{} {
        for (int c = 0; c < 256; ++c) {
            value[c] = c >= '0' && c <= '9'   ? static_cast<int8_t>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<int8_t>(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? static_cast<int8_t>(c - 'A' + 10)
                                              : -1;
        }
    }
};
constexpr HexDigits kHexDigits;

// The first offset in [at, end) that holds a double quote or a backslash, or end: where a
// run of a string's plain bytes stops. Sixteen bytes a compare where SSE2 is there (every
// build's baseline).
uint32_t StringStop(const char* text, uint32_t at, uint32_t end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        if (hits != 0) return at + static_cast<uint32_t>(__builtin_ctz(hits));
        at += 16;
    }
#endif
    while (at < end && text[at] != '"' && text[at] != '\\') ++at;
    return at;
}

// Eight bytes as a big-endian number: a key's first eight, zero past a short key's end,
// and two keys whose numbers differ are in the order of their bytes.
uint64_t KeyPrefix(const char* bytes) {
    uint64_t prefix = 0;
    for (int i = 0; i < 8; ++i) prefix = (prefix << 8) | static_cast<unsigned char>(bytes[i]);
    return prefix;
}

// The code point's UTF-8 bytes written at out, 1 to 4 of them; the count. The unit 0000 gives
// a zero byte like any other code point.
size_t AppendUtf8(uint32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

}  // namespace

bool JsonReader::ParseDocument(const std::string& text, JsonValue& out, std::string& error,
                               uint32_t maxValues) {
    out = JsonValue();
    JsonReader reader(text, error, maxValues);
    reader.SkipSpace();
    JsonValue value;
    if (!reader.ParseValue(value, 0)) return false;
    reader.SkipSpace();
    if (!reader.AtEnd()) return reader.Fail("trailing data after the top-level value");
    out = std::move(value);
    return true;
}

JsonReader::JsonReader(const std::string& document, std::string& error, uint32_t maxValues)
    : document_(document), error_(error), maxValues_(maxValues), valuesLeft_(maxValues) {
    // Positions are 32-bit: a larger document (only possible in a 64-bit build) is read as
    // if it ended at the last offset a position can hold, so the position never wraps.
    const size_t limit = std::numeric_limits<uint32_t>::max();
    end_ = static_cast<uint32_t>(document.size() < limit ? document.size() : limit);
}

JsonReader::~JsonReader() {
    while (chunks_ != nullptr) {
        JsonValue::Chunk* const next = chunks_->next;
        ::operator delete(chunks_);
        chunks_ = next;
    }
}

void* JsonReader::Allocate(size_t bytes, uint32_t depth) {
    using Chunk = JsonValue::Chunk;
    if (depth == 0) {
        auto* owner = static_cast<Chunk*>(::operator new(sizeof(Chunk) + bytes));
        owner->next = chunks_;
        chunks_ = nullptr;
        cursor_ = limit_ = nullptr;
        return owner + 1;
    }
    bytes = (bytes + 7) & ~static_cast<size_t>(7);
    if (static_cast<size_t>(limit_ - cursor_) < bytes) {
        const size_t size = bytes > nextChunkBytes_ ? bytes : nextChunkBytes_;
        auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + size));
        chunk->next = chunks_;
        chunks_ = chunk;
        cursor_ = reinterpret_cast<char*>(chunk + 1);
        limit_ = cursor_ + size;
        if (nextChunkBytes_ < (1u << 20)) nextChunkBytes_ *= 2;
    }
    void* block = cursor_;
    cursor_ += bytes;
    return block;
}

void JsonReader::MakeString(std::string_view text, uint32_t depth, JsonValue& out) {
    if (text.size() <= JsonValue::kShortText) {
        out.node_ = JsonValue::ShortStringNode(text);
        return;
    }
    void* block = Allocate(text.size(), depth);
    std::memcpy(block, text.data(), text.size());
    out.node_ = JsonValue::BlockNode(JsonValue::kString, block,
                                     static_cast<uint32_t>(text.size()), depth == 0);
}

bool JsonReader::Fail(const char* message) { return FailAt(message, position_); }

bool JsonReader::FailAt(const char* message, uint32_t position) {
    // A repeat among the members read so far came before any fault found after it.
    for (size_t k = 0; k < objectStarts_.size(); ++k) {
        const size_t last = k + 1 < objectStarts_.size() ? objectStarts_[k + 1] : members_.size();
        const uint32_t repeat = SortMembers(objectStarts_[k], last);
        if (repeat != kNoRepeat && repeat <= position) {
            message = "duplicate object key";
            position = repeat;
        }
    }
    objectStarts_.clear();
    char text[256];
    std::snprintf(text, sizeof text, "%s at byte %zu", message, static_cast<size_t>(position));
    error_ = text;
    return false;
}

uint32_t JsonReader::SortMembers(size_t first, size_t last) {
    if (last - first < 2) return kNoRepeat;  // also when no member is read yet
    const auto less = [](const PendingMember& a, const PendingMember& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const int order = JsonValue::Text(a.key).compare(JsonValue::Text(b.key));
        return order != 0 ? order < 0 : a.keyEnd < b.keyEnd;
    };
    PendingMember* const begin = members_.data() + first;
    PendingMember* const end = members_.data() + last;
    // A manifest's objects hold a dozen members or so, where inserting each in turn beats
    // any other order; larger objects are sorted, never compared pair by pair.
    if (last - first <= 16) {
        for (PendingMember* at = begin + 1; at < end; ++at) {
            const PendingMember moving = *at;
            PendingMember* to = at;
            for (; to != begin && less(moving, to[-1]); --to) *to = to[-1];
            *to = moving;
        }
    } else {
        std::sort(begin, end, less);
    }
    // In a run of equal keys the second is the first repeat the document reached.
    uint32_t earliest = kNoRepeat;
    for (PendingMember* at = begin; at + 1 < end; ++at) {
        if (at[0].prefix == at[1].prefix &&
            JsonValue::Text(at[0].key) == JsonValue::Text(at[1].key) &&
            (at == begin || JsonValue::Text(at[-1].key) != JsonValue::Text(at[0].key))) {
            earliest = std::min(earliest, at[1].keyEnd);
        }
    }
    return earliest;
}

void JsonReader::SkipSpace() {
    const char* const text = document_.data();
    uint32_t at = position_;
    while (at < end_ && IsSpace(text[at])) ++at;
    position_ = at;
}

bool JsonReader::Expect(char c) {
    if (position_ < end_ && document_[position_] == c) {
        ++position_;
        return true;
    }
    char message[32];
    std::snprintf(message, sizeof message, "expected '%c'", c);
    return Fail(message);
}

bool JsonReader::ParseValue(JsonValue& out, uint32_t depth) {
    if (depth > kMaxDepth) return Fail("nesting is too deep");
    if (AtEnd()) return Fail("unexpected end of document");
    if (valuesLeft_ == 0) {
        char message[64];
        std::snprintf(message, sizeof message, "the document holds more than %u values",
                      static_cast<unsigned>(maxValues_));
        return Fail(message);
    }
    --valuesLeft_;
    // Numbers first, by one test that a minus sign and a digit pass alike: signs come at
    // random, and a branch between them would be mispredicted half the time.
    const char c = document_[position_];
    if ((static_cast<unsigned char>(c - '0') < 10) | (c == '-')) {
        double number = 0.0;
        if (!ParseNumber(number)) return false;
        out.node_ = JsonValue::NumberNode(number);
        return true;
    }
    switch (c) {
    case '"':
        return ParseString(out, depth);
    case '[':
        return ParseArray(out, depth);
    case '{':
        return ParseObject(out, depth);
    case 't':
        out.node_ = JsonValue::BoolNode(true);
        return ParseLiteral("true", 4);
    case 'f':
        out.node_ = JsonValue::BoolNode(false);
        return ParseLiteral("false", 5);
    case 'n':
        return ParseLiteral("null", 4);
    default: {
        // Not a number either: ParseNumber gives its fault.
        double number = 0.0;
        return ParseNumber(number);
    }
    }
}

// Whatever follows the literal is left to the caller's next check.
bool JsonReader::ParseLiteral(const char* word, uint32_t length) {
    if (end_ - position_ < length || document_.compare(position_, length, word) != 0) {
        return Fail("unknown literal");
    }
    position_ += length;
    return true;
}

// Inline: ParseNumber's digits then stay in a register.
inline bool JsonReader::Digits(const char* message, uint64_t& value) {
    const char* const text = document_.data();
    uint32_t at = position_;
    for (; at < end_ && IsDigit(text[at]); ++at) {
        value = value * 10 + static_cast<uint32_t>(text[at] - '0');
    }
    if (at == position_) return Fail(message);
    position_ = at;
    return true;
}

bool JsonReader::ParseNumber(double& out) {
    const char* const text = document_.data();
    const uint32_t start = position_;
    const bool negative = !AtEnd() && text[position_] == '-';
    position_ += negative ? 1 : 0;  // signs come at random: no branch to mispredict
    // The digits of the integer and fraction parts are gathered as they are read: most
    // numbers have few digits and a small exponent, and go straight to the conversion from
    // these; the others are read again from their text.
    uint64_t digits = 0;
    const uint32_t integer = position_;
    if (!AtEnd() && text[position_] == '0') {
        ++position_;
        if (!AtEnd() && IsDigit(text[position_])) {
            return Fail("a number cannot start with a zero");
        }
    } else if (!Digits("expected a number", digits)) {
        return false;
    }
    uint32_t digitCount = position_ - integer;
    int64_t scale = 0;
    if (!AtEnd() && text[position_] == '.') {
        ++position_;
        const uint32_t fraction = position_;
        if (!Digits("expected a digit after the decimal point", digits)) return false;
        digitCount += position_ - fraction;
        scale = -static_cast<int64_t>(position_ - fraction);
    }
    if (!AtEnd() && (text[position_] == 'e' || text[position_] == 'E')) {
        ++position_;
        bool exponentNegative = false;
        if (!AtEnd() && (text[position_] == '+' || text[position_] == '-')) {
            exponentNegative = text[position_] == '-';
            ++position_;
        }
        const uint32_t exponent = position_;
        uint64_t written = 0;
        if (!Digits("expected a digit in the exponent", written)) return false;
        // More than four exponent digits: too many to trust written (it may have wrapped), so
        // the number is left to the text.
        if (position_ - exponent > 4) {
            digitCount = ~0u;
        } else {
            scale += exponentNegative ? -static_cast<int64_t>(written) : static_cast<int64_t>(written);
        }
    }

    if (digitCount <= 19 && JsonNumber::ConvertSmall(negative, digits, scale, out)) return true;
    const size_t length = position_ - start;
    if (JsonNumber::Convert(text + start, length, out) != length) {
        return Fail("the number cannot be represented");
    }
    return true;
}

bool JsonReader::ParseHex4(uint32_t& unit) {
    if (end_ - position_ < 4) return Fail("truncated \\u escape");
    unit = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const int digit = kHexDigits.value[static_cast<unsigned char>(document_[position_ + i])];
        if (digit < 0) return Fail("malformed \\u escape");
        unit = unit * 16 + static_cast<uint32_t>(digit);
    }
    position_ += 4;
    return true;
}

bool JsonReader::ParseString(JsonValue& out, uint32_t depth) {
    if (!Expect('"')) return false;
    // Most strings hold no escape and are taken from the document as they stand.
    const char* const text = document_.data();
    const uint32_t start = position_;
    position_ = StringStop(text, start, end_);
    if (AtEnd()) return Fail("unterminated string");
    if (text[position_] == '\\') return ParseEscapedString(start, out, depth);
    MakeString(std::string_view(text + start, position_ - start), depth, out);
    ++position_;
    return true;
}

// From the first backslash of the string that opened at start. The text is decoded into
// scratch_, sized ahead of each write, so that no byte goes through a string's append.
bool JsonReader::ParseEscapedString(uint32_t start, JsonValue& out, uint32_t depth) {
    const char* const text = document_.data();
    size_t used = 0;
    uint32_t run = start;  // the plain bytes [run, position_) are still to be copied
    for (;;) {
        // Room for the run and the longest decoded escape, four bytes.
        const size_t room = used + (position_ - run) + 4;
        if (scratch_.size() < room) scratch_.resize(std::max(room, 2 * scratch_.size()));
        char* const decoded = &scratch_[0];
        std::memcpy(decoded + used, text + run, position_ - run);
        used += position_ - run;
        if (text[position_] == '"') {
            MakeString(std::string_view(decoded, used), depth, out);
            ++position_;
            return true;
        }

        if (++position_ == end_) return Fail("unterminated escape");
        const char escape = text[position_++];
        char byte = 0;
        switch (escape) {
        case '"': byte = '"'; break;
        case '/': byte = '/'; break;
        case '\\': byte = '\\'; break;
        case 'b': byte = '\b'; break;
        case 'f': byte = '\f'; break;
        case 'n': byte = '\n'; break;
        case 'r': byte = '\r'; break;
        case 't': byte = '\t'; break;
        case 'u': {
            uint32_t unit = 0;
            if (!ParseHex4(unit)) return false;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail("unpaired low surrogate");
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (end_ - position_ < 2 || text[position_] != '\\' ||
                    text[position_ + 1] != 'u') {
                    return Fail("high surrogate without a low surrogate");
                }
                position_ += 2;
                uint32_t low = 0;
                if (!ParseHex4(low)) return false;
                if (low < 0xDC00 || low > 0xDFFF) return Fail("invalid low surrogate");
                unit = 0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00);
            }
            used += AppendUtf8(unit, decoded + used);
            break;
        }
        default: return Fail("unknown escape sequence");
        }
        if (escape != 'u') decoded[used++] = byte;

        run = position_;
        position_ = StringStop(text, position_, end_);
        if (AtEnd()) return Fail("unterminated string");
    }
}

bool JsonReader::ParseArray(JsonValue& out, uint32_t depth) {
    if (!Expect('[')) return false;
    SkipSpace();
    if (!AtEnd() && document_[position_] == ']') {
        ++position_;
        out.node_ = JsonValue::BlockNode(JsonValue::kArray, nullptr, 0, false);
        return true;
    }
    const size_t first = elements_.size();
    for (;;) {
        SkipSpace();
        // A scalar is read into its place on the stack, so that no node is copied right
        // after it is written (a store-forwarding stall on most processors). A nested
        // container grows the same stack, so it is read apart and then pushed.
        const char c0 = position_ < end_ ? document_[position_] : '\0';
        if (c0 == '[' || c0 == '{') {
            JsonValue element;
            if (!ParseValue(element, depth + 1)) return false;
            elements_.push_back(std::move(element));
        } else {
            elements_.emplace_back();
            if (!ParseValue(elements_.back(), depth + 1)) return false;
        }
        SkipSpace();
        if (AtEnd()) return Fail("unterminated array");
        const char c = document_[position_];
        if (c == ']') {
            ++position_;
            break;
        }
        if (c != ',') return Fail("expected ',' or ']'");
        ++position_;
    }
    const size_t count = elements_.size() - first;
    auto* block = static_cast<JsonValue*>(Allocate(count * sizeof(JsonValue), depth));
    for (size_t i = 0; i < count; ++i) {
        new (block + i) JsonValue(std::move(elements_[first + i]));
    }
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(first), elements_.end());
    out.node_ = JsonValue::BlockNode(JsonValue::kArray, block, static_cast<uint32_t>(count),
                                     depth == 0);
    return true;
}

bool JsonReader::ParseObject(JsonValue& out, uint32_t depth) {
    if (!Expect('{')) return false;
    SkipSpace();
    if (!AtEnd() && document_[position_] == '}') {
        ++position_;
        out.node_ = JsonValue::BlockNode(JsonValue::kObject, nullptr, 0, false);
        return true;
    }
    const size_t first = members_.size();
    objectStarts_.push_back(first);
    for (;;) {
        SkipSpace();
        JsonValue key;
        if (!ParseString(key, depth + 1)) return false;
        // Kept from here on, so that a repeat of it is found whatever fails later. A short
        // key's eight bytes lie in its node, a long one's at the start of its block.
        const JsonValue::Node& node = key.node_;
        const char* const bytes =
            JsonValue::Tag(node) == JsonValue::kShortString ? node.small.text : node.wide.text;
        members_.push_back(PendingMember{node, JsonValue::Node(), KeyPrefix(bytes), position_});
        const size_t index = members_.size() - 1;
        SkipSpace();
        if (!Expect(':')) return false;
        SkipSpace();
        JsonValue value;
        if (!ParseValue(value, depth + 1)) return false;
        members_[index].value = value.node_;
        SkipSpace();
        if (AtEnd()) return Fail("unterminated object");
        const char c = document_[position_];
        if (c == '}') {
            ++position_;
            break;
        }
        if (c != ',') return Fail("expected ',' or '}'");
        ++position_;
    }
    const uint32_t repeat = SortMembers(first, members_.size());
    if (repeat != kNoRepeat) return FailAt("duplicate object key", repeat);
    objectStarts_.pop_back();
    const size_t count = members_.size() - first;
    auto* block = static_cast<JsonMember*>(Allocate(count * sizeof(JsonMember), depth));
    for (size_t i = 0; i < count; ++i) {
        const PendingMember& member = members_[first + i];
        new (block + i) JsonMember{JsonValue(member.key), JsonValue(member.value)};
    }
    members_.resize(first);
    out.node_ = JsonValue::BlockNode(JsonValue::kObject, block, static_cast<uint32_t>(count),
                                     depth == 0);
    return true;
}
