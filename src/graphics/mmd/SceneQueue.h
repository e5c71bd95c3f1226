// Models a mod queues into the game's own scene draw for the coming frame, in one of four
// layers: the game draws its scene once as usual (layer 0 with the mods' layer-0 items) and
// once more for each further layer that has items, with that layer's word in force.
// Invariant: the queue never hands the game a model that left the game's list since it was
// queued; each entry is checked again when the scene is drawn.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace SceneQueue {

using SceneDrawFunction = uint32_t(__attribute__((fastcall)) *)(void* scene, uint32_t edx);

// AddToScene and SceneRoom: filled when the scene's draw is hooked.
void FillSlots(MmdInterface& table);
// Whether the scene's draw is hooked (AddToScene refuses without it).
void SetHooked(bool hooked);

// The body of the scene draw's detour: the queue emptied into the game's draw list, layer by
// layer, through the game's routine (the hook's trampoline).
uint32_t DrawScene(void* scene, uint32_t edx, SceneDrawFunction game);

// The mod's queued entries removed.
void DropMod(ModHandle* handle);
// The queue emptied (uninstall).
void Forget();

}  // namespace SceneQueue
