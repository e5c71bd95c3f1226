// Until the model files land: nothing of theirs to fill, drop or forget.
#include "graphics/models/MmdSlots.h"

namespace ModelFiles {
void FillSlots(MmdInterface&) {}
void FillMaterialSlots(MmdInterface&) {}
void ReadMaterialTrailer(const std::string&, ModelRecord&) {}
void Forget() {}
}  // namespace ModelFiles
