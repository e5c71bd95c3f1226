// The particles' per-frame paths over pools in the benchmark's memory: the step detour's
// dispatch for 2,048 live particles of one kind a frame (each with a handler, and with none
// anywhere, the game's usual case), beside a plain loop calling the same handler; and a
// description written onto and read from a record, beside plain copies of its bytes. Printed:
// ns per frame of 2,048 particles, and per description.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "world/particles/ParticleLayout.h"
#include "world/particles/ParticlePools.h"
#include "world/particles/ParticleSteps.h"

namespace {

constexpr int32_t kLive = 2048;
constexpr float kFrameTime = 1.0f / 60.0f;

int OXEL_CALL Rise(void* particle, float frameTime, void*) {
    auto* z = reinterpret_cast<float*>(static_cast<uint8_t*>(particle) + 16);
    *z += frameTime;
    return 1;
}

struct BenchPools {
    BenchPools() : records(kLive * ParticlePools::kRecordSize), head(nullptr) {
        ParticlePools::Bind(0, ParticlePools::Pool{records.data(), &head});
        ParticleSteps::Forget();
    }
    ~BenchPools() {
        ParticleSteps::Forget();
        ParticlePools::Unbind();
    }
    uint8_t* Particle(int32_t i) { return records.data() + i * ParticlePools::kRecordSize; }
    void AttachAll() {
        for (int32_t i = 0; i < kLive; ++i) {
            ParticleSteps::Attach(i, ParticleSteps::Entry{nullptr, Particle(i), 0, &Rise, nullptr});
        }
    }

    std::vector<uint8_t> records;
    uint8_t* head;
};

void StepDispatchWithHandlers(benchmark::State& state) {
    BenchPools pools;
    pools.AttachAll();
    for (auto _ : state) {
        for (int32_t i = 0; i < kLive; ++i) {
            int32_t answer = 0;
            benchmark::DoNotOptimize(ParticleSteps::Dispatch(pools.Particle(i), kFrameTime, answer));
            benchmark::DoNotOptimize(answer);
        }
    }
}
BENCHMARK(StepDispatchWithHandlers);

void StepDispatchWithoutHandlers(benchmark::State& state) {
    BenchPools pools;
    for (auto _ : state) {
        for (int32_t i = 0; i < kLive; ++i) {
            int32_t answer = 0;
            benchmark::DoNotOptimize(ParticleSteps::Dispatch(pools.Particle(i), kFrameTime, answer));
        }
    }
}
BENCHMARK(StepDispatchWithoutHandlers);

// The same handler called straight from a loop over the records.
void PlainStepLoop(benchmark::State& state) {
    BenchPools pools;
    ParticleStepFunction handler = &Rise;
    benchmark::DoNotOptimize(handler);
    for (auto _ : state) {
        for (int32_t i = 0; i < kLive; ++i) {
            benchmark::DoNotOptimize(handler(pools.Particle(i), kFrameTime, nullptr));
        }
    }
}
BENCHMARK(PlainStepLoop);

const void* Same(const void* texture) { return texture; }
bool NoAnimation(int32_t, const void*&, int32_t&) { return false; }

ParticleDesc FullDesc() {
    ParticleDesc desc{};
    desc.size = sizeof desc;
    desc.kind = 1;
    for (int i = 0; i < 3; ++i) desc.position[i] = desc.velocity[i] = 0.5f * static_cast<float>(i);
    for (float& c : desc.colour) c = 0.75f;
    desc.life = 40;
    return desc;
}

void DescWrite(benchmark::State& state) {
    std::vector<uint8_t> record(ParticlePools::kRecordSize);
    const ParticleDesc desc = FullDesc();
    for (auto _ : state) {
        ParticleLayout::Write(record.data(), state.range(0) != 0, desc, OXEL_PARTICLE_ALL, &Same,
                              &NoAnimation);
        benchmark::DoNotOptimize(record.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DescWrite)->Arg(0)->Arg(1);

void DescRead(benchmark::State& state) {
    std::vector<uint8_t> record(ParticlePools::kRecordSize, 1);
    ParticleDesc desc{};
    for (auto _ : state) {
        ParticleLayout::Read(record.data(), state.range(0) != 0, 1, desc, &Same);
        benchmark::DoNotOptimize(&desc);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DescRead)->Arg(0)->Arg(1);

// The description's bytes copied whole into a record: the least a mapping can cost.
void PlainDescCopy(benchmark::State& state) {
    std::vector<uint8_t> record(ParticlePools::kRecordSize);
    const ParticleDesc desc = FullDesc();
    for (auto _ : state) {
        std::memcpy(record.data(), &desc, sizeof desc);
        benchmark::DoNotOptimize(record.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainDescCopy);

}  // namespace

BENCHMARK_MAIN();
