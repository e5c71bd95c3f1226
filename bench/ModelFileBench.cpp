// The written model file on a 65,535-vertex, 16-frame model beside memcpy over the same bytes:
// the writer handing the whole file to a sink that copies it into memory, and the trailer
// reader over the whole file. Bytes per second are the measure; each must reach at least half
// of memcpy's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/mmd/ModelFile.h"

namespace {

constexpr int32_t kFrames = 16;
constexpr int32_t kVertices = 65535;
// 65535 * 3 is 196,605 indices for one frame; the model holds a set per frame, so 3,145,680 over
// the 16.
constexpr int32_t kIndices = 65535 * 3;
constexpr int32_t kMaterials = 16;

// Put checks no bounds: the caller points at to a buffer of at least FileBytes bytes before
// writing, and each piece lands right behind the one before.
struct CopySink : ModelFile::Sink {
    uint8_t* at = nullptr;
    bool Put(const void* data, size_t size) override {
        std::memcpy(at, data, size);
        at += size;
        return true;
    }
};

struct Model {
    std::vector<uint8_t> vertices =
        std::vector<uint8_t>(static_cast<size_t>(kFrames) * kVertices * ModelFile::kVertexSize);
    std::vector<uint16_t> indices = std::vector<uint16_t>(static_cast<size_t>(kFrames) * kIndices);
    std::vector<ModelFile::Material> materials;
    ModelFile::Geometry geometry;
    std::vector<uint8_t> file;
    std::vector<uint8_t> copy;
    Model() {
        for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = static_cast<uint8_t>(i * 131);
        // The remainder runs from 0 to 65534 and then wraps to 0, so each index names an existing
        // vertex and fits 16 bits.
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint16_t>(i % kVertices);
        for (int32_t m = 0; m < kMaterials; ++m) {
            materials.push_back({static_cast<uint32_t>(m * 3), 1, "textures/skin" + std::to_string(m) + ".png"});
        }
        // The geometry points into the two vectors, which must not be resized afterwards.
        geometry = {kFrames, kVertices, kIndices, 0, vertices.data(), indices.data()};
        // Both buffers get the full file size before any sink writes into them, as the sink cannot
        // grow them.
        file.resize(ModelFile::FileBytes(geometry, materials));
        copy.resize(file.size());
        CopySink sink;
        sink.at = file.data();
        ModelFile::Write(geometry, materials, sink);
    }
};

// Built on the first call; the benchmarks call it ahead of their loops, so building is not timed.
Model& TheModel() {
    static Model model;
    return model;
}

// All three count the whole file per iteration, so their rates compare directly.
void Finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheModel().file.size()));
}

void BM_Memcpy(benchmark::State& state) {
    Model& m = TheModel();
    for (auto _ : state) {
        std::memcpy(m.copy.data(), m.file.data(), m.file.size());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_WriteModel(benchmark::State& state) {
    Model& m = TheModel();
    for (auto _ : state) {
        // Put moves at forward, so a sink kept across iterations would write past the end of copy.
        CopySink sink;
        sink.at = m.copy.data();
        benchmark::DoNotOptimize(ModelFile::Write(m.geometry, m.materials, sink));
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_ReadMaterialTrailer(benchmark::State& state) {
    Model& m = TheModel();
    for (auto _ : state) {
        auto entries = ModelFile::ReadTrailer(m.file.data(), m.file.size());
        benchmark::DoNotOptimize(entries.data());
        // A reader that gave up early would look fast, so the entry count is checked each pass.
        if (entries.size() != kMaterials) state.SkipWithError("the trailer did not read back");
    }
    Finish(state);
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_WriteModel);
BENCHMARK(BM_ReadMaterialTrailer);
BENCHMARK_MAIN();
