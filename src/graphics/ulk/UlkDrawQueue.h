// The ulk draw queue every mod shares: ModelDraw records waiting for a flush through mmd's
// DrawModels or the shader draw queue, beside the queue shader each was queued under.
// Invariant: the queue shader's constants are the loader's own copy, and every queued record
// carries its own reference to the copy it was queued with, so nothing here reads a mod's
// memory after the call that handed it in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "api/OxelHost.h"
#include "graphics/ulk/UlkMath.h"
#include "graphics/ulk/UlkModel.h"

namespace UlkDrawQueue {

// The vertex constants shaded draws carry.
struct ShaderSetting {
    std::shared_ptr<const std::vector<float>> constants;  // null: none
    int32_t first = 0;
    int32_t count = 0;
    const ModHandle* setter = nullptr;
};

// Copies count registers from constants (null or a count not above 0 keeps none); false,
// changing nothing, when they cannot be read or are more than a vertex shader has.
bool SetShader(const ModHandle* setter, const float* constants, int32_t first, int32_t count);
const ShaderSetting& Shader();

// Whether the part draws: neither hidden nor flagged never drawn.
bool Drawable(const UlkPart& part);
// The colour a part draws with: its own, else the model's.
uint32_t ColourOf(const UlkModel& model, const UlkPart& part);

// One record a mesh of every drawable part, under the current queue shader; the count.
int Queue(const UlkModel& model, const UlkMath::Matrix& world);
// Through mmd's DrawModels under the handle; 0 when empty or without the slot. Empties both.
int Flush(ModHandle* handle);
int Count();
const std::vector<ModelDraw>& Records();
const std::vector<ShaderSetting>& Settings();
// Both vectors emptied.
void Empty();

// A mod's unload: the queue emptied, whoever queued, and the queue shader reset when the mod
// set it (its constants mean nothing once it is gone).
void DropMod(const ModHandle* mod);
// Shutdown: the queue emptied and the queue shader reset.
void Clear();

}  // namespace UlkDrawQueue
