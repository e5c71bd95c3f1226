// The shader draw queue on 4,096 items: the sort alone (Order, beside a plain sort of as many
// integers), and the whole Draw on a device
// whose table only counts its calls, so what is timed is the queue's own work: the sort, the
// state comparisons and the two matrix uploads an item. The model geometry and textures are
// answered from a table here, the game and its device being absent. Printed: ns per item, and
// the device calls an item costs beside the five per item a queue that set everything each
// time would make at least.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "core/hooks/D3d8.h"
#include "graphics/mmd/ModelDrawing.h"
#include "graphics/shader/ShaderDrawQueue.h"
#include "graphics/textures/TextureSnapshot.h"
#include "platform/D3d8Interface.h"

namespace {

namespace Device8 = D3d8Interface::Device8;

constexpr int kItems = 4096;
constexpr int kModels = 64;
constexpr int kBlocks = 8;

uint64_t g_calls[Device8::kSlotCount];

template <uint32_t Slot, typename... Arguments>
int32_t Counted(void*, Arguments...) {
    ++g_calls[Slot];
    return 0;
}
int32_t GetTransform(void*, uint32_t, float* matrix) {
    ++g_calls[Device8::GetTransform];
    for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return 0;
}
int32_t GetTexture(void*, uint32_t, void** texture) {
    ++g_calls[Device8::GetTexture];
    *texture = nullptr;
    return 0;
}

struct CountingDevice {
    std::array<void*, Device8::kSlotCount> table{};
    void* const* object = table.data();
    CountingDevice() {
        table.fill(reinterpret_cast<void*>(&Counted<Device8::QueryInterface>));
        table[Device8::SetRenderState] =
            reinterpret_cast<void*>(&Counted<Device8::SetRenderState, uint32_t, uint32_t>);
        table[Device8::SetStreamSource] = reinterpret_cast<void*>(
            &Counted<Device8::SetStreamSource, uint32_t, void*, uint32_t>);
        table[Device8::SetIndices] =
            reinterpret_cast<void*>(&Counted<Device8::SetIndices, void*, uint32_t>);
        table[Device8::DrawIndexedPrimitive] = reinterpret_cast<void*>(
            &Counted<Device8::DrawIndexedPrimitive, uint32_t, uint32_t, uint32_t, uint32_t,
                     uint32_t>);
        table[Device8::SetVertexShaderConstant] = reinterpret_cast<void*>(
            &Counted<Device8::SetVertexShaderConstant, uint32_t, const void*, uint32_t>);
        table[Device8::SetTexture] =
            reinterpret_cast<void*>(&Counted<Device8::SetTexture, uint32_t, void*>);
        table[Device8::GetTransform] = reinterpret_cast<void*>(&GetTransform);
        table[Device8::GetTexture] = reinterpret_cast<void*>(&GetTexture);
    }
};

CountingDevice g_device;
char g_textures[kModels];
char g_buffers[2];

std::vector<DrawItem> Items() {
    static float blocks[kBlocks][8] = {};
    std::mt19937 random(41);
    std::vector<DrawItem> items(kItems);
    for (DrawItem& item : items) {
        item = DrawItem{};
        item.size = 96;
        item.model = 1 + static_cast<int32_t>(random() % kModels);
        item.colour = 0xFF000000u | (random() % 4) * 0x111111u;
        item.blend = static_cast<int32_t>(random() % 4);
        for (int i = 0; i < 4; ++i) item.world[i * 5] = 1.0f;
        item.constants = blocks[random() % kBlocks];
        item.firstConstant = 10;
        item.constantCount = 2;
    }
    return items;
}

uint64_t TotalCalls() {
    uint64_t total = 0;
    for (uint64_t calls : g_calls) total += calls;
    return total;
}

void BM_Order(benchmark::State& state) {
    const std::vector<DrawItem> items = Items();
    std::vector<uint32_t> order;
    for (auto _ : state) {
        ShaderDrawQueue::Order(items.data(), kItems, order);
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["ns/item"] = benchmark::Counter(
        static_cast<double>(kItems), benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_Order)->Unit(benchmark::kMicrosecond);

// For scale on a busy machine: std::sort of 4,096 random 32-bit keys.
void BM_SortKeys(benchmark::State& state) {
    std::mt19937 random(41);
    std::vector<uint32_t> keys(kItems);
    for (uint32_t& key : keys) key = static_cast<uint32_t>(random());
    std::vector<uint32_t> work;
    for (auto _ : state) {
        work = keys;
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["ns/item"] = benchmark::Counter(
        static_cast<double>(kItems), benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_SortKeys)->Unit(benchmark::kMicrosecond);

void BM_Draw(benchmark::State& state) {
    const std::vector<DrawItem> items = Items();
    ShaderDrawQueue::SetColourRegister(20);
    const uint64_t before = TotalCalls();
    int drawn = 0;
    for (auto _ : state) {
        drawn = ShaderDrawQueue::Draw(items.data(), kItems);
        benchmark::DoNotOptimize(drawn);
    }
    const double perDraw = static_cast<double>(TotalCalls() - before) /
                           static_cast<double>(state.iterations());
    state.counters["drawn"] = drawn;
    state.counters["calls/item"] = perDraw / kItems;
    state.counters["ns/item"] = benchmark::Counter(
        static_cast<double>(kItems), benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

}  // namespace

// What the queue asks of the loader around it, answered without a game.
namespace D3d8 {
void* Device() { return &g_device.object; }
}  // namespace D3d8

namespace ModelDrawing {
bool GetDrawInfo(uint32_t id, DrawInfo& info) {
    if (id < 1 || id > kModels) return false;
    info.vertexBuffer = &g_buffers[0];
    info.indexBuffer = &g_buffers[1];
    info.vertexCount = 300;
    info.stride = 36;
    info.ranges.assign({{0, 40, &g_textures[id - 1]}, {120, 60, &g_textures[(id * 7) % kModels]}});
    return true;
}
}  // namespace ModelDrawing

namespace TextureSnapshot {
GameTexture* Resolve(const void*) { return nullptr; }
}  // namespace TextureSnapshot

BENCHMARK_MAIN();
