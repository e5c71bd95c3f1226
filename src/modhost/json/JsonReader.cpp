// Recursive descent over the document's bytes. Every step either advances the position or
// fails, and recursion stops at kMaxDepth, so each document is read in one bounded pass.
// The error position is always where the reader stood when it gave up. Open containers
// gather their children on the reader's stacks and move them into one exact-size block when
// they close; an object's members are sorted then, which is also when a repeated key shows.
#include "JsonReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "JsonNumber.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits [first, last) appended to value; the caller keeps it below 2^64.
uint64_t Decimal(const char* first, const char* last, uint64_t value) {
    for (; first != last; ++first) value = value * 10 + static_cast<uint32_t>(*first - '0');
    return value;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit 0000 gives a zero byte like any other code point.
void AppendUtf8(uint32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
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
    const auto begin = members_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = members_.begin() + static_cast<std::ptrdiff_t>(last);
    std::sort(begin, end, [](const PendingMember& a, const PendingMember& b) {
        const int order = a.member.key.Text().compare(b.member.key.Text());
        return order != 0 ? order < 0 : a.keyEnd < b.keyEnd;
    });
    // In a run of equal keys the second is the first repeat the document reached.
    uint32_t earliest = kNoRepeat;
    for (auto at = begin; at != end && at + 1 != end; ++at) {
        if (at->member.key.Text() == (at + 1)->member.key.Text() &&
            (at == begin || (at - 1)->member.key.Text() != at->member.key.Text())) {
            earliest = std::min(earliest, (at + 1)->keyEnd);
        }
    }
    return earliest;
}

void JsonReader::SkipSpace() {
    while (position_ < end_) {
        const char c = document_[position_];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
        ++position_;
    }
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
    switch (document_[position_]) {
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
        double number = 0.0;
        if (!ParseNumber(number)) return false;
        out.node_ = JsonValue::NumberNode(number);
        return true;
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

bool JsonReader::Digits(const char* message) {
    if (AtEnd() || !IsDigit(document_[position_])) return Fail(message);
    while (position_ < end_ && IsDigit(document_[position_])) ++position_;
    return true;
}

bool JsonReader::ParseNumber(double& out) {
    const uint32_t start = position_;
    const bool negative = !AtEnd() && document_[position_] == '-';
    if (negative) ++position_;
    const uint32_t integer = position_;
    if (!AtEnd() && document_[position_] == '0') {
        ++position_;
        if (!AtEnd() && IsDigit(document_[position_])) {
            return Fail("a number cannot start with a zero");
        }
    } else if (!Digits("expected a number")) {
        return false;
    }
    const uint32_t integerEnd = position_;
    uint32_t fraction = position_;
    if (!AtEnd() && document_[position_] == '.') {
        ++position_;
        fraction = position_;
        if (!Digits("expected a digit after the decimal point")) return false;
    }
    const uint32_t fractionEnd = position_;
    bool exponentNegative = false;
    uint32_t exponent = position_;
    if (!AtEnd() && (document_[position_] == 'e' || document_[position_] == 'E')) {
        ++position_;
        if (!AtEnd() && (document_[position_] == '+' || document_[position_] == '-')) {
            exponentNegative = document_[position_] == '-';
            ++position_;
        }
        exponent = position_;
        if (!Digits("expected a digit in the exponent")) return false;
    }

    // Most numbers have few digits and a small exponent: their parts, read here, go
    // straight to the conversion; the others are read again from their text.
    const uint32_t digitCount = (integerEnd - integer) + (fractionEnd - fraction);
    if (digitCount <= 19 && position_ - exponent <= 4) {
        const char* const text = document_.data();
        const uint64_t digits = Decimal(text + fraction, text + fractionEnd,
                                        Decimal(text + integer, text + integerEnd, 0));
        int64_t scale = static_cast<int64_t>(Decimal(text + exponent, text + position_, 0));
        if (exponentNegative) scale = -scale;
        scale -= fractionEnd - fraction;
        if (JsonNumber::ConvertSmall(negative, digits, scale, out)) return true;
    }
    const size_t length = position_ - start;
    if (JsonNumber::Convert(document_.data() + start, length, out) != length) {
        return Fail("the number cannot be represented");
    }
    return true;
}

bool JsonReader::ParseHex4(uint32_t& unit) {
    if (end_ - position_ < 4) return Fail("truncated \\u escape");
    unit = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const int digit = HexValue(document_[position_ + i]);
        if (digit < 0) return Fail("malformed \\u escape");
        unit = unit * 16 + static_cast<uint32_t>(digit);
    }
    position_ += 4;
    return true;
}

bool JsonReader::ParseString(JsonValue& out, uint32_t depth) {
    if (!Expect('"')) return false;
    // Most strings hold no escape and are taken from the document as they stand.
    const uint32_t start = position_;
    while (position_ < end_) {
        const char c = document_[position_];
        if (c == '"') {
            MakeString(std::string_view(document_.data() + start, position_ - start), depth, out);
            ++position_;
            return true;
        }
        if (c == '\\') return ParseEscapedString(start, out, depth);
        ++position_;
    }
    return Fail("unterminated string");
}

// From the first backslash of the string that opened at start.
bool JsonReader::ParseEscapedString(uint32_t start, JsonValue& out, uint32_t depth) {
    std::string& text = scratch_;
    text.assign(document_, start, position_ - start);
    for (;;) {
        // Plain bytes are copied a run at a time.
        const uint32_t run = position_;
        while (position_ < end_ && document_[position_] != '"' && document_[position_] != '\\') {
            ++position_;
        }
        text.append(document_, run, position_ - run);
        if (AtEnd()) return Fail("unterminated string");
        if (document_[position_++] == '"') {
            MakeString(text, depth, out);
            return true;
        }

        if (AtEnd()) return Fail("unterminated escape");
        const char escape = document_[position_++];
        switch (escape) {
        case '"': text += '"'; continue;
        case '/': text += '/'; continue;
        case '\\': text += '\\'; continue;
        case 'b': text += '\b'; continue;
        case 'f': text += '\f'; continue;
        case 'n': text += '\n'; continue;
        case 'r': text += '\r'; continue;
        case 't': text += '\t'; continue;
        case 'u': break;
        default: return Fail("unknown escape sequence");
        }

        uint32_t unit = 0;
        if (!ParseHex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail("unpaired low surrogate");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (end_ - position_ < 2 || document_[position_] != '\\' ||
                document_[position_ + 1] != 'u') {
                return Fail("high surrogate without a low surrogate");
            }
            position_ += 2;
            uint32_t low = 0;
            if (!ParseHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("invalid low surrogate");
            unit = 0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00);
        }
        AppendUtf8(unit, text);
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
        // Parsed apart and then pushed: a nested container grows the same stack.
        JsonValue element;
        if (!ParseValue(element, depth + 1)) return false;
        elements_.push_back(std::move(element));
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
    for (size_t i = 0; i < count; ++i) new (block + i) JsonValue(std::move(elements_[first + i]));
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
        // Kept from here on, so that a repeat of it is found whatever fails later.
        members_.push_back(PendingMember{JsonMember{std::move(key), JsonValue()}, position_});
        const size_t index = members_.size() - 1;
        SkipSpace();
        if (!Expect(':')) return false;
        SkipSpace();
        JsonValue value;
        if (!ParseValue(value, depth + 1)) return false;
        members_[index].member.value = std::move(value);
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
        new (block + i) JsonMember(std::move(members_[first + i].member));
    }
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end());
    out.node_ = JsonValue::BlockNode(JsonValue::kObject, block, static_cast<uint32_t>(count),
                                     depth == 0);
    return true;
}
