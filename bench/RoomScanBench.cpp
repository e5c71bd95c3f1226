// The room-file walk that the parse detour runs over every room file the game reads while a
// mod kind is registered, over a 1 MiB room file of ordinary blocks, comments and a few blocks
// of a mod's kind; beside memchr finding every "$" of the same text, the least any walk for
// "$name" must do. Printed: bytes per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "world/ctrls/RoomBlockScan.h"

namespace {

constexpr size_t kRoomFileBytes = 1 << 20;

std::string RoomFile() {
    static const char* const kBlocks[] = {
        "// the lift by the east wall\n$lift {\n  move_speed 0.5\n  stop_time 2.0\n  dir 1\n}\n",
        "$door_red {\n  open_speed 1.2 // quicker than the others\n  crack_speed 0.3\n  tag red\n}\n",
        "$model { walls.ulk } $floor_tex { stone } $wall_tex { brick }\n",
        "$fire {\n  color 1.0 0.5 0.1\n  part_speed 0.2\n  part_size 0.05\n  { nested 1 }\n}\n",
        "$note {\n  text \"mind the gap\"\n  scr_pos 0.1 0.2\n  t_hint 3.0\n}\n",
        "$sample_lamp {\n  colour 1.0 0.9 0.6\n  radius 0.4\n}\n",
    };
    std::string text;
    for (size_t i = 0; text.size() < kRoomFileBytes; ++i) text += kBlocks[i % 6];
    text.resize(kRoomFileBytes);
    return text;
}

class KindBlocks final : public RoomBlockScan::Reader {
public:
    RoomBlockScan::Found Name(RoomBlockScan::Span name) override {
        return name.length == 11 && std::memcmp(name.text, "sample_lamp", 11) == 0
                   ? RoomBlockScan::Found::Block
                   : RoomBlockScan::Found::Skip;
    }
    void Block(RoomBlockScan::Span, RoomBlockScan::Span body) override { bytes += body.length; }
    size_t bytes = 0;
};

void BenchRoomScan(benchmark::State& state) {
    const std::string text = RoomFile();
    for (auto _ : state) {
        KindBlocks reader;
        RoomBlockScan::Walk(text.data(), text.size(), reader);
        benchmark::DoNotOptimize(reader.bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void BenchMemchrDollars(benchmark::State& state) {
    const std::string text = RoomFile();
    for (auto _ : state) {
        size_t dollars = 0;
        const char* at = text.data();
        const char* end = text.data() + text.size();
        while ((at = static_cast<const char*>(std::memchr(at, '$', end - at))) != nullptr) {
            ++dollars;
            ++at;
        }
        benchmark::DoNotOptimize(dollars);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BenchRoomScan);
BENCHMARK(BenchMemchrDollars);
BENCHMARK_MAIN();
