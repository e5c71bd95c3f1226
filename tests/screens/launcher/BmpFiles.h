// .bmp files for the banner tests, built field by field so that a case can lie in any one of
// them: a header claiming more than the file holds, an absurd size, a colour table too long.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

struct BmpSpec {
    int32_t width = 8;
    int32_t height = 4;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    uint32_t headerSize = 40;
    uint16_t planes = 1;
    // Colours written after the header (for 8 bits or fewer: 1 << bitCount when clrUsed is 0).
    int64_t tableEntries = -1;
    // Written as the bits offset; -1: right after the header and table.
    int64_t bitsOffset = -1;
    // Rows of bits written; -1: as many as the height says.
    int64_t rowsWritten = -1;
    // Bytes cut from the end of the file.
    uint32_t cut = 0;
};

inline void PutU16(std::string& out, size_t at, uint16_t value) { std::memcpy(&out[at], &value, 2); }
inline void PutU32(std::string& out, size_t at, uint32_t value) { std::memcpy(&out[at], &value, 4); }

inline std::string Bmp(const BmpSpec& spec) {
    int64_t entries = spec.tableEntries;
    if (entries < 0) {
        entries = spec.clrUsed != 0 ? spec.clrUsed
                  : spec.bitCount <= 8 ? (int64_t{1} << spec.bitCount)
                                       : 0;
    }
    const uint32_t tableBytes = static_cast<uint32_t>(entries * 4);
    const uint32_t offset = spec.bitsOffset >= 0 ? static_cast<uint32_t>(spec.bitsOffset)
                                                 : 14 + spec.headerSize + tableBytes;
    const uint64_t stride = (uint64_t(uint32_t(spec.width)) * spec.bitCount + 31) / 32 * 4;
    const int64_t rows = spec.rowsWritten >= 0 ? spec.rowsWritten
                                               : (spec.height < 0 ? -int64_t(spec.height)
                                                                  : spec.height);
    std::string out(std::max<size_t>(54, 14 + spec.headerSize + tableBytes), '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out, 10, offset);
    PutU32(out, 14, spec.headerSize);
    PutU32(out, 18, static_cast<uint32_t>(spec.width));
    PutU32(out, 22, static_cast<uint32_t>(spec.height));
    PutU16(out, 26, spec.planes);
    PutU16(out, 28, spec.bitCount);
    PutU32(out, 30, spec.compression);
    PutU32(out, 46, spec.clrUsed);
    for (uint32_t i = 0; i < tableBytes; ++i) out[14 + spec.headerSize + i] = char(i * 7);
    if (out.size() < offset) out.resize(offset, '\0');
    const uint64_t bits = stride * uint64_t(rows);
    for (uint64_t i = 0; i < bits && i < (1u << 24); ++i) out.push_back(char(i * 13 + 1));
    PutU32(out, 2, static_cast<uint32_t>(out.size()));
    out.resize(out.size() - std::min<size_t>(spec.cut, out.size()));
    return out;
}
