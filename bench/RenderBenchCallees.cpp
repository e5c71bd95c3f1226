/*
 * Empty render callbacks: each ignores its arguments, and Decorations gives its caller 0.
 */
#include "RenderBenchCallees.h"

namespace RenderBenchCallees {

void OXEL_CALL Frame(const FrameInfo*, void*) {}
void OXEL_CALL Element(void*, int, void*) {}
int OXEL_CALL Decorations(const char*, void*) { return 0; }

}  // namespace RenderBenchCallees
