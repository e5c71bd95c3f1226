// The "ulk" capability: the UlkInterface table over the loader's ULK1 models. Its install
// only fills the table and always succeeds; the mmd slots it draws and colours through are
// looked for at each call.
#pragma once

#include "api/OxelHost.h"

namespace UlkCapability {

bool Install();
// Every model destroyed, the draw queue and its shader settings emptied; the table is kept.
void Uninstall();
// A mod's unload, after the mmd drop: its models leave the list (mmd has freed their meshes)
// and the draw queue is emptied. Safe twice.
void DropMod(ModHandle& handle);

const ::UlkInterface& Table();

}  // namespace UlkCapability
