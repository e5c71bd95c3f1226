// What a frame draws of the world while a level is up, placed by the camera: the view and
// projection set up through the game's routines (Camera.h), the particles through the game's
// draw routine (Particles.h), then the player as a marker, each where the view and projection
// put it, so the picture follows the camera.
#pragma once

namespace Standin {

class GameImage;

namespace WorldPicture {

// Pixels across the player's marker.
constexpr float kPlayerMarker = 12.0f;
constexpr unsigned kPlayerColour = 0xFF30C040;

// Between Render_Begin and Render_Present; nothing without a level.
void Draw(const GameImage& image, void* device);

}  // namespace WorldPicture

}  // namespace Standin
