// One node of a parsed JSON document: a kind and one payload in 16 bytes. A value owns its
// children and its text: destroying or overwriting it frees the whole subtree. Only the
// reader builds values; everyone else reads them, and can reach a child only as const, so
// the top-level value is the one owner: the blocks of the whole tree hang from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class JsonReader;
struct JsonMember;

// A read-only run of nodes: an array's elements or an object's members.
template <typename T>
class JsonRange {
public:
    JsonRange(const T* first, size_t count) : first_(first), count_(count) {}
    const T* begin() const { return first_; }
    const T* end() const { return first_ + count_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const T& operator[](size_t i) const { return first_[i]; }

private:
    const T* first_;
    size_t count_;
};

class JsonValue {
public:
    enum Type : uint32_t {
        kNull = 0,
        kBool = 1,
        kNumber = 2,
        kString = 3,
        kArray = 4,
        kObject = 5,
    };

    JsonValue() = default;
    ~JsonValue() {
        if ((node_.small.tag & kOwner) != 0) Release();
    }
    JsonValue(JsonValue&& other) noexcept : node_(other.node_) { other.node_ = Node(); }
    JsonValue& operator=(JsonValue&& other) noexcept {
        if (this != &other) {
            if ((node_.small.tag & kOwner) != 0) Release();
            node_ = other.node_;
            other.node_ = Node();
        }
        return *this;
    }
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;

    Type type() const;
    // Each answers its own type's payload, and false, 0, empty or nothing for another type.
    bool Boolean() const { return Tag() == kBool && node_.wide.boolean; }
    double Number() const { return Tag() == kNumber ? node_.wide.number : 0.0; }
    // UTF-8 as the document had it, or as its escapes decoded; may hold zero bytes.
    std::string_view Text() const;
    // In document order.
    JsonRange<JsonValue> Elements() const;
    // Ordered by the keys' bytes (unsigned), not by the document; a key appears once.
    JsonRange<JsonMember> Members() const;
    // The member under key, or null when there is none or this is no object.
    const JsonValue* Find(std::string_view key) const;

private:
    friend class JsonReader;

    // Strings of up to kShortText bytes sit inside the node under their own tag, so keys and
    // short texts cost no allocation; type() reports them as kString.
    static constexpr uint8_t kShortString = 6;
    static constexpr size_t kShortText = 14;

    // tag opens both layouts, so it can be read whichever one is in use.
    union Node {
        struct Short {
            uint8_t tag;
            uint8_t length;
            char text[kShortText];
        } small;
        struct Wide {
            uint8_t tag;
            uint32_t count;  // bytes of a long string, elements or members
            union {
                bool boolean;
                double number;
                char* text;
                JsonValue* elements;
                JsonMember* members;
            };
        } wide;
        Node() : wide{kNull, 0, {}} {}
    };

    // The tree's long texts, elements and members live in chunks of memory; the top-level
    // value's block opens the first chunk, which links the others, and the tag's owner bit
    // says that freeing that value frees them all.
    struct alignas(8) Chunk {
        Chunk* next;
    };
    static constexpr uint8_t kOwner = 0x80;

    // The nodes the reader writes into new (null) values. A long string, an array or an
    // object takes a block of count bytes, elements or members built in a chunk; owner when
    // that block opens a chain.
    static Node BoolNode(bool value) {
        Node node;
        node.wide.boolean = value;
        node.wide.tag = kBool;
        return node;
    }
    static Node NumberNode(double value) {
        Node node;
        node.wide.number = value;
        node.wide.tag = kNumber;
        return node;
    }
    // The bytes after a short text are zero, so that its first eight can be read as one.
    static Node ShortStringNode(std::string_view text) {
        Node node;
        node.small.tag = kShortString;
        node.small.length = static_cast<uint8_t>(text.size());
        std::memset(node.small.text, 0, kShortText);
        if (!text.empty()) std::memcpy(node.small.text, text.data(), text.size());
        return node;
    }
    static Node BlockNode(Type type, void* block, uint32_t count, bool owner);

    // A value taking over a node the reader built on its stacks.
    explicit JsonValue(const Node& node) : node_(node) {}
    static uint8_t Tag(const Node& node) { return node.small.tag & ~kOwner; }
    uint8_t Tag() const { return Tag(node_); }
    static std::string_view Text(const Node& node);
    void Release();

    Node node_;
};

static_assert(sizeof(JsonValue) == 16, "a JSON node is a tag, a count and one payload");

struct JsonMember {
    JsonValue key;  // always a string
    JsonValue value;
};
