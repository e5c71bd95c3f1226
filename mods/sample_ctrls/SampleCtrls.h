/* What the sample's parts share: each part's start (from OxelInit, handed the host for its
 * file's g_host; non-zero when the part cannot work) and step (from every OxelUpdate). */
#pragma once

#include "api/OxelHost.h"

#include "SampleMod.h"

namespace SampleCtrls {

int StartCtrls(const OxelHost* host);  // ctrls.cpp
void StepCtrls(const FrameInfo* frame);
int StartKinds(const OxelHost* host);  // kinds.cpp
void StepKinds(const FrameInfo* frame);
int StartHud(const OxelHost* host);    // hud.cpp
void StepHud(const FrameInfo* frame);

}  // namespace SampleCtrls
