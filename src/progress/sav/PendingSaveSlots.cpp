// Placeholder of the save-slot half until it is merged in; the slot operations stay unfilled
// (null) and the save pair unhooked meanwhile.
#include "progress/sav/SaveSlots.h"

namespace SaveSlots {

void FillSlots(::ProgressInterface&) {}
void PlaceHooks() {}
void RemoveHooks() {}
void DropMod(ModHandle&) {}
void Forget() {}

}  // namespace SaveSlots
