// Until the animations land: their slots answer "not in this build", nothing to drop.
#include "graphics/models/MmdSlots.h"
#include "graphics/models/UnbuiltSlot.h"

namespace Animations {
void FillSlots(MmdInterface& table) {
    UnbuiltSlot::Fill(table.CountAnims);
    UnbuiltSlot::Fill(table.GetAnim);
    UnbuiltSlot::Fill(table.FindAnim);
    UnbuiltSlot::Fill(table.GetAnimInfo);
    UnbuiltSlot::Fill(table.GetAnimFrame);
    UnbuiltSlot::Fill(table.LoadAnim);
    UnbuiltSlot::Fill(table.ReleaseAnim);
    UnbuiltSlot::Fill(table.GetObjectAnim);
    UnbuiltSlot::Fill(table.SetObjectAnim);
    UnbuiltSlot::Fill(table.ResetObjectAnim);
    UnbuiltSlot::Fill(table.GetAnimBox);
    UnbuiltSlot::Fill(table.SetAnimBox);
    UnbuiltSlot::Fill(table.CountAnimBoxFrames);
    UnbuiltSlot::Fill(table.SizeAnimBox);
}
void DropMod(ModHandle*) {}
void Forget() {}
}  // namespace Animations
