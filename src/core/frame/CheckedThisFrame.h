// A game record found readable, taken as readable again for the rest of that frame: the game
// unmaps none of its statics within a frame. A caller whose record may be freed within a frame
// passes an epoch that moves first (the world's level stamp). While nothing marks frames,
// every call checks anew.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/frame/FrameStamp.h"
#include "core/memory/CommittedMemory.h"

class CheckedThisFrame {
public:
    bool Check(const void* record, size_t size, uint32_t epoch = 0) {
        const uint32_t frame = FrameStamp::Now();
        if (frame != 0 && frame == frame_ && epoch == epoch_ && record == record_ &&
            size <= size_) {
            return true;
        }
        if (!Memory::IsCommitted(record, size)) return false;
        frame_ = frame;
        epoch_ = epoch;
        record_ = record;
        size_ = size;
        return true;
    }

private:
    uint32_t frame_ = 0;
    uint32_t epoch_ = 0;
    const void* record_ = nullptr;
    size_t size_ = 0;
};
