/*
 * Keeps the last range that passed, so a repeat in the same frame, or a shorter range from the
 * same start, skips Api::IsCommitted.
 */
#include "FrameCheck.h"

#include "FrameStamp.h"
#include "core/Api.h"

bool FrameCheck::Committed(const void* address, size_t length) {
    const uint32_t now = FrameStamp::Now();
    if (now != 0 && now == frame_ && address == address_ && length <= length_) return true;
    if (!Api::IsCommitted(address, length)) {
        // Stamp 0 never matches above, so the next call checks anew.
        frame_ = 0;
        return false;
    }
    frame_ = now;
    address_ = address;
    length_ = length;
    return true;
}
