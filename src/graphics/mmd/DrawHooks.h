// What runs inside the detours of the game's model drawing: the node draw (draw watchers and
// colours kept on render data the game made anew), the render-data draw (one texture per
// material) and the animated render (colours on blended frames). Each falls back to the
// game's own routine whenever the loader cannot draw a model itself, so a model is always
// drawn. With no mod using any of this, each passes straight through: no memory query.
#pragma once

#include <cstdint>

namespace DrawHooks {

using NodeDraw = uint32_t(__attribute__((stdcall)) *)(void* node);

// The node draw's detour body, calling the game's routine (null: none) in the middle.
uint32_t DrawNode(void* node, NodeDraw game);

// Model_RenderAnimated and Vertices_Render hooked, each when it can be; WARN lines for what
// could not. Called once the node draw is hooked.
void PlaceRenderHooks();
void RemoveRenderHooks();

}  // namespace DrawHooks
