// Inflate against zlib's inflate on the same raw DEFLATE streams: 32 MiB of mixed text,
// binary records and incompressible bytes, deflated by zlib at levels 6 and 9. Prints
// MB/s of both decoders and the ratio of our speed to zlib's.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modhost/Inflate.h"

#include "BenchRandom.h"

namespace {

constexpr size_t kDataSize = 32u << 20;

// Words drawn with a skewed frequency, in lines of log-like and prose-like text.
void AppendText(std::vector<uint8_t>& data, size_t size, Random& random,
                const std::vector<std::string>& words) {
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
void AppendRecords(std::vector<uint8_t>& data, size_t size, Random& random) {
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
void AppendNoise(std::vector<uint8_t>& data, size_t size, Random& random) {
    for (size_t i = 0; i < size; ++i) data.push_back(static_cast<uint8_t>(random.Next() >> 56));
}

std::vector<uint8_t> MakeData() {
    Random random{0x5EED};
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i) {
        std::string word;
        const uint32_t letters = 2 + random.Below(9);
        for (uint32_t j = 0; j < letters; ++j) word.push_back(static_cast<char>('a' + random.Below(26)));
        words.push_back(word);
    }
    std::vector<uint8_t> data;
    data.reserve(kDataSize);
    while (data.size() < kDataSize) {
        const size_t chunk = std::min<size_t>(16384 + random.Below(262144), kDataSize - data.size());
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

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::vector<uint8_t> out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<uint8_t*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool ZlibInflate(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return result == Z_STREAM_END && z.total_out == out.size();
}

struct Case {
    int level;
    std::vector<uint8_t> stream;
};

const std::vector<uint8_t>& Data() {
    static const std::vector<uint8_t> data = MakeData();
    return data;
}

void BenchOurs(benchmark::State& state, const Case* c) {
    std::vector<uint8_t> out;
    std::string error;
    for (auto _ : state) {
        if (!Inflate(c->stream.data(), static_cast<uint32_t>(c->stream.size()),
                     static_cast<uint32_t>(Data().size()), out, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().size()));
}

void BenchZlib(benchmark::State& state, const Case* c) {
    std::vector<uint8_t> out(Data().size());
    for (auto _ : state) {
        if (!ZlibInflate(c->stream, out)) {
            state.SkipWithError("zlib failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().size()));
}

// The machine may be shared, so the comparison alternates the two decoders on the same
// stream and keeps each one's best time: a burst of load elsewhere cannot favour either.
void Compare(const Case& c) {
    std::vector<uint8_t> ours;
    std::vector<uint8_t> theirs(Data().size());
    std::string error;
    double bestOurs = 1e30;
    double bestTheirs = 1e30;
    for (int round = 0; round < 10; ++round) {
        const auto start = std::chrono::steady_clock::now();
        Inflate(c.stream.data(), static_cast<uint32_t>(c.stream.size()), static_cast<uint32_t>(Data().size()),
                ours, error);
        const auto middle = std::chrono::steady_clock::now();
        ZlibInflate(c.stream, theirs);
        const auto end = std::chrono::steady_clock::now();
        bestOurs = std::min(bestOurs, std::chrono::duration<double>(middle - start).count());
        bestTheirs = std::min(bestTheirs, std::chrono::duration<double>(end - middle).count());
    }
    std::printf("level %d: Inflate %.0f MB/s, zlib %.0f MB/s, ratio %.2fx\n", c.level,
                Data().size() / bestOurs / 1e6, Data().size() / bestTheirs / 1e6, bestTheirs / bestOurs);
}

}  // namespace

int main(int argc, char** argv) {
    static std::vector<Case> cases;
    for (int level : {6, 9}) cases.push_back({level, Deflate(Data(), level)});

    // Both decoders must reproduce the data before their speed means anything.
    for (const Case& c : cases) {
        std::vector<uint8_t> ours;
        std::vector<uint8_t> theirs(Data().size());
        std::string error;
        if (!Inflate(c.stream.data(), static_cast<uint32_t>(c.stream.size()),
                     static_cast<uint32_t>(Data().size()), ours, error) || ours != Data()) {
            std::fprintf(stderr, "Inflate fails on level %d: %s\n", c.level, error.c_str());
            return 1;
        }
        if (!ZlibInflate(c.stream, theirs) || theirs != Data()) {
            std::fprintf(stderr, "zlib fails on level %d\n", c.level);
            return 1;
        }
        std::printf("level %d: %zu bytes -> %zu bytes\n", c.level, Data().size(), c.stream.size());
    }

    for (const Case& c : cases) {
        const std::string level = std::to_string(c.level);
        benchmark::RegisterBenchmark(("Inflate/level" + level).c_str(), BenchOurs, &c)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("zlib/level" + level).c_str(), BenchZlib, &c)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Case& c : cases) Compare(c);
    return 0;
}
