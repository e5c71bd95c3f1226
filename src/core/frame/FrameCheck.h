// A readability check of game memory kept for the frame it was made in: game records that
// live as long as the game (its statics, objects it makes once) are checked once a frame, not
// on every call of a routine that reads them. The game takes such memory away only between
// frames; while no hook marks frames (FrameStamp 0) every call checks.
#pragma once

#include <cstddef>
#include <cstdint>

class FrameCheck {
public:
    // True when [address, address + length) is committed: asked once a frame for the same
    // range, and again whenever the range or the frame changes. Only a passed check is kept.
    bool Committed(const void* address, size_t length);

private:
    uint32_t frame_ = 0;
    const void* address_ = nullptr;
    size_t length_ = 0;
};
