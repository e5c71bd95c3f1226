// One mod's block documents: its roots, the bindings of pointer-sized keys to roots, and the
// set of every node it holds. A node pointer a mod passes is honoured only when that set
// holds it, so a stale, foreign or made-up pointer is never followed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "BlockNode.h"

class BlockStore {
public:
    BlockStore() = default;
    ~BlockStore();
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;

    // The node when this store holds it, else null; the pointer is only compared.
    BlockNode* Find(const void* node) const;

    BlockNode* NewRoot(std::string_view name);
    // Takes a tree built elsewhere (a parse) as a new root, every node of it registered;
    // descendants, when given, lists every node below the root (as a parse lists them).
    BlockNode* AddRoot(std::unique_ptr<BlockNode> root,
                       const std::vector<BlockNode*>* descendants = nullptr);
    // Destroys a root of this store with its subtree and the bindings to it; does nothing
    // for any other node.
    void Destroy(BlockNode* node);
    // The first child named so, appended (and registered) when there is none.
    BlockNode* Child(BlockNode& node, std::string_view name);

    BlockNode* BoundTo(uintptr_t key) const;
    // The bound root; when none, a new root named "" bound to key.
    BlockNode* Bind(uintptr_t key);
    // Destroys the bound root, if any.
    void DropBinding(uintptr_t key);

    size_t NodeCount() const { return nodes_.size(); }
    size_t RootCount() const { return roots_.size(); }

private:
    // A root with the key bound to it, if any: each binding makes a root of its own, so a
    // root has at most one, and destroying it needs no search of the bindings.
    struct Root {
        std::unique_ptr<BlockNode> node;
        bool bound = false;
        uintptr_t key = 0;
    };
    std::unordered_map<const BlockNode*, Root> roots_;
    std::map<uintptr_t, BlockNode*> bindings_;
    std::unordered_set<const BlockNode*> nodes_;
};
