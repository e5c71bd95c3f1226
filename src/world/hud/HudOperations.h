// The HUD table's operations, as its slots hold them.
#pragma once

#include "api/OxelHost.h"

namespace HudOps {

int OXEL_CALL GetProperty(ModHandle* handle, const char* key, PropertyValue* out);
int OXEL_CALL SetProperty(ModHandle* handle, const char* key, const PropertyValue* value);
int OXEL_CALL HasProperty(ModHandle* handle, const char* key);
int OXEL_CALL GetPropertyCount(ModHandle* handle);
const char* OXEL_CALL GetPropertyName(ModHandle* handle, uint32_t index);
// Answers how many images were added, possibly fewer than the fragment holds.
int OXEL_CALL AddImages(ModHandle* handle, const char* fragment);
int OXEL_CALL GetImageCount(ModHandle* handle);
// Answers 1 when removed. Later images move down by one, so indexes kept from before may name
// other images.
int OXEL_CALL RemoveImage(ModHandle* handle, int index);

}  // namespace HudOps
