// Whole pixels as 32-bit words, red and blue swapped by shifts and masks: a loop the
// compiler turns into vector code, so the conversion runs at the speed of a copy.
#include "PixelConvert.h"

#include <cstring>

namespace PixelConvert {

void RgbaToBgra(uint8_t* to, const uint8_t* from, size_t count, bool keepAlpha) {
    // Little-endian words: R in bits 0-7, B in bits 16-23.
    const uint32_t alpha = keepAlpha ? 0u : 0xFF000000u;
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, from + i * 4, 4);
        pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16) | alpha;
        std::memcpy(to + i * 4, &pixel, 4);
    }
}

}  // namespace PixelConvert
