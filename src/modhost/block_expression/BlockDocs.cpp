// The stores of block documents by handle. A handle's address may be reused by a later mod,
// which is why its store goes when the mod unloads, not when the handle is freed.
#include "BlockDocs.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "BlockDoc.h"

namespace {

std::map<const ModHandle*, std::unique_ptr<BlockStore>>& Stores() {
    static std::map<const ModHandle*, std::unique_ptr<BlockStore>> stores;
    return stores;
}

}  // namespace

namespace BlockDocs {

BlockStore& StoreOf(ModHandle* handle) {
    std::unique_ptr<BlockStore>& store = Stores()[handle];
    if (store == nullptr) store = std::make_unique<BlockStore>();
    return *store;
}

BlockStore* FindStore(ModHandle* handle) {
    const auto it = Stores().find(handle);
    return it == Stores().end() ? nullptr : it->second.get();
}

void DropMod(ModHandle* handle) {
    Stores().erase(handle);
}

BlockNode* ParseRoot(BlockStore& store, std::string_view text, std::string_view name,
                     std::string& reason) {
    // Every item begins with a "$", so a text with no more of them than the bound stays
    // within it; one with more is first read without building anything, so that refusing it
    // costs no tree (the tree of a million keys is what the bound allows, some 100 MB).
    const auto tooMany = [&] {
        reason = "it holds more than " + std::to_string(kMaxItems) + " blocks and keys";
        return nullptr;
    };
    if (static_cast<size_t>(std::count(text.begin(), text.end(), '$')) > kMaxItems &&
        !BlockDoc::Fits(text, kMaxItems)) {
        return tooMany();
    }
    auto root = std::make_unique<BlockNode>(name);
    std::vector<BlockNode*> made;
    BlockDoc::Budget budget{kMaxItems, &made};
    if (BlockDoc::Parse(text, *root, 0, budget).exhausted) return tooMany();
    return store.AddRoot(std::move(root), &made);
}

}  // namespace BlockDocs
