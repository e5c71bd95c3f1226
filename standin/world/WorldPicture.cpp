/*
 * Draws one picture of the world on a Direct3D 8 device: the camera's view is set first, then come
 * the level and the particles, and last a square marker centred on the player's projected
 * position.
 */
#include "WorldPicture.h"

#include "Camera.h"
#include "Level.h"
#include "Particles.h"
#include "standin/models/SceneDrawRoutines.h"
#include "standin/render/Direct3D.h"
#include "standin/render/Renderer2D.h"

namespace Standin::WorldPicture {

namespace Device8 = D3d8Interface::Device8;

void Draw(const GameImage& image, void* device) {
    if (!Camera::SetUpView(image)) return;
    SceneDraw::DrawLevel(image, device);
    Particles::Draw(image, device);
    const GameEntity* player = Level::Run(image)->player;
    float x = 0.0f, y = 0.0f;
    if (player == nullptr || !Camera::Project(player->position, x, y)) return;
    // With no texture bound, the marker isn't tinted by whatever was drawn last.
    Direct3D::Invoke<int32_t>(device, Device8::SetTexture, 0u, static_cast<void*>(nullptr));
    const float half = kPlayerMarker / 2.0f;
    Renderer::DrawQuad(device, x - half, y - half, x + half, y + half, 0.0f, 0.0f, 1.0f, 1.0f,
                       kPlayerColour);
}

}  // namespace Standin::WorldPicture
