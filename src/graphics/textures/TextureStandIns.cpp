// The list is short and looked up only when the game loads a texture, so a plain vector.
#include "TextureStandIns.h"

#include <cctype>
#include <vector>

#include "GameTextureList.h"
#include "TextureSnapshot.h"

namespace TextureStandIns {

namespace {

// Names are compared exactly, so callers pass them through NormalisedName first. The texture is
// not owned here and the game may release it while the entry stays, which is why Lookup checks it
// each time.
struct StandInEntry {
    const ModHandle* owner;
    std::string name;
    GameTexture* texture;
};

std::vector<StandInEntry>& Entries() {
    static std::vector<StandInEntry> entries;
    return entries;
}

}  // namespace

std::string NormalisedName(std::string_view name) {
    std::string normalised(name);
    for (char& c : normalised) {
        // The cast to unsigned char is required: tolower is undefined for the negative values a
        // plain char can hold. Art\Tree.TGA becomes art/tree.tga.
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return normalised;
}

void Set(ModHandle* owner, const std::string& name, GameTexture* texture) {
    for (StandInEntry& entry : Entries()) {
        if (entry.name == name) {
            // The earlier mod's entry is overwritten, not stacked. Its own Stop then finds
            // nothing, and it does not come back when the later mod unloads.
            entry.owner = owner;
            entry.texture = texture;
            return;
        }
    }
    Entries().push_back(StandInEntry{owner, name, texture});
}

bool Stop(const ModHandle* owner, const std::string& name) {
    auto& entries = Entries();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->owner == owner && it->name == name) {
            entries.erase(it);
            return true;
        }
    }
    return false;
}

GameTexture* Lookup(const std::string& name) {
    for (const StandInEntry& entry : Entries()) {
        // An entry whose texture is gone is skipped but not removed; it stays until it is
        // replaced, stopped or dropped with its mod.
        if (entry.name != name || !GameTextureList::IsTextureRecord(entry.texture)) continue;
        if (GameTexture* texture = TextureSnapshot::Resolve(entry.texture)) return texture;
    }
    return nullptr;
}

void DropMod(const ModHandle* owner) {
    auto& entries = Entries();
    // Going backwards, an erase moves only entries that were already looked at, so none is
    // skipped.
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].owner == owner) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Clear() { Entries().clear(); }

}  // namespace TextureStandIns
