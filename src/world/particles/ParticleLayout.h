// ParticleDesc onto the game's two particle records and back: kinds 0 to 2 share one record,
// uni particles (kind 3) have another; each description field has a group bit and lands where
// the particle's own record keeps it, or nowhere. Textures pass through the caller's resolver
// and animations through its lookup, so this file knows no game state and no address.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace ParticleLayout {

// A texture a mod named as the game's record, or null.
using Resolve = const void* (*)(const void* texture);
// The frames of animation number (1..32) and their count; false when it is not in use.
using FindAnimation = bool (*)(int32_t number, const void*& frames, int32_t& count);

// Writes the groups of desc named in groups into the record.
void Write(uint8_t* record, bool uni, const ParticleDesc& desc, uint32_t groups, Resolve resolve,
           FindAnimation findAnimation);
// A 136-byte description of the record: the fields it has, 0 for the others, the animation
// fields 0.
void Read(const uint8_t* record, bool uni, int32_t kind, ParticleDesc& out, Resolve resolve);

}  // namespace ParticleLayout
