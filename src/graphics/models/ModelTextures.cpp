// A cached texture may since have been released by the game: every user resolves it through
// TextureSnapshot before use, as with any texture a mod hands in.
#include "graphics/models/ModelTextures.h"

#include <utility>
#include <vector>

#include "core/Api.h"
#include "core/HostModule.h"

namespace {

using TextureByNameRoutine = GameTexture*(__attribute__((cdecl))*)(const char* name);

std::vector<std::pair<std::string, GameTexture*>> g_found;

}  // namespace

namespace ModelTextures {

GameTexture* ByName(const std::string& name) {
    if (name.empty()) return nullptr;
    for (const auto& [cached, texture] : g_found) {
        if (cached == name) return texture;
    }
    const auto* word = reinterpret_cast<const TextureByNameRoutine*>(
        HostModule::GameAddress(ModelTextureAddresses::kTextureByName));
    if (!Api::IsCommitted(word, sizeof *word) || *word == nullptr) return nullptr;
    GameTexture* texture = (*word)(name.c_str());
    if (texture != nullptr) g_found.emplace_back(name, texture);
    return texture;
}

void Forget() { g_found.clear(); }

}  // namespace ModelTextures
