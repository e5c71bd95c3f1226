// The mods' render callbacks the render benchmark dispatches to, in a translation unit of
// their own so the compiler cannot see that they do nothing and drop or inline the calls.
#pragma once

#include "api/OxelHost.h"

namespace RenderBenchCallees {

void OXEL_CALL Frame(const FrameInfo* frame, void* user);
void OXEL_CALL Element(void* element, int phase, void* user);
int OXEL_CALL Decorations(const char* menu, void* user);

}  // namespace RenderBenchCallees
