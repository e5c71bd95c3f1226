// The device states a 2-D draw straight onto the game's Direct3D 8 device changes, kept while it
// draws and put back after it: nine render states and stage 0's six colour and alpha states.
// The render table's sprites and the mod screen share it, so both leave the game's states as
// they found them.
#pragma once

#include <cstdint>

namespace DrawStates {

// Whether the device's table is there with every method a 2-D draw calls: the render and
// texture-stage states read and written, the vertex format set and DrawPrimitiveUP.
bool HasMethods(void* device);

// Stage 0 takes colour and alpha from the texture times the diffuse colour, or from the diffuse
// colour alone. The device must have the methods (HasMethods).
void SetStage(void* device, bool textured);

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

private:
    void* device_;
    uint32_t render_[9] = {};
    uint32_t stage_[6] = {};
};

}  // namespace DrawStates
