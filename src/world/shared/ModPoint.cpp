/*
 * Turns a count of floats into a byte range to check.
 */
#include "world/shared/ModPoint.h"

#include "core/memory/RangeCommitted.h"

namespace ModPoint {

bool Readable(const void* point, size_t floats) {
    return RangeCommitted(point, floats * sizeof(float), Access::kReadMask);
}

}  // namespace ModPoint
