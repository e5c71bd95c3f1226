// A stand-in device's vertex and pixel shaders: made from their tokens (and a vertex shader's
// declaration) once the device has checked them as a real one does, bound, given constants,
// deleted, and dropped when the device is lost or reset. Only the stand-in's Direct3D
// objects include this; each routine answers the method's result.
#pragma once

#include <cstdint>

#include "Direct3D.h"

namespace Standin::Direct3D::Shaders {

int32_t Create(DeviceRecord& record, bool pixel, const uint32_t* declaration,
               const uint32_t* tokens, uint32_t* handle);
int32_t Delete(DeviceRecord& record, bool pixel, uint32_t handle);
// A vertex shader's handle or an FVF (even); a pixel shader's handle or 0.
int32_t Set(DeviceRecord& record, bool pixel, uint32_t handle);
int32_t SetConstants(DeviceRecord& record, bool pixel, uint32_t first, const void* data,
                     uint32_t count);
// What a loss or reset of the device does to its shaders: every one is gone.
void Drop(DeviceRecord& record);
// The shaders and constants a draw is made with; false when a bound handle is no longer live.
bool Bind(const DeviceRecord& record, Draw& draw);

}  // namespace Standin::Direct3D::Shaders
