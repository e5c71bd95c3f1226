/*
 * Turns a draw record into a queue entry. Position and matrix are copied into the item, while
 * model and texture stay plain pointers.
 */
#include "graphics/mmd/SceneLayers.h"

#include <cstring>

#include "graphics/mmd/DrawMath.h"

SceneEntry MakeSceneEntry(ModHandle* owner, const ModelDraw& draw, GameModel* model,
                          GameTexture* texture) {
    SceneEntry entry;
    entry.owner = owner;
    // The unsigned cast lets one test catch both ends: -1 becomes 4294967295 and, like 4, gives
    // layer 0.
    entry.layer = static_cast<uint32_t>(draw.layer) < kSceneLayers ? draw.layer : 0;
    entry.item.kind = 2;
    entry.item.model = model;
    entry.item.texture = texture;
    std::memcpy(entry.item.position, draw.position, sizeof entry.item.position);
    entry.item.frame = draw.frame;
    const DrawMath::Matrix world = DrawMath::ModelMatrix(draw);
    std::memcpy(entry.item.matrix, world.data(), sizeof entry.item.matrix);
    return entry;
}
