// Fuzz target of Inflate: the first 4 bytes give the declared size (at most 1 MiB), the
// rest is the stream. Both builds of the table-driven decoder must agree with the bit-by-bit
// one in result, text and output, and never write past the declared size, also when Inflate
// writes into a buffer of that size. The CRC-32's two forms must agree on the stream's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game/CpuFeatures.h"
#include "modhost/archive/Crc32.h"
#include "modhost/archive/Inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    declared %= (1u << 20) + 1;
    const uint8_t* stream = data + 4;
    const uint32_t length = static_cast<uint32_t>(size - 4);

    std::vector<uint8_t> slow;
    std::string slowError;
    const bool slowOk = InflateBlocks::Run(stream, length, declared, slow, slowError,
                                           InflateBlocks::Decoder::BitByBit);
    // Both builds of the table-driven loops, the BMI2 one where this processor has it.
    for (InflateBlocks::Decoder build : {InflateBlocks::Decoder::TablesGeneric, InflateBlocks::Decoder::TablesBmi2}) {
        if (build == InflateBlocks::Decoder::TablesBmi2 && !CpuFeatures::HasBmi2()) continue;
        std::vector<uint8_t> fast;
        std::string fastError;
        const bool fastOk = InflateBlocks::Run(stream, length, declared, fast, fastError, build);
        if (fastOk != slowOk || fastError != slowError || fast != slow) std::abort();
        if (fastOk != fastError.empty() || fast.size() > declared) std::abort();
        if (fastOk && fast.size() != declared) std::abort();
    }
    // Into a caller's buffer of exactly the declared size: the same answer, the same bytes.
    std::vector<uint8_t> into(declared);
    std::string intoError;
    const bool intoOk = InflateInto(stream, length, into.data(), declared, intoError);
    if (intoOk != slowOk || intoError != slowError) std::abort();
    if (!std::equal(slow.begin(), slow.end(), into.begin())) std::abort();

    // The carry-less form in two pieces split where the declared size says, the table form whole.
    if (CpuFeatures::HasPclmul()) {
        const uint32_t split = declared % (length + 1);
        const uint32_t first = Crc32::Update(0, stream, split, Crc32::Form::Carryless);
        const uint32_t carryless = Crc32::Update(first, stream + split, length - split, Crc32::Form::Carryless);
        if (carryless != Crc32::Update(0, stream, length, Crc32::Form::Table)) std::abort();
    }
    return 0;
}
