// The inflate and extract benchmarks' data: a mix of log-like text, game-like binary records
// and incompressible stretches, made from a fixed seed so that every run measures the same
// bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRandom.h"

namespace BenchData {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMixSize = 32u << 20;

// Words drawn with a skewed frequency, in lines of log-like and prose-like text.
inline void AppendText(Bytes& data, size_t size, Random& random, const std::vector<std::string>& words) {
    const size_t end = data.size() + size;
    while (data.size() < end) {
        if (random.Below(8) == 0) {
            char stamp[48];
            std::snprintf(stamp, sizeof stamp, "[%02u:%02u:%02u.%03u] INFO ", random.Below(24),
                          random.Below(60), random.Below(60), random.Below(1000));
            data.insert(data.end(), stamp, stamp + std::strlen(stamp));
        }
        const uint32_t count = 4 + random.Below(14);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t pick = random.Below(static_cast<uint32_t>(words.size()));
            const std::string& word = words[pick * pick / words.size()];
            data.insert(data.end(), word.begin(), word.end());
            data.push_back(i + 1 == count ? '.' : ' ');
        }
        data.push_back('\n');
    }
    data.resize(end);
}

// Game-like records: ids that count up, slowly moving coordinates, small enums, padding.
inline void AppendRecords(Bytes& data, size_t size, Random& random) {
    const size_t end = data.size() + size;
    uint32_t id = random.Below(100000);
    float x = 0, y = 0, z = 0;
    while (data.size() < end) {
        x += static_cast<float>(random.Below(100)) * 0.01f;
        y -= static_cast<float>(random.Below(50)) * 0.02f;
        z = static_cast<float>(random.Below(4));
        struct {
            uint32_t id;
            float x, y, z;
            uint16_t kind, flags;
            uint8_t padding[12];
        } record{id++, x, y, z, static_cast<uint16_t>(random.Below(6)),
                 static_cast<uint16_t>(random.Below(2) << 4), {}};
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
        data.insert(data.end(), bytes, bytes + sizeof record);
    }
    data.resize(end);
}

// Stands for already-compressed content (textures, sounds): no redundancy at all.
inline void AppendNoise(Bytes& data, size_t size, Random& random) {
    for (size_t i = 0; i < size; ++i) data.push_back(static_cast<uint8_t>(random.Next() >> 56));
}

inline Bytes MakeNoise(size_t size, uint64_t seed) {
    Random random{seed};
    Bytes data;
    data.reserve(size);
    AppendNoise(data, size, random);
    return data;
}

inline Bytes MakeMix() {
    Random random{0x5EED};
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i) {
        std::string word;
        const uint32_t letters = 2 + random.Below(9);
        for (uint32_t j = 0; j < letters; ++j) word.push_back(static_cast<char>('a' + random.Below(26)));
        words.push_back(word);
    }
    Bytes data;
    data.reserve(kMixSize);
    while (data.size() < kMixSize) {
        const size_t chunk = std::min<size_t>(16384 + random.Below(262144), kMixSize - data.size());
        const uint32_t kind = random.Below(10);
        if (kind < 5) {
            AppendText(data, chunk, random, words);
        } else if (kind < 8) {
            AppendRecords(data, chunk, random);
        } else {
            AppendNoise(data, chunk, random);
        }
    }
    return data;
}

}  // namespace BenchData
