// Fuzz target of Inflate: the first 4 bytes give the declared size (at most 1 MiB), the
// rest is the stream. The table-driven decoder must agree with the bit-by-bit one in
// result, text and output, and never write past the declared size, also when it writes into
// a buffer of that size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modhost/Inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    declared %= (1u << 20) + 1;
    const uint8_t* stream = data + 4;
    const uint32_t length = static_cast<uint32_t>(size - 4);

    std::vector<uint8_t> fast, slow;
    std::string fastError, slowError;
    const bool fastOk = Inflate(stream, length, declared, fast, fastError);
    const bool slowOk = InflateBlocks::Run(stream, length, declared, slow, slowError,
                                           InflateBlocks::Decoder::BitByBit);
    if (fastOk != slowOk || fastError != slowError || fast != slow) std::abort();
    if (fastOk != fastError.empty() || fast.size() > declared) std::abort();
    if (fastOk && fast.size() != declared) std::abort();
    // Into a caller's buffer of exactly the declared size: the same answer, the same bytes.
    std::vector<uint8_t> into(declared);
    std::string intoError;
    const bool intoOk = InflateInto(stream, length, into.data(), declared, intoError);
    if (intoOk != fastOk || intoError != fastError) std::abort();
    if (!std::equal(fast.begin(), fast.end(), into.begin())) std::abort();
    return 0;
}
