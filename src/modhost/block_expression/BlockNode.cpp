// Nodes of block documents: appending, finding by name, and freeing without recursion.
#include "BlockNode.h"

BlockNode::~BlockNode() {
    // Empty leaves this node with no children, so destroying the vector afterwards cannot recurse.
    // In a chain A, B, C, destroying A pops C from B, then B from A.
    BlockTree::Empty(*this, [](BlockNode&) {});
}

BlockNode& BlockNode::AppendChild(std::string_view childName) {
    children.push_back(std::make_unique<BlockNode>(childName));
    // Refers to the heap node, not the vector's slot, so it stays valid when children reallocates.
    BlockNode& child = *children.back();
    child.parent = this;
    return child;
}

BlockNode* BlockNode::FindChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) return child.get();
    }
    return nullptr;
}

BlockKey* BlockNode::FindKey(std::string_view keyName) {
    for (BlockKey& key : keys) {
        if (key.name == keyName) return &key;
    }
    return nullptr;
}

const BlockKey* BlockNode::FindKey(std::string_view keyName) const {
    return const_cast<BlockNode*>(this)->FindKey(keyName);
}
