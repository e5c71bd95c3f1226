/* What the sample's parts share: the host it was given, its log line, and each part's start
 * (from OxelInit; non-zero when the part cannot work) and step (from every OxelUpdate). */
#pragma once

#include "api/OxelHost.h"

namespace SampleCtrls {

const OxelHost* Host();
void Say(const char* format, ...);

int StartCtrls();  // ctrls.cpp
void StepCtrls(const FrameInfo* frame);
int StartKinds();  // kinds.cpp
void StepKinds(const FrameInfo* frame);
int StartHud();    // hud.cpp
void StepHud(const FrameInfo* frame);

}  // namespace SampleCtrls
