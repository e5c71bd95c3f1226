// The strict JSON reader behind mod.json: one UTF-8 document becomes a tree of JsonValues,
// or the first fault becomes the one message "<reason> at byte <offset>". Nesting and the
// number of values are capped, so no document can exhaust the stack, and a caller can bound
// what the tree may cost before it is built; the tree keeps no source positions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "JsonValue.h"

class JsonReader {
public:
    // Values nested deeper than this fail; the top-level value has depth 0.
    static constexpr uint32_t kMaxDepth = 32;
    static constexpr uint32_t kNoValueLimit = 0xFFFFFFFFu;

    // The whole document: white space, one value at depth 0, white space, and nothing after.
    // A document of more than maxValues values (every array, object, member value and
    // element counts) fails at the first value past the limit, before it is built.
    // out is reset first; on failure it holds nothing.
    static bool ParseDocument(const std::string& text, JsonValue& out, std::string& error,
                              uint32_t maxValues = kNoValueLimit);

    // document and error must outlive the reader. Every failing call below assigns
    // "<reason> at byte <position>" to error and returns false.
    JsonReader(const std::string& document, std::string& error, uint32_t maxValues);
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // Space, tab, carriage return and line feed only.
    void SkipSpace();
    // Steps over c when it is the byte at the position.
    bool Expect(char c);
    // Values, dispatched on their first byte; out must be a new (null) value.
    bool ParseValue(JsonValue& out, uint32_t depth);
    // From the opening double quote; the escapes decoded, other bytes copied unchecked.
    // Keys are read at the depth of their member's value.
    bool ParseString(JsonValue& out, uint32_t depth);
    bool ParseNumber(double& out);
    bool ParseArray(JsonValue& out, uint32_t depth);
    bool ParseObject(JsonValue& out, uint32_t depth);
    // Four hex digits of a \u escape, from the first digit.
    bool ParseHex4(uint32_t& unit);
    // At least one ASCII digit, else message. Each digit is appended to value (value * 10 +
    // digit, wrapping past 2^64: the caller counts the digits it can trust).
    bool Digits(const char* message, uint64_t& value);

    uint32_t Position() const { return position_; }
    bool AtEnd() const { return position_ >= end_; }
    // Assigns "<message> at byte <position>" to the error string; always false. A repeated
    // key read earlier in an object still open is the first fault, and is reported instead.
    bool Fail(const char* message);

private:
    // An object member being read: its key and value nodes (never owners, so this stack needs
    // no destructor), the key's first eight bytes as a big-endian number, zero-padded, which
    // orders most pairs of keys alone, and the offset just past the key.
    struct PendingMember {
        JsonValue::Node key;
        JsonValue::Node value;
        uint64_t prefix;
        uint32_t keyEnd;
    };

    bool ParseLiteral(const char* word, uint32_t length);
    bool ParseEscapedString(uint32_t start, JsonValue& out, uint32_t depth);
    void MakeString(std::string_view text, uint32_t depth, JsonValue& out);
    // A block of the tree. The top-level value's opens a chunk of its own that takes over
    // every chunk made so far, which is why a container's block is made only as it closes.
    void* Allocate(size_t bytes, uint32_t depth);
    bool FailAt(const char* message, uint32_t position);
    // Orders members_[first, last) by key, then by document order, as the object's block
    // keeps them, and answers the offset after the second copy of the earliest repeated key
    // among them, or kNoRepeat.
    static constexpr uint32_t kNoRepeat = 0xFFFFFFFFu;
    uint32_t SortMembers(size_t first, size_t last);

    const std::string& document_;
    std::string& error_;
    uint32_t position_ = 0;
    // The document's size, or the last offset a position can hold when it is larger.
    uint32_t end_ = 0;
    uint32_t maxValues_;
    uint32_t valuesLeft_;
    // Elements and members of the arrays and objects still open, innermost last; each
    // becomes one exact-size block when its container closes.
    std::vector<JsonValue> elements_;
    std::vector<PendingMember> members_;
    // Where each open object's members start in members_.
    std::vector<size_t> objectStarts_;
    std::string scratch_;  // an escaped string being decoded
    // The chunks not yet handed to a top-level value, newest first, and the free part of
    // the newest.
    JsonValue::Chunk* chunks_ = nullptr;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    size_t nextChunkBytes_ = 4096;
};
