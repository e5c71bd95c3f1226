/* The sample's part for the ctrls of the level: reading, holding, changing and removing them. */
#include "SampleCtrls.h"

namespace SampleCtrls {

int StartCtrls() { return 0; }

void StepCtrls(const FrameInfo* frame) { (void)frame; }

}  // namespace SampleCtrls
