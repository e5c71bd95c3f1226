// Until the animations land: nothing of theirs to fill, drop or forget.
#include "graphics/models/MmdSlots.h"

namespace Animations {
void FillSlots(MmdInterface&) {}
void DropMod(ModHandle*) {}
void Forget() {}
}  // namespace Animations
