// The strict JSON reader behind mod.json: one UTF-8 document becomes a tree of JsonValues,
// or the first fault becomes the one message "<reason> at byte <offset>". Nesting is capped,
// so no document can exhaust the stack; the tree keeps no source positions.
#pragma once

#include <cstdint>
#include <string>

#include "modhost/JsonValue.h"

class JsonReader {
public:
    // The whole document: white space, one value at depth 0, white space, and nothing after.
    // out is reset first; on failure it holds a partial tree that the caller discards.
    static bool ParseDocument(const std::string& text, JsonValue& out, std::string& error);

    // Values nested deeper than this fail; the top-level value has depth 0.
    static constexpr uint32_t kMaxDepth = 32;

    // document and error must outlive the reader. Every failing call below assigns
    // "<reason> at byte <position>" to error and returns false.
    JsonReader(const std::string& document, std::string& error);

    // Space, tab, carriage return and line feed only.
    void SkipSpace();
    // Steps over c when it is the byte at the position.
    bool Expect(char c);
    // Values, dispatched on their first byte; out must be a new (null) value.
    bool ParseValue(JsonValue& out, uint32_t depth);
    // From the opening double quote; the escapes decoded, other bytes copied unchecked.
    bool ParseString(std::string& out);
    bool ParseNumber(double& out);
    bool ParseArray(JsonValue& out, uint32_t depth);
    bool ParseObject(JsonValue& out, uint32_t depth);
    // Four hex digits of a \u escape, from the first digit.
    bool ParseHex4(uint32_t& unit);
    // At least one ASCII digit, else message.
    bool Digits(const char* message);

    uint32_t Position() const { return position_; }
    bool AtEnd() const { return position_ >= end_; }
    // Assigns "<message> at byte <position>" to the error string; always false.
    bool Fail(const char* message);

private:
    bool ParseLiteral(const char* word, uint32_t length);

    const std::string& document_;
    std::string& error_;
    uint32_t position_ = 0;
    // The document's size, or the last offset a position can hold when it is larger.
    uint32_t end_ = 0;
};
