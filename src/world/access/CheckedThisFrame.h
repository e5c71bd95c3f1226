// A game record found readable, taken as readable again for the rest of that frame in that
// level: the game unmaps none of its statics, and frees level records only after raising the
// level stamp. While nothing marks frames, every call checks anew.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Api.h"
#include "core/frame/FrameStamp.h"
#include "world/access/World.h"

class CheckedThisFrame {
public:
    bool Check(const void* record, size_t size) {
        const uint32_t frame = FrameStamp::Now();
        const uint32_t level = World::LevelStamp();
        if (frame != 0 && frame == frame_ && level == level_ && record == record_ &&
            size <= size_) {
            return true;
        }
        if (!Api::IsCommitted(record, size)) return false;
        frame_ = frame;
        level_ = level;
        record_ = record;
        size_ = size;
        return true;
    }

private:
    uint32_t frame_ = 0;
    uint32_t level_ = 0;
    const void* record_ = nullptr;
    size_t size_ = 0;
};
