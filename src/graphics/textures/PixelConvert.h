// The one per-pixel conversion textures need: the game's and the mods' R, G, B, A into the
// B, G, R, A order image encoders and the card take. Pure, so the benchmarks run it natively.
#pragma once

#include <cstddef>
#include <cstdint>

namespace PixelConvert {

// count pixels; alpha is the pixel's own when keepAlpha, else 255. to and from must not
// overlap.
void RgbaToBgra(uint8_t* to, const uint8_t* from, size_t count, bool keepAlpha);

}  // namespace PixelConvert
