// The CRC-32 against zlib's crc32 and libdeflate_crc32, in one run, on a 64 KiB buffer (in
// cache, taken 400 times a round) and a 26 MiB one (mostly from memory): the form this
// processor runs (the carry-less one where it has PCLMULQDQ) and the table form forced. All
// four values are checked to agree before anything is timed.
//
// build/native/bench/crc32_bench [rounds]
#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "modhost/archive/Crc32.h"

#include "BenchRandom.h"
#include "PeerRounds.h"

namespace {

enum Peer { kBest, kTable, kZlib, kLibdeflate, kPeers };
const char* const kPeerNames[kPeers] = {"Crc32", "Crc32 table", "zlib", "libdeflate"};

uint32_t Run(Peer peer, const std::vector<uint8_t>& data) {
    switch (peer) {
        case kBest: return Crc32::Compute(data.data(), data.size());
        case kTable: return Crc32::Update(0, data.data(), data.size(), Crc32::Form::Table);
        case kZlib: return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        default: return libdeflate_crc32(0, data.data(), data.size());
    }
}

bool Compare(size_t size, int repeats, int rounds) {
    Random random{size};
    std::vector<uint8_t> data(size);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(random.Next() >> 56);
    for (int peer = 1; peer < kPeers; ++peer) {
        if (Run(static_cast<Peer>(peer), data) != Run(kBest, data)) {
            std::fprintf(stderr, "%s disagrees\n", kPeerNames[peer]);
            return false;
        }
    }
    volatile uint32_t sink = 0;
    const std::vector<PeerTime> times = TimeRounds(kPeers, rounds, [&](int peer) {
        for (int i = 0; i < repeats; ++i) sink = sink + Run(static_cast<Peer>(peer), data);
    });
    std::printf("%zu bytes, %d times a round\n", size, repeats);
    PrintRates(kPeerNames, double(size) * repeats, times);
    PrintSpeedRatio("Crc32", "libdeflate", times[kBest], times[kLibdeflate]);
    PrintSpeedRatio("Crc32", "zlib", times[kBest], times[kZlib]);
    PrintSpeedRatio("Crc32 table", "zlib", times[kTable], times[kZlib]);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 15;
    std::printf("%d rounds, the %s form\n", rounds, Crc32::Best() == Crc32::Form::Carryless ? "carry-less" : "table");
    return Compare(64u << 10, 400, rounds) && Compare(26u << 20, 1, rounds) ? 0 : 1;
}
