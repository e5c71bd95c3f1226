// The device states a 2-D draw straight onto the game's Direct3D 8 device changes, kept while it
// draws and put back after it: nine render states and stage 0's six colour and alpha states.
// The render table's sprites and the mod screen share it, so both leave the game's states as
// they found them.
#pragma once

#include <cstdint>

#include "screens/DeviceCalls.h"

namespace DrawStates {

// Whether the device's table is there with every method a 2-D draw calls: the render and
// texture-stage states read and written, the vertex format set and DrawPrimitiveUP.
bool HasMethods(void* device);

// D3DTEXTURESTAGESTATETYPE values of stage 0 and their arguments.
enum : uint32_t {
    kColorOp = 1,
    kColorArg1 = 2,
    kColorArg2 = 3,
    kAlphaOp = 4,
    kAlphaArg1 = 5,
    kAlphaArg2 = 6,
};
constexpr uint32_t kOpSelectArg1 = 2;
constexpr uint32_t kOpModulate = 4;
constexpr uint32_t kArgDiffuse = 0;
constexpr uint32_t kArgTexture = 2;

// Saves the states when made and writes them back when it goes. The device must have the
// methods (HasMethods).
class Saved {
public:
    explicit Saved(void* device);
    ~Saved();
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

    // Depth, depth writes, alpha test, fog and lighting off, no culling, alpha blending of
    // source alpha over its inverse.
    void SetFlat();
    // Stage 0 takes colour and alpha from the texture times the diffuse colour, or from the
    // diffuse colour alone.
    void SetStage(bool textured);

private:
    void* device_;
    uint32_t render_[9] = {};
    uint32_t stage_[6] = {};
};

}  // namespace DrawStates
