// The CRC-32 of the ZIP format (ITU-T V.42): reflected polynomial 0xEDB88320, initial value
// all ones, final complement. Two forms give the same value on every input: sixteen table
// lookups for every sixteen bytes, and folding by carry-less multiplication, which runs only
// where the processor has it (as the BMI2 inflate loops do).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Crc32 {

enum class Form { Table, Carryless };

// Carryless when this processor has the carry-less multiply, else Table.
Form Best();

// The CRC of data, in the best form.
uint32_t Compute(const uint8_t* data, size_t length);

// The CRC of the bytes crc was computed over followed by data (crc 0: of data alone), in
// form (Carryless only where the processor has it).
uint32_t Update(uint32_t crc, const uint8_t* data, size_t length, Form form);

}  // namespace Crc32
