// A mod's block documents. Every node that enters a tree enters the node set in the same
// step, and leaves it when its tree is destroyed, so the set is exactly the live nodes.
#include "BlockStore.h"

BlockStore::~BlockStore() = default;

BlockNode* BlockStore::Find(const void* node) const {
    const auto it = nodes_.find(static_cast<const BlockNode*>(node));
    return it == nodes_.end() ? nullptr : const_cast<BlockNode*>(*it);
}

BlockNode* BlockStore::NewRoot(std::string_view name) {
    return AddRoot(std::make_unique<BlockNode>(name));
}

BlockNode* BlockStore::AddRoot(std::unique_ptr<BlockNode> root,
                               const std::vector<BlockNode*>* descendants) {
    BlockNode* added = root.get();
    // The store owns the tree before any node is registered, so the failure path below can hand
    // cleanup to Destroy.
    roots_.emplace(added, Root{std::move(root)});
    try {
        if (descendants != nullptr) {
            // The extra one is the root, which descendants leaves out: 10 nodes held and 4
            // descendants reserve room for 15.
            nodes_.reserve(nodes_.size() + descendants->size() + 1);
            nodes_.insert(added);
            nodes_.insert(descendants->begin(), descendants->end());
        } else {
            BlockTree::ForEach(*added, [&](BlockNode& node) { nodes_.insert(&node); });
        }
    } catch (...) {
        // Registration may have stopped halfway; Destroy erases each node from the set, and
        // erasing one that never got in does nothing.
        Destroy(added);
        throw;
    }
    return added;
}

void BlockStore::Destroy(BlockNode* node) {
    const auto root = roots_.find(node);
    if (root == roots_.end()) return;
    // Must precede the erase of the root's entry, which holds the key.
    if (root->second.bound) bindings_.erase(root->second.key);
    // Each pointer leaves the set before its node is freed. Empty keeps the root itself, which is
    // freed with its entry in roots_.
    BlockTree::Empty(*node, [&](BlockNode& gone) { nodes_.erase(&gone); });
    roots_.erase(root);
}

BlockNode* BlockStore::Child(BlockNode& node, std::string_view name) {
    if (BlockNode* found = node.FindChild(name)) return found;
    BlockNode& child = node.AppendChild(name);
    try {
        nodes_.insert(&child);
    } catch (...) {
        // The new child is still the last one, so this removes exactly it and no unregistered node
        // stays in the tree.
        node.children.pop_back();
        throw;
    }
    return &child;
}

BlockNode* BlockStore::BoundTo(uintptr_t key) const {
    const auto it = bindings_.find(key);
    return it == bindings_.end() ? nullptr : it->second;
}

BlockNode* BlockStore::Bind(uintptr_t key) {
    if (BlockNode* bound = BoundTo(key)) return bound;
    BlockNode* root = NewRoot(std::string_view());
    try {
        bindings_.emplace(key, root);
    } catch (...) {
        // The root is not yet marked bound, so Destroy leaves bindings_ alone.
        Destroy(root);
        throw;
    }
    Root& entry = roots_.find(root)->second;
    // Marked only once the binding exists; from here Destroy removes both together, which
    // DropBinding relies on.
    entry.bound = true;
    entry.key = key;
    return root;
}

void BlockStore::DropBinding(uintptr_t key) {
    if (BlockNode* bound = BoundTo(key)) Destroy(bound);
}
