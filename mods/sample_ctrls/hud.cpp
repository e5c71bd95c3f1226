/* The sample's part for the HUD's values and an image of its own. */
#include "SampleCtrls.h"

namespace SampleCtrls {

int StartHud() { return 0; }

void StepHud(const FrameInfo* frame) { (void)frame; }

}  // namespace SampleCtrls
