// The model and mesh slots of the mmd table: list, find, info, load and release, geometry read
// and replace, building a model from a mod's mesh, and the seven model properties.
#pragma once

#include "api/OxelHost.h"

namespace ModelOperations {

void FillSlots(MmdInterface& table);
void FillPropertySlots(MmdInterface& table);
// The remembered place of the model list walk forgotten (uninstall).
void Forget();

}  // namespace ModelOperations
