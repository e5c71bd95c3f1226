// The camera table's operations, as its slots hold them (CameraOperations.cpp for the camera's
// own values, CameraHolds.cpp for the holds and the lens).
#pragma once

#include "api/OxelHost.h"

namespace CameraOps {

// These signatures have to match the slots that hold them, so a changed parameter or return type
// is a change to the table mods call through.
int OXEL_CALL HasCamera(ModHandle* handle);
int OXEL_CALL Get(ModHandle* handle, CameraRecord* out);
// The points are passed as pointers to three floats each; the values are copied during the call,
// so the mod's array need not outlive it.
int OXEL_CALL SetEye(ModHandle* handle, const float eye[3]);
int OXEL_CALL SetTarget(ModHandle* handle, const float target[3]);
int OXEL_CALL SetUp(ModHandle* handle, const float up[3]);
int OXEL_CALL SetRoll(ModHandle* handle, float roll);
int OXEL_CALL Follow(ModHandle* handle, const float point[3]);
int OXEL_CALL Place(ModHandle* handle, const float point[3]);
int OXEL_CALL GetFocus(ModHandle* handle, float out[3]);
int OXEL_CALL SetFlagA(ModHandle* handle, int value);
int OXEL_CALL SetFlagB(ModHandle* handle, int value);
// The property calls can succeed while HasCamera answers 0, since they need a camera record but no
// level.
int OXEL_CALL GetProperty(ModHandle* handle, const char* key, PropertyValue* out);
int OXEL_CALL SetProperty(ModHandle* handle, const char* key, const PropertyValue* value);
int OXEL_CALL GetPropertyCount(ModHandle* handle);
// To list the keys, call this with 0 up to GetPropertyCount minus 1 and hand each name to
// GetProperty.
const char* OXEL_CALL GetPropertyName(ModHandle* handle, uint32_t index);
int OXEL_CALL Reload(ModHandle* handle);
// Both this and GetTargetValue answer 0 when there is nothing to read, without setting an error.
int OXEL_CALL GetEffect(ModHandle* handle);
int OXEL_CALL StartEffect(ModHandle* handle, int effect);
int OXEL_CALL StopEffect(ModHandle* handle);
int OXEL_CALL StartShake(ModHandle* handle);
int OXEL_CALL StopShake(ModHandle* handle);
int OXEL_CALL GetTargetValue(ModHandle* handle);

int OXEL_CALL SetDriver(ModHandle* handle, uint32_t mode);
int OXEL_CALL GetDriver(ModHandle* handle);
int OXEL_CALL SetDriverCallback(ModHandle* handle, CameraDriveFunction fn, void* user);
int OXEL_CALL WatchView(ModHandle* handle, CameraViewFunction fn, void* user);
int OXEL_CALL GetView(ModHandle* handle, CameraView* out);
int OXEL_CALL GetLens(ModHandle* handle, CameraLens* out);
int OXEL_CALL SetLens(ModHandle* handle, const CameraLens* lens);
int OXEL_CALL ResetLens(ModHandle* handle);
int OXEL_CALL WatchSnap(ModHandle* handle, CameraSnapFunction fn, void* user);

}  // namespace CameraOps
