// The counter itself.
#include "DrawNesting.h"

namespace DrawNesting {

namespace {
uint32_t depth = 0;
}  // namespace

void Enter() { ++depth; }

void Leave() {
    if (depth > 0) --depth;
}

uint32_t Depth() { return depth; }

void Reset() { depth = 0; }

}  // namespace DrawNesting
