// The slots of the ulk table, filled by groups, and what the groups share: every operation
// that names a model finds it only among the caller's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/OxelHost.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/Operation.h"
#include "graphics/ulk/UlkMath.h"
#include "graphics/ulk/UlkModels.h"

namespace UlkSlots {

// Load, free, the info records and the finds (LoadModel to FindMaterial).
void FillModelSlots(UlkInterface& table);
// Poses, hiding and colours (RotatePart to ResetPose, SetModelColour to ResetColours).
void FillPoseSlots(UlkInterface& table);
// The draw queue (QueueModel, FlushQueue, DrawModel, CountQueued, SetQueueShader).
void FillDrawSlots(UlkInterface& table);
// Tint and material textures (TintModel, SetMaterialTexture).
void FillMaterialSlots(UlkInterface& table);
// The shaded draws (DrawModelShaded, DrawQueuedShaded), filled with the draw slots.
void FillShadedSlots(UlkInterface& table);

// The mod's world matrix, or the identity for null; false when it cannot be read whole.
bool WorldOf(const float* world, UlkMath::Matrix& out);
// The queue's flushes empty it even for a handle the loader does not know, which their
// operation's prologue turned away.
void EmptyForStranger(const ModHandle* handle);

// An index into a list of count items.
inline bool InRange(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

// count floats the mod hands in, whole and readable.
inline bool ReadableFloats(const float* floats, size_t count) {
    return floats != nullptr && RangeCommitted(floats, count * sizeof(float), Access::kReadMask);
}

// The operation's prologue, then body(model) for the caller's model with that number.
template <typename Result, typename Body>
Result WithModel(const char* what, ModHandle* handle, int32_t number, Result failure,
                 Body&& body) noexcept {
    return Operation::Run(what, handle, failure, LastError::Clear, [&]() -> Result {
        UlkModel* model = UlkModels::Find(handle, number);
        return model == nullptr ? failure : body(*model);
    });
}

// The same for body(model, part) with the model's part at that index.
template <typename Body>
int WithPart(const char* what, ModHandle* handle, int32_t number, int32_t index,
             Body&& body) noexcept {
    return WithModel(what, handle, number, 0, [&](UlkModel& model) -> int {
        if (!InRange(index, model.parts.size())) return 0;
        return body(model, model.parts[index]);
    });
}

}  // namespace UlkSlots
