// Recursive descent over the document's bytes. Every step either advances the position or
// fails, and recursion stops at kMaxDepth, so each document is read in one bounded pass.
// The error position is always where the reader stood when it gave up.
#include "modhost/JsonReader.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "modhost/JsonNumber.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The -1 lets ParseHex4 tell a byte that is no hex digit from the digit 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit 0000 gives a zero byte like any other code point.
void AppendUtf8(uint32_t codePoint, std::string& out) {
    // The ranges are tested from the smallest up, so each code point takes the shortest form that
    // holds it. ParseString has already refused or combined surrogates, so none reaches the
    // three-byte case.
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // The lead byte takes the bits above the low six, and the next byte takes those six.
        // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // U+1F600 shifted right by 18 is 0, so the lead byte is F0; the three six-bit groups 1F,
        // 18 and 00 then give 9F, 98 and 80.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

bool JsonReader::ParseDocument(const std::string& text, JsonValue& out, std::string& error) {
    // The parsers append to text, elements and members without clearing them, so anything left
    // from an earlier use of out would end up in the new tree.
    out = JsonValue();
    JsonReader reader(text, error);
    reader.SkipSpace();
    if (!reader.ParseValue(out, 0)) return false;
    reader.SkipSpace();
    if (!reader.AtEnd()) return reader.Fail("trailing data after the top-level value");
    return true;
}

JsonReader::JsonReader(const std::string& document, std::string& error)
    : document_(document), error_(error) {
    // Positions are 32-bit: a larger document (only possible in a 64-bit build) is read as
    // if it ended at the last offset a position can hold, so the position never wraps.
    const size_t limit = std::numeric_limits<uint32_t>::max();
    end_ = static_cast<uint32_t>(document.size() < limit ? document.size() : limit);
}

bool JsonReader::Fail(const char* message) {
    char text[256];
    std::snprintf(text, sizeof text, "%s at byte %zu", message, static_cast<size_t>(position_));
    error_ = text;
    return false;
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
    // The check comes before the byte is looked at. Of nested arrays, the 33rd sits at depth 32
    // and is accepted when empty; a value inside it would have depth 33 and fail here.
    if (depth > kMaxDepth) return Fail("nesting is too deep");
    if (AtEnd()) return Fail("unexpected end of document");
    // White space is not skipped here: each caller does that first, otherwise a space would fall
    // through to the number case.
    switch (document_[position_]) {
    case '"':
        out.type = JsonValue::kString;
        return ParseString(out.text);
    case '[':
        return ParseArray(out, depth);
    case '{':
        return ParseObject(out, depth);
    case 't':
        out.type = JsonValue::kBool;
        out.boolean = true;
        return ParseLiteral("true", 4);
    case 'f':
        out.type = JsonValue::kBool;
        out.boolean = false;
        return ParseLiteral("false", 5);
    case 'n':
        out.type = JsonValue::kNull;
        return ParseLiteral("null", 4);
    // A byte that starts no other kind of value also lands here and is refused by ParseNumber. For
    // "[1,]" that gives "expected a number at byte 3".
    default:
        out.type = JsonValue::kNumber;
        return ParseNumber(out.number);
    }
}

// Whatever follows the literal is left to the caller's next check.
bool JsonReader::ParseLiteral(const char* word, uint32_t length) {
    // position_ does not pass end_, so the unsigned subtraction cannot wrap. A mismatch leaves the
    // position on the word's first byte, which is what the error reports.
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
    if (!AtEnd() && document_[position_] == '-') ++position_;
    // A leading zero must stand alone: "0", "-0" and "0.5" go on, while "01" fails with the
    // position on the 1.
    if (!AtEnd() && document_[position_] == '0') {
        ++position_;
        if (!AtEnd() && IsDigit(document_[position_])) {
            return Fail("a number cannot start with a zero");
        }
    } else if (!Digits("expected a number")) {
        return false;
    }
    if (!AtEnd() && document_[position_] == '.') {
        ++position_;
        if (!Digits("expected a digit after the decimal point")) return false;
    }
    if (!AtEnd() && (document_[position_] == 'e' || document_[position_] == 'E')) {
        ++position_;
        if (!AtEnd() && (document_[position_] == '+' || document_[position_] == '-')) {
            ++position_;
        }
        if (!Digits("expected a digit in the exponent")) return false;
    }
    const size_t length = position_ - start;
    // The token's grammar is already checked, so Convert has to consume all of it; any other count
    // fails the number, with the position just after the token.
    if (JsonNumber::Convert(document_.data() + start, length, out) != length) {
        return Fail("the number cannot be represented");
    }
    return true;
}

bool JsonReader::ParseHex4(uint32_t& unit) {
    if (end_ - position_ < 4) return Fail("truncated \\u escape");
    unit = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        // The position moves only once all four digits are good, so a malformed escape is reported
        // at its first digit. For 00e9, unit runs 0, 0, 14, 14 * 16 + 9 = 233.
        const int digit = HexValue(document_[position_ + i]);
        if (digit < 0) return Fail("malformed \\u escape");
        unit = unit * 16 + static_cast<uint32_t>(digit);
    }
    position_ += 4;
    return true;
}

bool JsonReader::ParseString(std::string& out) {
    if (!Expect('"')) return false;
    for (;;) {
        // Plain bytes are copied a run at a time.
        const uint32_t run = position_;
        while (position_ < end_ && document_[position_] != '"' && document_[position_] != '\\') {
            ++position_;
        }
        out.append(document_, run, position_ - run);
        if (AtEnd()) return Fail("unterminated string");
        // The run stopped at a quote or a backslash, and this steps over either one. A quote ends
        // the string; otherwise an escape follows.
        if (document_[position_++] == '"') return true;

        if (AtEnd()) return Fail("unterminated escape");
        const char escape = document_[position_++];
        // Each one-character escape continues the outer loop with the next run; only u leaves the
        // switch for the code below.
        switch (escape) {
        case '"': out += '"'; continue;
        case '/': out += '/'; continue;
        case '\\': out += '\\'; continue;
        case 'b': out += '\b'; continue;
        case 'f': out += '\f'; continue;
        case 'n': out += '\n'; continue;
        case 'r': out += '\r'; continue;
        case 't': out += '\t'; continue;
        case 'u': break;
        default: return Fail("unknown escape sequence");
        }

        uint32_t unit = 0;
        if (!ParseHex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail("unpaired low surrogate");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The length test must come first: it keeps both reads inside the document when the
            // text ends after the high surrogate.
            if (end_ - position_ < 2 || document_[position_] != '\\' ||
                document_[position_ + 1] != 'u') {
                return Fail("high surrogate without a low surrogate");
            }
            position_ += 2;
            uint32_t low = 0;
            if (!ParseHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("invalid low surrogate");
            // Each half carries ten bits. D83D with DE00 gives 0x10000 + 0x3D * 1024 + 0x200 =
            // 0x1F600, and the largest pair gives 0x10FFFF.
            unit = 0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00);
        }
        AppendUtf8(unit, out);
    }
}

bool JsonReader::ParseArray(JsonValue& out, uint32_t depth) {
    out.type = JsonValue::kArray;
    if (!Expect('[')) return false;
    SkipSpace();
    // An empty array is accepted only here, before the loop. After a comma the loop demands a
    // value, so a trailing comma fails.
    if (!AtEnd() && document_[position_] == ']') {
        ++position_;
        return true;
    }
    for (;;) {
        SkipSpace();
        // The element is parsed in place. The reference stays valid during the recursion, because
        // deeper calls grow only the element's own containers, not this vector.
        out.elements.emplace_back();
        if (!ParseValue(out.elements.back(), depth + 1)) return false;
        SkipSpace();
        if (AtEnd()) return Fail("unterminated array");
        const char c = document_[position_];
        if (c == ']') {
            ++position_;
            return true;
        }
        if (c != ',') return Fail("expected ',' or ']'");
        ++position_;
    }
}

bool JsonReader::ParseObject(JsonValue& out, uint32_t depth) {
    out.type = JsonValue::kObject;
    if (!Expect('{')) return false;
    SkipSpace();
    if (!AtEnd() && document_[position_] == '}') {
        ++position_;
        return true;
    }
    for (;;) {
        SkipSpace();
        std::string key;
        // A key must open with a quote, so a trailing comma fails here too: "{"a":1,}" gives
        // "expected '"' at byte 7".
        if (!ParseString(key)) return false;
        const auto inserted = out.members.try_emplace(std::move(key));
        if (!inserted.second) return Fail("duplicate object key");
        SkipSpace();
        if (!Expect(':')) return false;
        SkipSpace();
        // The value is parsed straight into its map entry, so a failure leaves the key there with
        // a partial value.
        if (!ParseValue(inserted.first->second, depth + 1)) return false;
        SkipSpace();
        if (AtEnd()) return Fail("unterminated object");
        const char c = document_[position_];
        if (c == '}') {
            ++position_;
            return true;
        }
        if (c != ',') return Fail("expected ',' or '}'");
        ++position_;
    }
}
