// One node of a block document: its name, its keys and its children, each list in insertion
// order (names need not be unique; lookups take the first match). A node owns its children
// and knows its parent, which lets a tree of any depth be freed without recursion: a mod can
// chain children as deep as it likes through its own calls.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/OxelHost.h"

struct BlockKey {
    std::string name;
    // The text of a kind-4 value, empty for the other kinds. The value's own text pointer is
    // never stored: it is pointed at this text when the value is handed out.
    std::string text;
    PropertyValue value{};
};

struct BlockNode {
    explicit BlockNode(std::string_view nodeName) : name(nodeName) {}
    // Frees the subtree deepest-first by walking parent links; allocates nothing, so it
    // cannot fail, and uses no stack in proportion to the depth.
    ~BlockNode();
    BlockNode(const BlockNode&) = delete;
    BlockNode& operator=(const BlockNode&) = delete;

    std::string name;
    std::vector<BlockKey> keys;
    std::vector<std::unique_ptr<BlockNode>> children;
    BlockNode* parent = nullptr;

    // A new last child named so.
    BlockNode& AppendChild(std::string_view childName);
    // The first child or key with exactly that name, or null.
    BlockNode* FindChild(std::string_view childName) const;
    BlockKey* FindKey(std::string_view keyName);
    const BlockKey* FindKey(std::string_view keyName) const;
};

namespace BlockTree {

// Visits every node of the subtree under root, root included, each before its children;
// iterative, so the depth costs heap, not stack.
template <typename Visit>
void ForEach(BlockNode& root, Visit&& visit) {
    std::vector<BlockNode*> pending{&root};
    while (!pending.empty()) {
        BlockNode* node = pending.back();
        pending.pop_back();
        visit(*node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            pending.push_back(it->get());
        }
    }
}

// Frees every descendant of root, deepest first, calling leave for each (and finally for
// root itself, which stays): allocation-free, so it may run where nothing may fail.
template <typename Leave>
void Empty(BlockNode& root, Leave&& leave) noexcept {
    BlockNode* node = &root;
    for (;;) {
        if (!node->children.empty()) {
            node = node->children.back().get();
            continue;
        }
        leave(*node);
        if (node == &root) return;
        BlockNode* parent = node->parent;
        parent->children.pop_back();  // node has no children left: its destructor is trivial
        node = parent;
    }
}

}  // namespace BlockTree
