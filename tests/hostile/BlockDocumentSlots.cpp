// The block-document table's slots for the hostile-call sweep. A hostile pointer stands for a
// node, a key name, a text, a value record or an out record in turn; what a call makes, it
// destroys again, so that the sweeping mod's one real root keeps its one key throughout.
#include "HostileSlots.h"

#include "modhost/block_expression/BlockExpressionCapability.h"

namespace {

// Lists the block-document calls for the sweep, from making and parsing nodes through children,
// values and keys to loading. Calls that take both a node and something else are tried from both
// sides, with the hostile argument beside a good one, either as two entries or as two calls whose
// answers are added. The good node is real.node, shared by the entries, so those that write a
// value to it take the key off again before they answer. Node only changes the pointer's type and
// reads nothing through it.
BlockNode* Node(void* p) { return static_cast<BlockNode*>(p); }

}  // namespace

// Builds the table of entries afresh at each call. The calls themselves run later, when an entry's
// lambda is invoked with a mod handle, a hostile pointer, a hostile integer and the real objects.
std::vector<Slot> BlockDocumentSlots() {
    // The lambdas copy this table through [=], so the entries do not depend on the reference after
    // the return.
    const BlockDocumentInterface& d = BlockExpressionCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"blocks.Create", F::Zero, W::UnlessNullOrEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Null and empty text are both excused, so a node may really be made here. It is
             // destroyed at once, or each run would leave one behind.
             BlockNode* made = d.Create(h, AsText(p));
             d.Destroy(h, made);
             // The node is already gone, so made may only be compared with null here, not
             // followed.
             return Answer(made);
         }},
        {"blocks.Parse", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Unlike Create, Parse must fail on null; the empty text alone is excused.
             BlockNode* made = d.Parse(h, AsText(p));
             d.Destroy(h, made);
             return Answer(made);
         }},
        {"blocks.Destroy", F::None, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return d.Destroy(h, Node(p)), Answer(0); }},
        // Any key but null is a key the mod may bind: never dereferenced.
        {"blocks.NodeFor", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // p is used as a bare address. The binding is dropped again because the next entry,
             // FindNodeFor, expects zero in every case: had p stayed bound, it would find this
             // node.
             BlockNode* made = d.NodeFor(h, p);
             d.DropNodeFor(h, p);
             return Answer(made);
         }},
        {"blocks.FindNodeFor", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(d.FindNodeFor(h, p)); }},
        {"blocks.DropNodeFor", F::None, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return d.DropNodeFor(h, p), Answer(0); }},
        {"blocks.Child node", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(d.Child(h, Node(p), "x")); }},
        // "" is a name a child may have: made once, then found.
        {"blocks.Child name", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // Here the node is good and the name hostile, the reverse of the entry above, which
             // looks for "x" under a hostile node.
             return Answer(d.Child(h, real.node, AsText(p)));
         }},
        {"blocks.ChildCount", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(d.ChildCount(h, Node(p))); }},
        {"blocks.ChildAt node", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.ChildAt(h, Node(p), n));
         }},
        {"blocks.ChildAt index", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real& real) {
             // Index 0 is excused because the real node may have a child by now: the "" one that
             // the name entry above makes.
             return Answer(d.ChildAt(h, real.node, n));
         }},
        {"blocks.Name", F::EmptyText, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(d.Name(h, Node(p))); }},
        {"blocks.GetValue node and key", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // Two calls share one entry: first a bad node with a good key, then the real node
             // with a bad key. If either answers 1 the sum is no longer 0, so one wrong success is
             // enough to show.
             PropertyValue value{};
             return Answer(d.GetValue(h, Node(p), "k", &value) +
                           d.GetValue(h, real.node, AsText(p), &value));
         }},
        {"blocks.GetValue out", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // Node and key are fixed, which leaves the out pointer as the only hostile argument.
             return Answer(d.GetValue(h, real.node, "k", static_cast<PropertyValue*>(p)));
         }},
        // The read-only page's zeros are a value of kind 0, which a key may hold.
        {"blocks.SetValue value", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // The answer is kept before the key is removed, so that the clean-up cannot change
             // what is reported.
             const int answer =
                 d.SetValue(h, real.node, "set", static_cast<const PropertyValue*>(p));
             // A "set" left behind would give the real root a second key, and KeyAt with index 1,
             // further down, could then return a name instead of empty text.
             d.RemoveKey(h, real.node, "set");
             return Answer(answer);
         }},
        {"blocks.SetValue key", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             // A well-formed integer value: one element, holding n. Any n is a good value, so a
             // failure has to come from the key.
             const PropertyValue value{OXEL_VALUE_INT, 1, n, {}, nullptr};
             const int answer = d.SetValue(h, real.node, AsText(p), &value);
             // The key is removed under the same text it was set with, since the empty text may
             // have been accepted as a key.
             d.RemoveKey(h, real.node, AsText(p));
             return Answer(answer);
         }},
        {"blocks.SetValue text", F::Zero, W::UnlessNullOrEmptyText,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // The value record is good and its text pointer hostile, one level deeper than in the
             // value entry above. Null is excused here as well as the empty text.
             const PropertyValue value{OXEL_VALUE_TEXT, 0, 0, {}, AsText(p)};
             const int answer = d.SetValue(h, real.node, "set", &value);
             d.RemoveKey(h, real.node, "set");
             return Answer(answer);
         }},
        {"blocks.HasKey", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // Summed like GetValue: the bad key on the real node, then a good key on the bad
             // node. Both must answer 0.
             return Answer(d.HasKey(h, real.node, AsText(p)) + d.HasKey(h, Node(p), "k"));
         }},
        {"blocks.KeyCount", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(d.KeyCount(h, Node(p))); }},
        {"blocks.KeyAt node", F::EmptyText, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) { return Answer(d.KeyAt(h, Node(p), n)); }},
        {"blocks.KeyAt index", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real& real) {
             // Index 0 is excused because the real root holds a key there.
             return Answer(d.KeyAt(h, real.node, n));
         }},
        {"blocks.RemoveKey", F::None, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             d.RemoveKey(h, real.node, AsText(p));
             // The fixed key "k" goes with the hostile node and not with the real one, so this
             // call does not name the real root's key.
             d.RemoveKey(h, Node(p), "k");
             return Answer(0);
         }},
        {"blocks.Load", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Made and destroyed as in Create and Parse, but nothing is excused: an empty path
             // must fail too.
             BlockNode* made = d.Load(h, AsText(p));
             d.Destroy(h, made);
             return Answer(made);
         }},
    };
}
