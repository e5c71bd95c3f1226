// Until the model files land: their slots answer "not in this build", nothing to drop.
#include "graphics/models/MmdSlots.h"
#include "graphics/models/UnbuiltSlot.h"

namespace ModelFiles {
void FillSlots(MmdInterface& table) {
    UnbuiltSlot::Fill(table.WriteModel);
    UnbuiltSlot::Fill(table.FindTexture);
}
void FillMaterialSlots(MmdInterface& table) {
    UnbuiltSlot::Fill(table.AddMaterial);
    UnbuiltSlot::Fill(table.CountMaterials);
    UnbuiltSlot::Fill(table.GetMaterial);
    UnbuiltSlot::Fill(table.ClearMaterials);
}
void ReadMaterialTrailer(const std::string&, ModelRecord&) {}
void Forget() {}
}  // namespace ModelFiles
