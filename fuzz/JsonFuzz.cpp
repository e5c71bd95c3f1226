// Fuzz target of the JSON reader. A failure must be one known reason at an offset inside the
// input; a success must survive being written out and read again as the same tree. The
// input's leading number, when it has one, must convert exactly as strtod does in the "C"
// locale the fuzzer runs in.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "JsonReasons.h"
#include "modhost/JsonNumber.h"
#include "modhost/JsonReader.h"

namespace {

void Write(const JsonValue& value, std::string& out) {
    switch (value.type) {
    case JsonValue::kNull: out += "null"; return;
    case JsonValue::kBool: out += value.boolean ? "true" : "false"; return;
    case JsonValue::kNumber: {
        char number[40];
        if (std::isinf(value.number)) {
            std::snprintf(number, sizeof number, "%s", value.number < 0 ? "-1e999" : "1e999");
        } else {
            std::snprintf(number, sizeof number, "%.17g", value.number);
        }
        out += number;
        return;
    }
    case JsonValue::kString:
        out += '"';
        for (const char c : value.text) {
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
        return;
    case JsonValue::kArray:
        out += '[';
        for (size_t i = 0; i < value.elements.size(); ++i) {
            if (i != 0) out += ',';
            Write(value.elements[i], out);
        }
        out += ']';
        return;
    case JsonValue::kObject: {
        out += '{';
        bool first = true;
        for (const auto& member : value.members) {
            if (!first) out += ',';
            first = false;
            JsonValue key;
            key.type = JsonValue::kString;
            key.text = member.first;
            Write(key, out);
            out += ':';
            Write(member.second, out);
        }
        out += '}';
        return;
    }
    }
    std::abort();
}

bool Same(const JsonValue& a, const JsonValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
    case JsonValue::kNull: return true;
    case JsonValue::kBool: return a.boolean == b.boolean;
    case JsonValue::kNumber:
        return std::memcmp(&a.number, &b.number, sizeof a.number) == 0;
    case JsonValue::kString: return a.text == b.text;
    case JsonValue::kArray:
        if (a.elements.size() != b.elements.size()) return false;
        for (size_t i = 0; i < a.elements.size(); ++i) {
            if (!Same(a.elements[i], b.elements[i])) return false;
        }
        return true;
    case JsonValue::kObject: {
        if (a.members.size() != b.members.size()) return false;
        auto j = b.members.begin();
        for (auto i = a.members.begin(); i != a.members.end(); ++i, ++j) {
            if (i->first != j->first || !Same(i->second, j->second)) return false;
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
        if (!error.empty()) std::abort();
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
        const std::string prefix = text.substr(0, used);
        char* end = nullptr;
        const double expected = std::strtod(prefix.c_str(), &end);
        if (end != prefix.c_str() + used ||
            std::memcmp(&number, &expected, sizeof number) != 0) {
            std::abort();
        }
    }
    return 0;
}
