/* What the sample's parts share: the host it was given and its log line. Each part (demo.cpp,
 * scores.cpp) has a start, called from OxelInit (non-zero when the part cannot work), and a
 * step, called from every OxelUpdate, that does its work only inside the session's window. */
#pragma once

#include "api/OxelHost.h"

namespace SampleReplays {

const OxelHost* Host();
void Say(const char* format, ...);

// The demo part (demo.cpp): its script added, its handlers registered; its work follows the
// demo's events from there.
int StartDemo();

/* The score part (scores.cpp). */
int StartScores();
void StepScores(const FrameInfo* frame);

}  // namespace SampleReplays
