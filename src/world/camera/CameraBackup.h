// The camera's values as they were before the first mod changed its flags, roll or tuning
// values: one backup at a time, owned by that mod and put back at its unload. Changes by other
// mods while it exists are not saved again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/mods/PropertyRow.h"

struct ModHandle;

namespace CameraBackup {

// The camera's 14 tuning values, in table order.
constexpr size_t kRowCount = 14;
const PropertyRow* Rows();

// Before a change: the caller becomes the owner when no backup exists.
void Snapshot(ModHandle* mod, uint8_t* camera);
// The owner's unload: the values written back into the camera (when there is one).
void DropMod(const ModHandle* mod, uint8_t* camera);
bool Held();
void Forget();

}  // namespace CameraBackup
