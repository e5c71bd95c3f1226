// The block-document table as mods call it: through the OxelHost record, each mod with its own
// store, with handles, nodes, texts and records that a mod may get wrong, and with documents
// past the loader's bounds refused by a log line. The store goes when the mod unloads.
#include <sys/mman.h>

#include <cstring>
#include <string>

#include "FailingAllocator.h"
#include "core/ModFixture.h"
#include "modhost/block_expression/BlockDocs.h"
#include "modhost/block_expression/BlockExpressionCapability.h"

namespace {

// These helpers fill the record by position: kind, count, integer, floats, text. Fields a kind
// does not use stay zero or null. A text is only pointed at, so the caller's buffer must outlive
// the call that takes the record.
PropertyValue Int(int32_t number) { return {OXEL_VALUE_INT, 0, number, {}, nullptr}; }
PropertyValue Text(const char* text) { return {OXEL_VALUE_TEXT, 0, 0, {}, text}; }
// `count` says how many of the four numbers are meant. Floats(2, 1.5f, 2.5f) is the pair 1.5 and
// 2.5, and the last two are zero.
PropertyValue Floats(uint32_t count, float a, float b = 0, float c = 0, float d = 0) {
    return {OXEL_VALUE_FLOATS, count, 0, {a, b, c, d}, nullptr};
}

// A files table of which only Read is used here; Read serves g_file.
std::string g_file;
std::string g_pathAsked;
int g_reads = 0;
int g_claimedLength = -1;  // when not -1, the length Read answers without a buffer

// Plays both halves of a load: a null buffer asks for the length, a second call brings the bytes.
// The copy is cut to `size`, but the answer is the whole length either way. Length queries are
// counted too, and the path is kept as a string, so it must not be null.
int OXEL_CALL FakeRead(ModHandle*, const char* path, void* buffer, int size) {
    ++g_reads;
    g_pathAsked = path;
    if (buffer == nullptr && g_claimedLength != -1) return g_claimedLength;
    const int length = static_cast<int>(g_file.size());
    if (buffer != nullptr && size > 0) std::memcpy(buffer, g_file.data(), std::min(size, length));
    return length;
}
// The null slots are a check in themselves: a load that called anything but Read would jump
// through null.
FilesInterface g_files{sizeof(FilesInterface), &FakeRead, nullptr, nullptr, nullptr, nullptr};

class BlockDocumentTest : public ModFixture {
protected:
    void SetUp() override {
        ModFixture::SetUp();
        // Comes before any mod is made, because T() follows the table pointer in a handle's record
        // without testing it.
        ASSERT_TRUE(BlockExpressionCapability::Provide());
        // The fake's state is global and outlives a test; a length left in g_claimedLength would
        // answer the next test's length query.
        g_file.clear();
        g_reads = 0;
        g_claimedLength = -1;
    }
    void TearDown() override {
        ModApi::SetTable(offsetof(OxelHost, files), nullptr);
        ModFixture::TearDown();
    }

    // A mod's handle with its record built: the table it calls through.
    ModHandle* Mod(const std::string& id) {
        ModHandle* handle = NewHandle(id);
        ModApi::Build(handle);
        return handle;
    }
    const BlockDocumentInterface& T(const ModHandle* handle) { return *handle->host.blockDocuments; }

    // The first key of that name, as GetValue hands it out.
    PropertyValue Get(ModHandle* handle, BlockNode* node, const char* key) {
        // A failed lookup is reported but does not stop the test, so the record is zeroed first. A
        // text in it belongs to the store and may move when the node grows.
        PropertyValue out{};
        EXPECT_EQ(T(handle).GetValue(handle, node, key, &out), 1) << key;
        return out;
    }

    bool Logged(const std::string& line) {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(BlockDocumentTest, EveryModIsGivenTheFilledTable) {
    ModHandle* handle = Mod("blocks");
    const BlockDocumentInterface* table = handle->host.blockDocuments;
    ASSERT_EQ(table, &BlockExpressionCapability::Table());
    // Four bytes of size and 17 pointers of 4 bytes: 4 + 17 * 4 = 72, which holds for a 32-bit
    // build.
    EXPECT_EQ(table->size, 72u);
    const auto* slots = reinterpret_cast<void* const*>(reinterpret_cast<const char*>(table) + 4);
    for (int slot = 0; slot < 17; ++slot) EXPECT_NE(slots[slot], nullptr) << "slot " << slot + 1;
}

TEST_F(BlockDocumentTest, BuildsATreeAndReadsItBack) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    BlockNode* root = t.Create(mod, "settings");
    BlockNode* unnamed = t.Create(mod, nullptr);
    EXPECT_STREQ(t.Name(mod, root), "settings");
    EXPECT_STREQ(t.Name(mod, unnamed), "");

    BlockNode* window = t.Child(mod, root, "window");
    EXPECT_EQ(t.Child(mod, root, "window"), window);
    BlockNode* audio = t.Child(mod, root, "audio");
    EXPECT_EQ(t.Child(mod, root, nullptr), nullptr);
    // Still two: the second request for "window" found the first one, and the null name added
    // nothing.
    EXPECT_EQ(t.ChildCount(mod, root), 2);
    EXPECT_EQ(t.ChildAt(mod, root, 1), audio);
    for (int index : {-1, 2}) EXPECT_EQ(t.ChildAt(mod, root, index), nullptr) << index;

    // Neither this call nor the one with a null key may leave an entry behind; the count of 2
    // below covers both.
    EXPECT_EQ(t.SetValue(mod, window, "width", nullptr), 0);
    const PropertyValue width = Int(640);
    const PropertyValue scale = Floats(2, 1.5f, 2.5f);
    EXPECT_EQ(t.SetValue(mod, window, "width", &width), 1);
    EXPECT_EQ(t.SetValue(mod, window, "scale", &scale), 1);
    EXPECT_EQ(t.SetValue(mod, window, nullptr, &width), 0);
    EXPECT_EQ(t.KeyCount(mod, window), 2);
    EXPECT_STREQ(t.KeyAt(mod, window, 1), "scale");
    EXPECT_STREQ(t.KeyAt(mod, window, 2), "");
    EXPECT_EQ(Get(mod, window, "width").intValue, 640);
    const PropertyValue read = Get(mod, window, "scale");
    EXPECT_EQ(read.kind, static_cast<uint32_t>(OXEL_VALUE_FLOATS));
    EXPECT_EQ(read.count, 2u);
    EXPECT_EQ(read.floats[1], 2.5f);
    EXPECT_EQ(read.text, nullptr);

    EXPECT_EQ(t.HasKey(mod, window, "width"), 1);
    t.RemoveKey(mod, window, "width");
    EXPECT_EQ(t.HasKey(mod, window, "width"), 0);
    // A marker: a lookup that finds no key returns 0 and leaves the caller's record as it was, not
    // zeroed.
    PropertyValue untouched = Int(99);
    EXPECT_EQ(t.GetValue(mod, window, "width", &untouched), 0);
    EXPECT_EQ(untouched.intValue, 99);
}

TEST_F(BlockDocumentTest, KeepsItsOwnCopyOfATextAndOneEntryPerSetKey) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    BlockNode* root = t.Create(mod, "");
    char caller[] = "lantern";
    const PropertyValue text = Text(caller);
    ASSERT_EQ(t.SetValue(mod, root, "title", &text), 1);
    // Changes the text under the store after the set. "changed" has seven letters like "lantern",
    // so it just fits the array.
    std::strcpy(caller, "changed");
    const PropertyValue first = Get(mod, root, "title");
    EXPECT_STREQ(first.text, "lantern");
    EXPECT_NE(first.text, caller);

    const PropertyValue none = Text(nullptr);
    ASSERT_EQ(t.SetValue(mod, root, "title", &none), 1);
    EXPECT_STREQ(Get(mod, root, "title").text, "");
    // A new kind reuses the same entry: the count is 1 after three sets, and the old text is no
    // longer handed out.
    const PropertyValue number = Int(5);
    ASSERT_EQ(t.SetValue(mod, root, "title", &number), 1);
    EXPECT_EQ(t.KeyCount(mod, root), 1);
    const PropertyValue now = Get(mod, root, "title");
    EXPECT_EQ(now.kind, static_cast<uint32_t>(OXEL_VALUE_INT));
    EXPECT_EQ(now.text, nullptr);
}

TEST_F(BlockDocumentTest, ParsesTextIntoANewRootAndAnswersTheFirstOfRepeatedKeys) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    // SetValue keeps one entry per key, but parsing keeps repeats: the two "speed" keys make the
    // count 2, and a lookup answers the first, 2. "box" is a child and does not count as a key.
    BlockNode* root = t.Parse(mod, "$speed 2 $speed 3 $box { $w 3 $label \"a b\" }");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(t.Name(mod, root), "");
    EXPECT_EQ(t.KeyCount(mod, root), 2);
    EXPECT_EQ(Get(mod, root, "speed").intValue, 2);
    BlockNode* box = t.ChildAt(mod, root, 0);
    EXPECT_STREQ(t.Name(mod, box), "box");
    EXPECT_EQ(Get(mod, box, "w").intValue, 3);
    EXPECT_STREQ(Get(mod, box, "label").text, "a b");
    // A null text is a failure, while an empty one is a document with nothing in it and still gets
    // a root.
    EXPECT_EQ(t.Parse(mod, nullptr), nullptr);
    EXPECT_NE(t.Parse(mod, ""), nullptr);
}

TEST_F(BlockDocumentTest, DestroysRootsOnlyWithTheirBindings) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    int lantern = 0;
    int door = 0;
    EXPECT_EQ(t.NodeFor(mod, nullptr), nullptr);
    EXPECT_EQ(t.FindNodeFor(mod, &lantern), nullptr);
    BlockNode* bound = t.NodeFor(mod, &lantern);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(t.NodeFor(mod, &lantern), bound);
    EXPECT_EQ(t.FindNodeFor(mod, &lantern), bound);
    t.DropNodeFor(mod, &door);  // unbound: nothing
    EXPECT_EQ(t.FindNodeFor(mod, &lantern), bound);

    BlockNode* child = t.Child(mod, bound, "flame");
    t.Destroy(mod, child);  // not a root
    EXPECT_STREQ(t.Name(mod, child), "flame");
    t.Destroy(mod, bound);
    // The binding went with its root. The old pointers, root and child alike, are now unknown to
    // the store and get the answers of an empty node.
    EXPECT_EQ(t.FindNodeFor(mod, &lantern), nullptr);
    EXPECT_EQ(t.ChildCount(mod, bound), 0);
    EXPECT_STREQ(t.Name(mod, child), "");

    // The same end reached from the key: dropping the binding takes the root with it.
    BlockNode* again = t.NodeFor(mod, &lantern);
    t.DropNodeFor(mod, &lantern);
    EXPECT_EQ(t.FindNodeFor(mod, &lantern), nullptr);
    EXPECT_EQ(t.KeyCount(mod, again), 0);
}

TEST_F(BlockDocumentTest, NoModReachesAnotherModsDocuments) {
    ModHandle* owner = Mod("owner");
    ModHandle* other = Mod("other");
    const BlockDocumentInterface& t = T(owner);
    BlockNode* root = t.Parse(owner, "$a 1 $box { }");
    // Both mods use this one address as a key below. A binding belongs to the mod that made it, so
    // the other finds nothing under it.
    int key = 0;
    t.NodeFor(owner, &key);

    EXPECT_EQ(t.ChildCount(other, root), 0);
    EXPECT_EQ(t.KeyCount(other, root), 0);
    EXPECT_STREQ(t.Name(other, root), "");
    EXPECT_EQ(t.Child(other, root, "box"), nullptr);
    EXPECT_EQ(t.HasKey(other, root, "a"), 0);
    const PropertyValue value = Int(2);
    EXPECT_EQ(t.SetValue(other, root, "a", &value), 0);
    // These calls return nothing, so whether they changed anything shows only in the owner's
    // checks at the end.
    t.RemoveKey(other, root, "a");
    t.Destroy(other, root);
    EXPECT_EQ(t.FindNodeFor(other, &key), nullptr);
    t.DropNodeFor(other, &key);

    EXPECT_EQ(Get(owner, root, "a").intValue, 1);
    EXPECT_EQ(t.ChildCount(owner, root), 1);
    EXPECT_NE(t.FindNodeFor(owner, &key), nullptr);
}

TEST_F(BlockDocumentTest, AnInvalidHandleGetsNothingAndChangesNothing) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    BlockNode* root = t.Parse(mod, "$a 1");
    StrayAddresses stray;
    ASSERT_TRUE(stray.Ok());
    // Readable memory that is no handle: reading it succeeds, so only what it contains can tell it
    // from a real one.
    ModHandle* untagged = reinterpret_cast<ModHandle*>(stray.Committed());
    // Null, readable memory, a gone page, and an address so close to the end of its page that a
    // handle there would run into gone memory.
    for (ModHandle* bad : {static_cast<ModHandle*>(nullptr), untagged,
                           static_cast<ModHandle*>(stray.Unmapped()),
                           static_cast<ModHandle*>(stray.StraddlingEnd())}) {
        EXPECT_EQ(t.Create(bad, "x"), nullptr);
        EXPECT_EQ(t.Parse(bad, "$a"), nullptr);
        // Any address that is not null does as the key here; a null key would be refused for its
        // own sake and prove nothing about the handle.
        EXPECT_EQ(t.NodeFor(bad, &t), nullptr);
        EXPECT_EQ(t.ChildCount(bad, root), 0);
        EXPECT_STREQ(t.Name(bad, root), "");
        EXPECT_STREQ(t.KeyAt(bad, root, 0), "");
        EXPECT_EQ(t.Load(bad, "a.txt"), nullptr);
        t.Destroy(bad, root);
        t.RemoveKey(bad, root, "a");
    }
    EXPECT_EQ(Get(mod, root, "a").intValue, 1);
}

TEST_F(BlockDocumentTest, NeverReadsOrWritesThroughAnUnreadablePointer) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    StrayAddresses stray;
    ASSERT_TRUE(stray.Ok());
    BlockNode* root = t.Create(mod, "root");
    // Two letters at the end of a page with no zero before the gone page that follows.
    char* runsOff = static_cast<char*>(stray.StraddlingEnd());
    // With no terminator, a plain length search would walk past the 'b' into the gone page.
    runsOff[0] = 'a';
    runsOff[1] = 'b';
    const char* gone = static_cast<const char*>(stray.Unmapped());
    const PropertyValue value = Int(1);

    EXPECT_EQ(t.Create(mod, runsOff), nullptr);
    EXPECT_EQ(t.Child(mod, root, gone), nullptr);
    EXPECT_EQ(t.SetValue(mod, root, runsOff, &value), 0);
    EXPECT_EQ(t.SetValue(mod, root, "k", static_cast<const PropertyValue*>(stray.Unmapped())), 0);
    const PropertyValue badText = Text(runsOff);
    EXPECT_EQ(t.SetValue(mod, root, "k", &badText), 0);
    EXPECT_EQ(t.KeyCount(mod, root), 0);
    // Puts the key in place, so that the refusals that follow come from the output pointer and not
    // from a missing key.
    ASSERT_EQ(t.SetValue(mod, root, "k", &value), 1);
    EXPECT_EQ(t.GetValue(mod, root, "k", static_cast<PropertyValue*>(stray.Unmapped())), 0);
    // Starts 16 bytes before the gone address and is longer than that. A check of the first byte
    // alone would not do: the whole record has to be writable.
    EXPECT_EQ(t.GetValue(mod, root, "k",
                         reinterpret_cast<PropertyValue*>(static_cast<char*>(stray.Unmapped()) - 16)),
              0);
    EXPECT_EQ(t.HasKey(mod, root, gone), 0);
    EXPECT_EQ(t.Load(mod, runsOff), nullptr);
    // A made-up node pointer is only looked up, never followed.
    EXPECT_EQ(t.ChildCount(mod, static_cast<BlockNode*>(stray.Unmapped())), 0);

    EXPECT_EQ(t.Parse(mod, runsOff), nullptr);
    EXPECT_TRUE(Logged("[WARN ] [blocks] a block document was not parsed: its text runs into "
                       "memory that cannot be read"));
}

TEST_F(BlockDocumentTest, RefusesDocumentsPastItsBoundsWithALogLine) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    // One byte over, and all blanks, so the bound on the text decides and not the one on items.
    std::string huge(BlockDocs::kMaxTextBytes + 1, ' ');
    EXPECT_EQ(t.Parse(mod, huge.c_str()), nullptr);
    huge.pop_back();
    EXPECT_NE(t.Parse(mod, huge.c_str()), nullptr);  // exactly at the bound: read

    std::string crowded;
    // `<=` makes 1048577 items, one too many. At three bytes each they take 3145731 bytes, well
    // within the text bound, so it is the item bound that refuses.
    for (size_t i = 0; i <= BlockDocs::kMaxItems; ++i) crowded += "$k ";
    EXPECT_EQ(t.Parse(mod, crowded.c_str()), nullptr);
    // Takes off the last "$k ", which leaves exactly the permitted number. The root itself is not
    // counted as an item.
    crowded.resize(crowded.size() - 3);
    BlockNode* full = t.Parse(mod, crowded.c_str());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(t.KeyCount(mod, full), static_cast<int>(BlockDocs::kMaxItems));
    // What was read of the refused document is gone: only the two accepted roots remain.
    EXPECT_EQ(BlockDocs::StoreOf(mod).RootCount(), 2u);

    EXPECT_TRUE(Logged("[WARN ] [blocks] a block document was not parsed: its text is longer "
                       "than 16777216 bytes"));
    EXPECT_TRUE(Logged("[WARN ] [blocks] a block document was not parsed: it holds more than "
                       "1048576 blocks and keys"));
}

// A refusal at the item bound costs no tree: what was read is never built, whatever shape
// the items take. And a key of millions of tokens costs its text, not a list of its tokens.
TEST_F(BlockDocumentTest, CostsLittleMoreThanItsTextToRefuseOrToReadAHugeKey) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    // Three shapes: keys side by side, empty blocks side by side, and blocks opened one inside the
    // other and never closed.
    for (const char* item : {"$k ", "$k{}", "$k{"}) {
        std::string crowded;
        for (size_t i = 0; i <= BlockDocs::kMaxItems; ++i) crowded += item;
        // Reset after the text is built, so that the test's own string does not count.
        FailingAllocator::ResetLargest();
        EXPECT_EQ(t.Parse(mod, crowded.c_str()), nullptr) << item;
        // The text is over 3 MiB, yet no single allocation reaches 65536 bytes, so it was not even
        // copied in one piece.
        EXPECT_LT(FailingAllocator::Largest(), 64u << 10) << item;
    }
    // Quoted or commented dollar signs are no items: the first reading is only a count.
    std::string quoted = "$k \"" + std::string(BlockDocs::kMaxItems + 1, '$') + "\"";
    EXPECT_NE(t.Parse(mod, quoted.c_str()), nullptr);

    std::string tokens = "$many";
    while (tokens.size() < (4u << 20)) tokens += " 1";
    FailingAllocator::ResetLargest();
    BlockNode* root = t.Parse(mod, tokens.c_str());
    ASSERT_NE(root, nullptr);
    // The text is 4194305 bytes with 2097150 tokens, so the limit is 8388610. A list spending only
    // 8 bytes on each token would already need 16777200.
    EXPECT_LE(FailingAllocator::Largest(), 2 * tokens.size());
    const PropertyValue many = Get(mod, root, "many");
    ASSERT_EQ(many.kind, static_cast<uint32_t>(OXEL_VALUE_TEXT));
    EXPECT_EQ(std::string(many.text), tokens.substr(6));
}

// A set that runs out of memory at any of its allocations leaves the node as it was: no
// half-made key, no key without a name.
TEST_F(BlockDocumentTest, ASetCutShortByMemoryLeavesTheNodeAsItWas) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    BlockNode* root = t.Create(mod, "");
    const PropertyValue first = Int(1);
    ASSERT_EQ(t.SetValue(mod, root, "first", &first), 1);
    const std::string name(64, 'k');  // longer than a string holds without allocating
    const PropertyValue value = Text("a text long enough to be allocated on its own");
    // Fails the first allocation of the set, then the second, and so on. The round that meets no
    // failure has more than covered them all and must succeed.
    for (unsigned nth = 1;; ++nth) {
        ASSERT_LT(nth, 100u);
        FailingAllocator::FailAt(nth);
        const int set = t.SetValue(mod, root, name.c_str(), &value);
        // Kept before disarming; the checks below allocate too and must run with failures switched
        // off.
        const unsigned failures = FailingAllocator::Failures();
        FailingAllocator::Disarm();
        if (failures == 0) {
            EXPECT_EQ(set, 1);
            break;
        }
        EXPECT_EQ(set, 0) << nth;
        // A key added before the failure and not taken back would show as a count of 2.
        ASSERT_EQ(t.KeyCount(mod, root), 1) << nth;
        EXPECT_STREQ(t.KeyAt(mod, root, 0), "first") << nth;
    }
    EXPECT_EQ(t.KeyCount(mod, root), 2);
    EXPECT_STREQ(Get(mod, root, name.c_str()).text, "a text long enough to be allocated on its own");
}

// A mod may name a key by a text the document handed it: the name is copied before the node
// grows, which moves a short text kept inside its key.
TEST_F(BlockDocumentTest, TakesAKeyNameFromATextOfTheSameNode) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    BlockNode* root = t.Create(mod, "");
    const PropertyValue text = Text("zz");
    ASSERT_EQ(t.SetValue(mod, root, "a", &text), 1);
    const PropertyValue number = Int(3);
    // Spoils freed memory, so that a name read after the node moved its keys comes out as garbage
    // and not, by luck, as "zz".
    FailingAllocator::PoisonFreed(true);
    // The name argument points into entry "a" of the very node being changed.
    const int set = t.SetValue(mod, root, Get(mod, root, "a").text, &number);
    FailingAllocator::PoisonFreed(false);
    EXPECT_EQ(set, 1);
    EXPECT_STREQ(t.KeyAt(mod, root, 1), "zz");
    EXPECT_EQ(Get(mod, root, "zz").intValue, 3);
}

TEST_F(BlockDocumentTest, LoadsAFileThroughTheFilesTable) {
    // Made before the files table is put in, so Load has no Read to call; the count of 0 shows
    // that none was tried.
    ModHandle* without = Mod("without");
    EXPECT_EQ(T(without).Load(without, "data/lantern.txt"), nullptr);
    EXPECT_EQ(g_reads, 0);

    // Has to come before the next Mod(), so that the new handle's record is built with the table
    // in place.
    ASSERT_TRUE(ModApi::SetTable(offsetof(OxelHost, files), &g_files));
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    g_file = "$light { $radius 6.5 }";
    BlockNode* root = t.Load(mod, "data/lantern.txt");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(g_pathAsked, "data/lantern.txt");
    EXPECT_EQ(g_reads, 2);
    EXPECT_STREQ(t.Name(mod, root), "data/lantern.txt");
    EXPECT_EQ(Get(mod, t.ChildAt(mod, root, 0), "radius").floats[0], 6.5f);

    EXPECT_EQ(t.Load(mod, nullptr), nullptr);
    g_file.clear();
    // An empty file gives no document, although Parse accepts an empty text.
    EXPECT_EQ(t.Load(mod, "empty.txt"), nullptr);
    // 16777217, one over. The file behind it is still empty, so the refusal rests on the announced
    // length alone.
    g_claimedLength = static_cast<int>(BlockDocs::kMaxTextBytes) + 1;
    EXPECT_EQ(t.Load(mod, "huge.txt"), nullptr);
    EXPECT_TRUE(Logged("[WARN ] [blocks] 'huge.txt' was not loaded as a block document: the "
                       "file is longer than 16777216 bytes"));
}

TEST_F(BlockDocumentTest, TheStoreGoesWhenTheModUnloads) {
    ModHandle* mod = Mod("blocks");
    const BlockDocumentInterface& t = T(mod);
    int key = 0;
    BlockNode* bound = t.NodeFor(mod, &key);
    BlockNode* parsed = t.Parse(mod, "$a 1");
    // The store exists at this point, so the null after the unload means that it was taken away.
    ASSERT_NE(BlockDocs::FindStore(mod), nullptr);

    ModHandle::Unload(mod);
    EXPECT_EQ(BlockDocs::FindStore(mod), nullptr);
    ModHandle::Unload(mod);  // a second time finds nothing to do

    // The same handle brought up again starts with an empty store.
    ModApi::Build(mod);
    EXPECT_EQ(t.FindNodeFor(mod, &key), nullptr);
    EXPECT_EQ(t.KeyCount(mod, parsed), 0);
    EXPECT_EQ(t.ChildCount(mod, bound), 0);
}

}  // namespace
