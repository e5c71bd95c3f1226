// A mod's store of block documents: only nodes it holds are found, destroying works on roots
// alone and takes their subtree and bindings with it, and keys bind one root each.
#include <gtest/gtest.h>

#include "modhost/block_expression/BlockDoc.h"
#include "modhost/block_expression/BlockStore.h"

namespace {

TEST(BlockStore, FindsOnlyTheNodesItHolds) {
    BlockStore store;
    BlockStore other;
    BlockNode* root = store.NewRoot("root");
    BlockNode* child = store.Child(*root, "child");
    BlockNode* foreign = other.NewRoot("foreign");
    // Lives on the stack and was never given to a store: being a well-formed node is not enough to
    // be found.
    BlockNode loose{"loose"};

    EXPECT_EQ(store.Find(root), root);
    EXPECT_EQ(store.Find(child), child);
    EXPECT_EQ(store.Find(foreign), nullptr);
    EXPECT_EQ(store.Find(&loose), nullptr);
    EXPECT_EQ(store.Find(nullptr), nullptr);
    // One byte into a node that is held; only a node's exact address is found.
    EXPECT_EQ(store.Find(reinterpret_cast<char*>(root) + 1), nullptr);
}

TEST(BlockStore, ChildFindsTheFirstOfThatNameOrAppendsOne) {
    BlockStore store;
    BlockNode* root = store.NewRoot("");
    BlockNode* a = store.Child(*root, "a");
    EXPECT_EQ(store.Child(*root, "a"), a);
    BlockNode* b = store.Child(*root, "b");
    EXPECT_NE(b, a);
    // Two, not three: the second request for "a" added nothing.
    EXPECT_EQ(root->children.size(), 2u);
    EXPECT_EQ(b->parent, root);
}

TEST(BlockStore, DestroysRootsWithTheirSubtreeAndBindingsButNeverOtherNodes) {
    BlockStore store;
    BlockNode* root = store.NewRoot("root");
    BlockNode* child = store.Child(*root, "child");
    BlockNode* grandchild = store.Child(*child, "grandchild");
    BlockNode* kept = store.NewRoot("kept");
    EXPECT_EQ(store.Bind(7), store.Bind(7));
    BlockNode* bound = store.Bind(7);
    // root, child, grandchild, kept, and the single root that the repeated Bind calls made for key
    // 7.
    EXPECT_EQ(store.NodeCount(), 5u);

    store.Destroy(child);  // not a root: left alone
    EXPECT_EQ(store.Find(grandchild), grandchild);

    store.Destroy(root);
    // These pointers now dangle, so Find may compare them but must not follow them.
    EXPECT_EQ(store.Find(root), nullptr);
    EXPECT_EQ(store.Find(child), nullptr);
    EXPECT_EQ(store.Find(grandchild), nullptr);
    EXPECT_EQ(store.Find(kept), kept);
    // Five less the three nodes of the destroyed subtree.
    EXPECT_EQ(store.NodeCount(), 2u);

    // Destroying a bound root directly also clears its key, with no DropBinding needed.
    store.Destroy(bound);
    EXPECT_EQ(store.BoundTo(7), nullptr);
    EXPECT_EQ(store.RootCount(), 1u);
}

TEST(BlockStore, BindsKeysToRootsUntilDropped) {
    BlockStore store;
    EXPECT_EQ(store.BoundTo(1), nullptr);
    BlockNode* one = store.Bind(1);
    BlockNode* two = store.Bind(2);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->name, "");
    EXPECT_EQ(store.BoundTo(1), one);

    store.DropBinding(3);  // unbound: nothing happens
    EXPECT_EQ(store.RootCount(), 2u);
    store.DropBinding(1);
    EXPECT_EQ(store.BoundTo(1), nullptr);
    EXPECT_EQ(store.Find(one), nullptr);
    EXPECT_EQ(store.BoundTo(2), two);
}

TEST(BlockStore, TakesAParsedTreeWithEveryNodeRegisteredAndNoDroppedOne) {
    // The "$" without a name drops its block and what is in it, so "gone" and "x" must not be
    // registered. "$c 1" is a key and no node. That leaves doc, a, b and d, the 4 counted below.
    const char* const text = "$a { $b { $c 1 } } $ { $gone { $x { } } } $d { }";
    // A tree is added either with the list of nodes its parse noted or without one, when the store
    // walks it; both ways must register the same nodes.
    for (const bool listed : {false, true}) {
        BlockStore store;
        auto tree = std::make_unique<BlockNode>("doc");
        std::vector<BlockNode*> made;
        BlockDoc::Budget budget{100, listed ? &made : nullptr};
        BlockDoc::Parse(text, *tree, 0, budget);
        // The list holds plain pointers into the tree. Moving the unique_ptr hands over ownership
        // but leaves the nodes where they are, so the pointers stay good.
        BlockNode* root = store.AddRoot(std::move(tree), listed ? &made : nullptr);
        ASSERT_EQ(root->children.size(), 2u);
        const BlockNode* b = root->children[0]->children[0].get();
        EXPECT_EQ(b->name, "b");
        EXPECT_EQ(store.Find(b), b);
        EXPECT_EQ(store.NodeCount(), 4u) << (listed ? "listed by the parse" : "walked");
    }
}

}  // namespace
