/* What the sample's parts share. Each part (demo.cpp, scores.cpp) has a start, called from
 * OxelInit and handed the host for its file's g_host (non-zero when the part cannot work), and
 * a step, called from every OxelUpdate, that does its work only inside the session's window. */
#pragma once

#include "api/OxelHost.h"

#include "SampleMod.h"

namespace SampleReplays {

// The demo part (demo.cpp): its script added, its handlers registered; its work follows the
// demo's events from there.
int StartDemo(const OxelHost* host);

/* The score part (scores.cpp). */
int StartScores(const OxelHost* host);
void StepScores(const FrameInfo* frame);

}  // namespace SampleReplays
