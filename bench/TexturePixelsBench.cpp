// The per-pixel work of the textures table on a 1024 x 1024 texture beside memcpy over the
// same 4 MiB: SetPixels' copy of a mod's pixels into the game's buffer, GetPixels' copy out,
// the R, G, B, A to B, G, R, A conversion Save and the card's upload make (opaque and alpha
// kept), and a SetPixels with the upload's conversion after it. Bytes per second are the
// measure; each single pass must reach at least half of memcpy's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/textures/PixelConvert.h"

namespace {

constexpr size_t kSide = 1024;
constexpr size_t kPixels = kSide * kSide;
constexpr size_t kBytes = kPixels * 4;

struct Buffers {
    std::vector<uint8_t> mod = std::vector<uint8_t>(kBytes);
    std::vector<uint8_t> game = std::vector<uint8_t>(kBytes);
    std::vector<uint8_t> card = std::vector<uint8_t>(kBytes);
    Buffers() {
        for (size_t i = 0; i < kBytes; ++i) mod[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
    }
};

Buffers& TheBuffers() {
    static Buffers buffers;
    return buffers;
}

void Finish(benchmark::State& state, size_t bytesPerRound) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerRound));
}

void BM_Memcpy(benchmark::State& state) {
    Buffers& b = TheBuffers();
    for (auto _ : state) {
        std::memcpy(b.game.data(), b.mod.data(), kBytes);
        benchmark::ClobberMemory();
    }
    Finish(state, kBytes);
}

// SetPixels' whole per-pixel work: the mod's pixels copied into the game's new buffer.
void BM_SetPixels(benchmark::State& state) {
    Buffers& b = TheBuffers();
    for (auto _ : state) {
        std::memcpy(b.game.data(), b.mod.data(), kBytes);
        benchmark::ClobberMemory();
    }
    Finish(state, kBytes);
}

// GetPixels' whole per-pixel work: the game's buffer copied into the mod's.
void BM_GetPixels(benchmark::State& state) {
    Buffers& b = TheBuffers();
    for (auto _ : state) {
        std::memcpy(b.mod.data(), b.game.data(), kBytes);
        benchmark::ClobberMemory();
    }
    Finish(state, kBytes);
}

// A SetPixels followed by the conversion the upload makes of the new pixels: two passes.
void BM_SetPixelsThenConvert(benchmark::State& state) {
    Buffers& b = TheBuffers();
    for (auto _ : state) {
        std::memcpy(b.game.data(), b.mod.data(), kBytes);
        PixelConvert::RgbaToBgra(b.card.data(), b.game.data(), kPixels, false);
        benchmark::ClobberMemory();
    }
    Finish(state, kBytes);
}

void BM_RgbaToBgra(benchmark::State& state) {
    Buffers& b = TheBuffers();
    const bool keepAlpha = state.range(0) != 0;
    for (auto _ : state) {
        PixelConvert::RgbaToBgra(b.card.data(), b.mod.data(), kPixels, keepAlpha);
        benchmark::ClobberMemory();
    }
    Finish(state, kBytes);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_SetPixels);
BENCHMARK(BM_GetPixels);
BENCHMARK(BM_SetPixelsThenConvert);
BENCHMARK(BM_RgbaToBgra)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
