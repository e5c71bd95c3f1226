// The CRC-32 of the ZIP format (ITU-T V.42): reflected polynomial 0xEDB88320, initial value
// all ones, final complement, computed byte by byte through a 256-entry table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Crc32 {

uint32_t Compute(const uint8_t* data, size_t length);

}  // namespace Crc32
