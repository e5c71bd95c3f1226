/* The sample's part for its own ctrl kind, the room files' blocks of it, made and borrowed ctrls. */
#include "SampleCtrls.h"

namespace SampleCtrls {

int StartKinds() { return 0; }

void StepKinds(const FrameInfo* frame) { (void)frame; }

}  // namespace SampleCtrls
