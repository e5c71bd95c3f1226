// The block-document stores of all mods, one per handle, made at a mod's first use and
// dropped when it unloads; and the bounds on what one parsed document may cost, so that a
// hostile text costs at most those bounds, never the game.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "BlockStore.h"

struct ModHandle;

namespace BlockDocs {

// A longer text is refused before it is read.
constexpr size_t kMaxTextBytes = 16u << 20;
// Children and keys that one parse may add; past it the document is refused.
constexpr size_t kMaxItems = 1u << 20;

BlockStore& StoreOf(ModHandle* handle);
// The handle's store when it has one, else null.
BlockStore* FindStore(ModHandle* handle);
// Frees every document and binding of the mod. Safe to run twice.
void DropMod(ModHandle* handle);

// Parses text into a new root of store named name. Null, with the reason, when the document
// holds more than kMaxItems items (nothing of it is kept, and, found by a count before the
// parse, nothing of it is built).
BlockNode* ParseRoot(BlockStore& store, std::string_view text, std::string_view name,
                     std::string& reason);

}  // namespace BlockDocs
