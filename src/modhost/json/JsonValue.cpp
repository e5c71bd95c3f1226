// The JSON node's reading side and its one release: the top-level value frees the chain of
// chunks that holds every block of its tree, without visiting a single node.
#include "JsonValue.h"

#include <algorithm>

JsonValue::Type JsonValue::type() const {
    return Tag() == kShortString ? kString : static_cast<Type>(Tag());
}

std::string_view JsonValue::Text() const { return Text(node_); }

// The view of a short string points into the node itself, so it holds only while that value stays
// in place; a long string's points into a chunk.
std::string_view JsonValue::Text(const Node& node) {
    if (Tag(node) == kShortString) return std::string_view(node.small.text, node.small.length);
    if (Tag(node) == kString) return std::string_view(node.wide.text, node.wide.count);
    return std::string_view();
}

JsonRange<JsonValue> JsonValue::Elements() const {
    if (Tag() != kArray) return JsonRange<JsonValue>(nullptr, 0);
    return JsonRange<JsonValue>(node_.wide.elements, node_.wide.count);
}

JsonRange<JsonMember> JsonValue::Members() const {
    if (Tag() != kObject) return JsonRange<JsonMember>(nullptr, 0);
    return JsonRange<JsonMember>(node_.wide.members, node_.wide.count);
}

// A binary search that relies on the reader having sorted the members by unsigned bytes, the order
// string_view compares in. A value that is no object gives an empty range, so the search ends at
// end().
const JsonValue* JsonValue::Find(std::string_view key) const {
    const JsonRange<JsonMember> members = Members();
    const JsonMember* found =
        std::lower_bound(members.begin(), members.end(), key,
                         [](const JsonMember& member, std::string_view wanted) {
                             return member.key.Text() < wanted;
                         });
    // The search stops at the first key not below the wanted one: among "a" and "c", looking for
    // "b" lands on "c", hence the equality test.
    if (found == members.end() || found->key.Text() != key) return nullptr;
    return &found->value;
}

JsonValue::Node JsonValue::BlockNode(Type type, void* block, uint32_t count, bool owner) {
    Node out;
    // An owning array is tagged 4 | 0x80 = 0x84, and Tag() masks that back to 4.
    out.wide.tag = static_cast<uint8_t>(type | (owner ? kOwner : 0));
    out.wide.count = count;
    if (type == kArray) {
        out.wide.elements = static_cast<JsonValue*>(block);
    } else if (type == kObject) {
        out.wide.members = static_cast<JsonMember*>(block);
    } else {
        out.wide.text = static_cast<char*>(block);
    }
    return out;
}

// Call only with the owner bit set: only then does the block directly follow a Chunk header, so
// that stepping back one Chunk finds the chain's head. Nested values carry no owner bit, so
// skipping their destructors leaks nothing.
void JsonValue::Release() {
    void* block = Tag() == kArray    ? static_cast<void*>(node_.wide.elements)
                  : Tag() == kObject ? static_cast<void*>(node_.wide.members)
                                     : static_cast<void*>(node_.wide.text);
    Chunk* chunk = static_cast<Chunk*>(block) - 1;
    while (chunk != nullptr) {
        Chunk* const next = chunk->next;
        ::operator delete(chunk);
        chunk = next;
    }
    // Clears the owner bit, so a later destructor does not free the chain again.
    node_ = Node();
}
