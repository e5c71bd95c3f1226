// Fuzz target of the JSON reader. A failure must be one known reason at an offset inside the
// input; a success must keep its members sorted and findable, and survive being written out
// and read again as the same tree. The
// input's leading number, when it has one, must convert exactly as strtod does in the "C"
// locale the fuzzer runs in.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "JsonReasons.h"
#include "modhost/json/JsonNumber.h"
#include "modhost/json/JsonReader.h"

namespace {

// Escapes just what JSON forbids raw inside a string: the quote, the backslash and bytes below
// 0x20. Other bytes, UTF-8 sequences included, pass through as they are.
void WriteText(std::string_view text, std::string& out) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Appends the value as JSON without whitespace, recursing into elements and members in the order
// the tree holds them, so Same can later compare by position.
void Write(const JsonValue& value, std::string& out) {
    switch (value.type()) {
    case JsonValue::kNull: out += "null"; return;
    case JsonValue::kBool: out += value.Boolean() ? "true" : "false"; return;
    case JsonValue::kNumber: {
        char number[40];
        // For an infinity "%.17g" would print inf, which is not JSON. 1e999 is beyond a double's
        // range, so the round trip needs the reader to turn it back into infinity.
        if (std::isinf(value.Number())) {
            std::snprintf(number, sizeof number, "%s", value.Number() < 0 ? "-1e999" : "1e999");
        } else {
            // Seventeen significant digits tell any two finite doubles apart, and negative zero
            // keeps its sign as -0.
            std::snprintf(number, sizeof number, "%.17g", value.Number());
        }
        out += number;
        return;
    }
    case JsonValue::kString: WriteText(value.Text(), out); return;
    case JsonValue::kArray:
        out += '[';
        for (size_t i = 0; i < value.Elements().size(); ++i) {
            if (i != 0) out += ',';
            Write(value.Elements()[i], out);
        }
        out += ']';
        return;
    case JsonValue::kObject: {
        out += '{';
        bool first = true;
        for (const JsonMember& member : value.Members()) {
            if (!first) out += ',';
            first = false;
            WriteText(member.key.Text(), out);
            out += ':';
            Write(member.value, out);
        }
        out += '}';
        return;
    }
    }
    // Each case above returns, so only a type outside the enumerators listed gets here.
    std::abort();
}

// The tree's own promises: members strictly ascending by key bytes, each found by its key.
bool WellFormed(const JsonValue& value) {
    for (const JsonValue& element : value.Elements()) {
        if (!WellFormed(element)) return false;
    }
    const JsonRange<JsonMember> members = value.Members();
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].key.type() != JsonValue::kString) return false;
        // Strict order between neighbours also rules out duplicate keys.
        if (i > 0 && !(members[i - 1].key.Text() < members[i].key.Text())) return false;
        // Compares addresses: Find must lead to this very member, not to an equal value elsewhere.
        if (value.Find(members[i].key.Text()) != &members[i].value) return false;
        if (!WellFormed(members[i].value)) return false;
    }
    return true;
}

bool Same(const JsonValue& a, const JsonValue& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case JsonValue::kNull: return true;
    case JsonValue::kBool: return a.Boolean() == b.Boolean();
    case JsonValue::kNumber: {
        const double x = a.Number(), y = b.Number();
        // Compares bits, since == would take 0.0 and -0.0 for equal and let a lost sign pass.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case JsonValue::kString: return a.Text() == b.Text();
    case JsonValue::kArray:
        if (a.Elements().size() != b.Elements().size()) return false;
        for (size_t i = 0; i < a.Elements().size(); ++i) {
            if (!Same(a.Elements()[i], b.Elements()[i])) return false;
        }
        return true;
    case JsonValue::kObject: {
        if (a.Members().size() != b.Members().size()) return false;
        for (size_t i = 0; i < a.Members().size(); ++i) {
            if (a.Members()[i].key.Text() != b.Members()[i].key.Text() ||
                !Same(a.Members()[i].value, b.Members()[i].value)) {
                return false;
            }
        }
        return true;
    }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    JsonValue value;
    std::string error;
    if (!JsonReader::ParseDocument(text, value, error)) {
        if (!JsonReasons::Known(error, size)) std::abort();
    } else {
        // A success must also leave the error text empty.
        if (!error.empty() || !WellFormed(value)) std::abort();
        std::string written;
        Write(value, written);
        JsonValue again;
        if (!JsonReader::ParseDocument(written, again, error) || !Same(value, again)) {
            std::abort();
        }
    }

    double number = 0.0;
    const size_t used = JsonNumber::Convert(text.data(), text.size(), number);
    if (used != 0) {
        // The copy ends where Convert stopped, so strtod cannot read on. For "0x10" with one byte
        // used it sees "0", not the hexadecimal 16.
        const std::string prefix = text.substr(0, used);
        char* end = nullptr;
        const double expected = std::strtod(prefix.c_str(), &end);
        // strtod must use up the whole prefix and give the same bits, so a difference in the last
        // place already aborts.
        if (end != prefix.c_str() + used ||
            std::memcmp(&number, &expected, sizeof number) != 0) {
            std::abort();
        }
    }
    return 0;
}
