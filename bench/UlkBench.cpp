// The ULK1 reader on a 70,000-vertex model (one part, so it splits in two) beside memcpy over
// the same bytes: the walk and the records alone, and the whole parse with the pieces built
// through an mmd table that takes each mesh and keeps nothing. Bytes per second of the file.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/ulk/UlkReader.h"
#include "graphics/ulk/UlkWriter.h"

namespace {

// 70,002 distinct vertices, and as many again shared by a second material's triangles.
const std::vector<uint8_t>& File() {
    static const std::vector<uint8_t> file = [] {
        UlkWrite::Model model = UlkWrite::Triangles(23334);
        model.materials.push_back({"second", "textures/second.png", 0, 0, 0, 0});
        const uint32_t indices = uint32_t(model.indices.size());
        for (uint32_t i = 0; i < indices; ++i) model.indices.push_back((i * 7919u) % indices);
        model.submeshes.push_back({0, 1, indices, indices});
        return model.Build();
    }();
    return file;
}

uint32_t OXEL_CALL TakeMesh(ModHandle*, const char*, const MeshDesc* mesh) {
    benchmark::DoNotOptimize(mesh->vertices);
    return 1;
}

MmdInterface Table() {
    MmdInterface table{};
    table.size = sizeof table;
    table.BuildModel = &TakeMesh;
    return table;
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<uint8_t>& file = File();
    std::vector<uint8_t> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_Memcpy);

void BM_UlkWalkAndRecords(benchmark::State& state) {
    const std::vector<uint8_t>& file = File();
    for (auto _ : state) {
        UlkReader reader(file.data(), uint32_t(file.size()));
        UlkModel model;
        if (reader.Walk() != nullptr) state.SkipWithError("refused");
        reader.ReadRecords(model);
        benchmark::DoNotOptimize(reader.CheckGeometry(model));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_UlkWalkAndRecords);

void BM_UlkParseAndBuildMeshes(benchmark::State& state) {
    const std::vector<uint8_t>& file = File();
    const MmdInterface table = Table();
    for (auto _ : state) {
        UlkReader reader(file.data(), uint32_t(file.size()));
        UlkModel model;
        model.sourceName = "models/bench.ulk";
        if (reader.Walk() != nullptr) state.SkipWithError("refused");
        reader.ReadRecords(model);
        if (reader.CheckGeometry(model) != nullptr) state.SkipWithError("no geometry");
        reader.BuildMeshes(nullptr, model, table);
        if (model.meshes.size() < 3) state.SkipWithError("not split");
        benchmark::DoNotOptimize(model.vertexTotal);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_UlkParseAndBuildMeshes);

}  // namespace

BENCHMARK_MAIN();
