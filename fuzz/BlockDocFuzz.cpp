// Fuzz target of the block-syntax reader. Whatever the text, the parse must end inside it, keep
// to its depth and its budget, type every key as one of the four kinds, and give a tree that
// a store takes and frees whole; a tree read without running out of budget, written back as
// block text, must read as the same tree. The number conversion must agree with strtod, in the
// "C" locale the fuzzer runs in, on the input's first word. The count that refuses a text
// before building it must agree with the parse.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "modhost/block_expression/BlockDoc.h"
#include "modhost/block_expression/BlockDocs.h"
#include "modhost/block_expression/BlockNode.h"
#include "modhost/block_expression/BlockStore.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Items under node (children and keys), checking depth and kinds on the way.
size_t Audit(const BlockNode& node, uint32_t depth) {
    Check(depth <= BlockDoc::kMaxDepth + 1);
    Check(depth <= BlockDoc::kMaxDepth || (node.children.empty() && node.keys.empty()));
    size_t items = node.keys.size() + node.children.size();
    for (const BlockKey& key : node.keys) {
        Check(!key.name.empty());
        Check(key.value.text == nullptr);
        switch (key.value.kind) {
        case OXEL_VALUE_BOOL: Check(key.value.intValue == 1 && key.text.empty()); break;
        case OXEL_VALUE_INT: Check(key.text.empty()); break;
        case OXEL_VALUE_FLOATS:
            Check(key.value.count >= 1 && key.value.count <= 4 && key.text.empty());
            break;
        case OXEL_VALUE_TEXT: Check(key.text.find('"') == std::string::npos); break;
        default: Check(false);
        }
    }
    for (const auto& child : node.children) {
        Check(!child->name.empty() && child->parent == &node);
        items += Audit(*child, depth + 1);
    }
    return items;
}

void WriteFloat(float value, bool alone, std::string& out) {
    char number[48];
    if (std::isnan(value)) {
        std::snprintf(number, sizeof number, "%snan(e)", std::signbit(value) ? "-" : "");
    } else if (std::isinf(value)) {
        std::snprintf(number, sizeof number, "%s1e999", value < 0 ? "-" : "");
    } else {
        std::snprintf(number, sizeof number, "%.9g", value);
        // A lone float needs a point or an exponent, or it reads back as an int.
        if (alone && std::strpbrk(number, ".eE") == nullptr) std::strcat(number, ".0");
    }
    out += ' ';
    out += number;
}

void Write(const BlockNode& node, std::string& out) {
    for (const BlockKey& key : node.keys) {
        out += '$';
        out += key.name;
        const PropertyValue& value = key.value;
        switch (value.kind) {
        case OXEL_VALUE_INT: out += ' ' + std::to_string(value.intValue); break;
        case OXEL_VALUE_FLOATS:
            for (uint32_t i = 0; i < value.count; ++i) WriteFloat(value.floats[i], value.count == 1, out);
            break;
        case OXEL_VALUE_TEXT: out += " \"" + key.text + '"'; break;
        default: break;
        }
        out += '\n';
    }
    for (const auto& child : node.children) {
        out += '$' + child->name + " {\n";
        Write(*child, out);
        out += "}\n";
    }
}

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const BlockNode& a, const BlockNode& b) {
    if (a.name != b.name || a.keys.size() != b.keys.size() ||
        a.children.size() != b.children.size()) {
        return false;
    }
    for (size_t i = 0; i < a.keys.size(); ++i) {
        const BlockKey& x = a.keys[i];
        const BlockKey& y = b.keys[i];
        if (x.name != y.name || x.text != y.text || x.value.kind != y.value.kind ||
            x.value.count != y.value.count || x.value.intValue != y.value.intValue) {
            return false;
        }
        for (int f = 0; f < 4; ++f) {
            if (!SameFloat(x.value.floats[f], y.value.floats[f])) return false;
        }
    }
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!Same(*a.children[i], *b.children[i])) return false;
    }
    return true;
}

// ConvertWhole against strtod itself.
void CheckConversion(std::string_view text) {
    const std::string word(text.substr(0, std::min(text.find_first_of(" \t\r\n"), size_t{48})));
    double value = 0.0;
    std::string scratch;
    const bool whole = BlockDoc::ConvertWhole(word, value, scratch);
    if (word.empty() || word.find('\0') != std::string::npos) return;
    char* stop = nullptr;
    const double expected = std::strtod(word.c_str(), &stop);
    const bool expectedWhole = stop == word.c_str() + word.size();
    Check(whole == expectedWhole);
    Check(!whole || std::memcmp(&value, &expected, sizeof value) == 0 ||
          (std::isnan(value) && std::isnan(expected)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckConversion(text);
    // A small budget now and then, so that running out is reached as often as finishing.
    const size_t limit = size > 0 && data[0] % 4 == 0 ? 8 : BlockDocs::kMaxItems;

    auto root = std::make_unique<BlockNode>(std::string_view());
    BlockDoc::Budget budget{limit};
    const BlockDoc::Outcome outcome = BlockDoc::Parse(text, *root, 0, budget);
    Check(outcome.stoppedAt <= size);
    const size_t items = Audit(*root, 0);
    // Items of an item without a name are spent too, though dropped.
    Check(items <= limit - budget.itemsLeft);
    // The reading that builds nothing refuses exactly the texts the building one does.
    Check(BlockDoc::Fits(text, limit) == !outcome.exhausted);
    if (outcome.exhausted) {
        Check(budget.itemsLeft == 0);
        return 0;
    }
    Check(outcome.stoppedAt == size || text[outcome.stoppedAt] == '}');

    std::string written;
    Write(*root, written);
    auto again = std::make_unique<BlockNode>(std::string_view());
    BlockDoc::Budget second{items};
    const BlockDoc::Outcome reread = BlockDoc::Parse(written, *again, 0, second);
    Check(!reread.exhausted && reread.stoppedAt == written.size() && Same(*root, *again));

    // A store takes the tree whole and frees it whole.
    BlockStore store;
    BlockNode* kept = store.AddRoot(std::move(root));
    Check(store.NodeCount() == 1 + items - [&] {
        size_t keys = 0;
        BlockTree::ForEach(*kept, [&](BlockNode& node) { keys += node.keys.size(); });
        return keys;
    }());
    BlockTree::ForEach(*kept, [&](BlockNode& node) { Check(store.Find(&node) == &node); });
    store.Destroy(kept);
    Check(store.NodeCount() == 0 && store.RootCount() == 0);
    return 0;
}
