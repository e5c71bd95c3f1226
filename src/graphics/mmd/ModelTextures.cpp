// A cached texture may since have been released by the game: every user resolves it through
// TextureSnapshot before use, as with any texture a mod hands in.
#include "graphics/mmd/ModelTextures.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/GraphicsGame.h"
#include "graphics/textures/GameTextureCalls.h"
#include "graphics/textures/GameTextureList.h"

namespace {

using TextureByNameRoutine = GameTexture*(__attribute__((cdecl))*)(const char* name);

struct Found {
    std::string name;
    GameTexture* texture = nullptr;
    // The reference the game's routine took for the loader, when it took one, and the mods
    // that were handed the texture since: the last of them to unload gives it back.
    bool referenced = false;
    std::vector<ModHandle*> holders;
};

std::vector<Found> g_found;

void Hold(Found& found, ModHandle* holder) {
    if (!found.referenced || holder == nullptr) return;
    if (std::find(found.holders.begin(), found.holders.end(), holder) == found.holders.end()) {
        found.holders.push_back(holder);
    }
}

// Each listed texture with its reference count.
std::vector<std::pair<GameTexture*, int32_t>> Listed() {
    std::vector<std::pair<GameTexture*, int32_t>> listed;
    GameTextureList::Walk([&](GameTexture* texture, size_t) {
        listed.emplace_back(texture, texture->references);
        return true;
    });
    return listed;
}

// Whether the game's answer holds a reference that it did not hold before the call: a
// texture it loaded, or a listed one whose count rose.
bool TookReference(GameTexture* texture, const std::vector<std::pair<GameTexture*, int32_t>>& before) {
    if (!GameTextureList::IsTextureRecord(texture)) return false;
    for (const auto& [listed, references] : before) {
        if (listed == texture) return texture->references > references;
    }
    return true;
}

}  // namespace

namespace ModelTextures {

GameTexture* ByName(const std::string& name, ModHandle* holder) {
    if (name.empty()) return nullptr;
    for (Found& found : g_found) {
        if (found.name != name) continue;
        Hold(found, holder);
        return found.texture;
    }
    const auto* word = reinterpret_cast<const TextureByNameRoutine*>(
        HostModule::GameAddress(GraphicsGame::kTextureByName));
    if (!Memory::IsCommitted(word, sizeof *word) || *word == nullptr) return nullptr;
    const auto before = Listed();
    GameTexture* texture = (*word)(name.c_str());
    if (texture == nullptr) return nullptr;
    Found found{name, texture, TookReference(texture, before), {}};
    Hold(found, holder);
    g_found.push_back(std::move(found));
    return texture;
}

void DropMod(ModHandle* holder) {
    std::vector<GameTexture*> released;
    for (auto it = g_found.begin(); it != g_found.end();) {
        auto& holders = it->holders;
        const auto held = std::find(holders.begin(), holders.end(), holder);
        if (held == holders.end()) {
            ++it;
            continue;
        }
        holders.erase(held);
        if (!holders.empty()) {
            ++it;
            continue;
        }
        // Forgotten with the reference: a later find asks the game again.
        released.push_back(it->texture);
        it = g_found.erase(it);
    }
    for (GameTexture* texture : released) GameTextureCalls::ReleaseIfListed(texture);
}

void Forget() { g_found.clear(); }

}  // namespace ModelTextures
