/*
 * Draws a frame of the world in a fixed order: camera view, room models, particles, player marker.
 * Draw gives up when the camera cannot set its view, since the later steps rely on it. The models
 * pass through the game's own scene routines, while the marker is a quad in screen pixels around
 * the player's projected position.
 */
#include "WorldPicture.h"

#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

#include "standin/world/camera/Camera.h"
#include "standin/world/level/Level.h"
#include "standin/world/particles/Particles.h"
#include "standin/models/SceneDrawRoutines.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/render/Renderer2D.h"

namespace Standin::WorldPicture {

namespace Device8 = D3d8Interface::Device8;

namespace {

// The game's part of a level frame: the current room's models listed in the scene and the
// scene drawn on the device through Scene_DrawModels at its address.
void DrawLevel(const GameImage& image, void* device) {
    if (device == nullptr || !Level::Loaded(image)) return;
    GameLevel* level = Level::Object(image);
    if (level->currentRoom == nullptr) return;
    uint8_t* scene = image.At<uint8_t>(kSceneAddress);
    const Scene::Matrix& view = Camera::Seen().view;
    // The scene draws from its own copy of the view, so the copy is refreshed before the draw call
    // below.
    std::memcpy(scene + kSceneViewOffset, view.data(), sizeof view);
    using AddItem = int32_t(__attribute__((cdecl))*)(const SceneItem*);
    const auto add = reinterpret_cast<AddItem>(image.Address(kSceneAddItemAddress));
    for (void* model : level->currentRoom->body.models) {
        if (model == nullptr) continue;
        SceneItem item{};
        item.kind = 2;
        item.model = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(model));
        // Elements 0, 5, 10 and 15 are the diagonal, which makes an identity matrix: the model
        // gets no shift or turn of its own.
        for (int k = 0; k < 4; ++k) item.matrix[k * 5] = 1.0f;
        add(&item);
    }
    using DrawModels = void(__attribute__((fastcall))*)(uint8_t* scene, uint32_t edx);
    reinterpret_cast<DrawModels>(image.Address(kSceneDrawModelsAddress))(scene, 0);
}

}  // namespace

void Draw(const GameImage& image, void* device) {
    if (!Camera::SetUpView(image)) return;
    DrawLevel(image, device);
    Particles::Draw(image, device);
    const GameEntity* player = Level::Run(image)->player;
    float x = 0.0f, y = 0.0f;
    if (player == nullptr || !Camera::Project(player->position, x, y)) return;
    // With a texture left bound from an earlier draw, the marker would not come out in its plain
    // colour.
    Direct3D::Invoke<int32_t>(device, Device8::SetTexture, 0u, static_cast<void*>(nullptr));
    // Half of 12 is 6, so a player projected to x = 100 gets a quad from 94 to 106.
    const float half = kPlayerMarker / 2.0f;
    Renderer::DrawQuad(device, x - half, y - half, x + half, y + half, 0.0f, 0.0f, 1.0f, 1.0f,
                       kPlayerColour);
}

}  // namespace Standin::WorldPicture
