// The scene queue's entries and how the scene draw hands them to the game layer by layer:
// layer 0 always (the game's own scene, with the mods' layer-0 items), each further layer only
// when it has items. No game memory here: the game's add and draw are the caller's.
#pragma once

#include <cstdint>
#include <vector>

#include "api/OxelHost.h"
#include "graphics/mmd/GameModel.h"

constexpr uint32_t kSceneLayers = 4;

#pragma pack(push, 1)
// The game's scene item: kind 2 is a model.
struct SceneItem {
    uint8_t kind;           // +0
    uint8_t pad1[3];
    GameModel* model;       // +4
    GameTexture* texture;   // +8
    float position[3];      // +12
    uint8_t zero24[12];     // +24
    float frame;            // +36
    uint32_t zero40;        // +40
    float matrix[16];       // +44
    uint8_t zero108[16];    // +108
};
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(SceneItem) == 124, "SceneItem");

struct SceneEntry {
    ModHandle* owner = nullptr;
    uint32_t layer = 0;  // 0..3
    SceneItem item{};
};

// The entry a draw record makes: its layer (any value outside 0..3 is 0), its model, the
// texture already resolved, its position, frame and world matrix.
SceneEntry MakeSceneEntry(ModHandle* owner, const ModelDraw& draw, GameModel* model,
                          GameTexture* texture);

// live(model): whether the model may still be handed to the game; add(item): one item into
// the game's list; draw(layer): the game's scene drawn with that layer's word.
template <typename Live, typename Add, typename Draw>
void DrawLayers(const std::vector<SceneEntry>& entries, Live&& live, Add&& add, Draw&& draw) {
    for (uint32_t layer = 0; layer < kSceneLayers; ++layer) {
        bool added = false;
        for (const SceneEntry& entry : entries) {
            if (entry.layer != layer || !live(entry.item.model)) continue;
            add(entry.item);
            added = true;
        }
        if (added || layer == 0) draw(layer);
    }
}
