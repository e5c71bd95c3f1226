// Resolving all 78 signature rows by scanning: a 4 MiB executable buffer of x86-like noise
// (common prologue and operand bytes, and scraps of the signatures themselves, so candidates
// and near misses are frequent) holds each row once, none at its expected address. Pattern
// Parse + Scan against a plain byte-by-byte loop over the same buffer; both must list the
// same matches. Prints the time per MiB of each and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/game/Pattern.h"
#include "core/game/SignatureTable.h"

#include "BenchRandom.h"

namespace {

constexpr size_t kCodeSize = 4u << 20;

// Bytes that fill compiled 32-bit code: push/pop, mov/lea/cmp/test and their ModRM and SIB
// bytes, short jumps, small displacements, call and the zeros and 0xFF of immediates.
const uint8_t kCommonBytes[] = {
    0x55, 0x56, 0x57, 0x53, 0x5E, 0x5F, 0x5B, 0x5D, 0x50, 0x51, 0x52, 0x8B, 0x8B, 0x8B,
    0x8B, 0x89, 0x89, 0x83, 0x83, 0x83, 0x8D, 0x85, 0x3B, 0x33, 0x74, 0x75, 0xEB, 0xE8,
    0xE8, 0xC3, 0xC2, 0x6A, 0x68, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x04, 0x08, 0x0C,
    0x10, 0x24, 0x24, 0x44, 0x4C, 0x54, 0x74, 0xC0, 0xC4, 0xC9, 0xEC, 0xF0, 0xF1, 0xF6,
    0x45, 0x4D, 0x46, 0x0F, 0x84, 0x01, 0xCC, 0x90,
};

struct Fixture {
    std::vector<uint8_t> code;
    std::vector<const uint8_t*> placed;  // per row
};

const Fixture& Code() {
    static const Fixture fixture = [] {
        Fixture f;
        Random random{0x5CA7BE7C4};
        f.code.resize(kCodeSize);
        // Noise: weighted bytes, with scraps of 2 to 8 bytes of signatures mixed in.
        for (size_t at = 0; at < kCodeSize;) {
            if (random.Below(4) == 0) {
                const uint32_t row = random.Below(SignatureTable::kRowCount);
                const char* text = SignatureTable::kRows[row].pattern;
                Pattern pattern;
                std::string reason;
                pattern.Parse(text, reason);
                const size_t from = random.Below(static_cast<uint32_t>(pattern.Length()));
                const size_t length = 2 + random.Below(7);
                for (size_t i = from; i < pattern.Length() && i < from + length && at < kCodeSize;
                     ++i) {
                    f.code[at++] = pattern.Mask()[i] ? pattern.Bytes()[i]
                                                     : static_cast<uint8_t>(random.Next());
                }
            } else {
                f.code[at++] = kCommonBytes[random.Below(sizeof kCommonBytes)];
            }
        }
        // Each row once, wildcards filled with random bytes, in its own 32 KiB slot at a
        // random offset: none where the table expects it.
        const size_t slot = kCodeSize / 128;
        for (size_t row = 0; row < SignatureTable::kRowCount; ++row) {
            Pattern pattern;
            std::string reason;
            pattern.Parse(SignatureTable::kRows[row].pattern, reason);
            const size_t index = (row * 37 + 11) % 128;
            uint8_t* at = f.code.data() + index * slot + random.Below(slot - 64);
            for (size_t i = 0; i < pattern.Length(); ++i) {
                at[i] = pattern.Mask()[i] ? pattern.Bytes()[i]
                                          : static_cast<uint8_t>(random.Next());
            }
            f.placed.push_back(at);
        }
        return f;
    }();
    return fixture;
}

// The scan as a plain loop does it: every offset, every byte under its mask, up to two.
size_t PlainScan(const Pattern& pattern, const uint8_t* start, size_t size,
                 std::vector<const uint8_t*>& matches) {
    matches.clear();
    const size_t length = pattern.Length();
    if (length == 0 || length > size) return 0;
    const uint8_t* bytes = pattern.Bytes().data();
    const uint8_t* mask = pattern.Mask().data();
    for (size_t offset = 0; offset + length <= size; ++offset) {
        if (start[offset] != bytes[0]) continue;
        size_t i = 1;
        while (i < length && (start[offset + i] & mask[i]) == bytes[i]) ++i;
        if (i == length) {
            matches.push_back(start + offset);
            if (matches.size() == 2) break;
        }
    }
    return matches.size();
}

// Resolves every row by scanning; the matches of all rows in row order.
template <bool kPlain>
std::vector<const uint8_t*> ResolveAll(const Fixture& f) {
    std::vector<const uint8_t*> all;
    std::vector<const uint8_t*> matches;
    for (const Signature& row : SignatureTable::kRows) {
        Pattern pattern;
        std::string reason;
        pattern.Parse(row.pattern, reason);
        if (kPlain) {
            PlainScan(pattern, f.code.data(), f.code.size(), matches);
        } else {
            pattern.Scan({f.code.data(), f.code.size()}, matches);
        }
        all.insert(all.end(), matches.begin(), matches.end());
        all.push_back(nullptr);  // row boundary
    }
    return all;
}

template <bool kPlain>
void BenchResolveAll(benchmark::State& state) {
    const Fixture& f = Code();
    for (auto _ : state) {
        std::vector<const uint8_t*> all = ResolveAll<kPlain>(f);
        benchmark::DoNotOptimize(all.data());
    }
    // Each row with one match searches the whole buffer.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(SignatureTable::kRowCount * kCodeSize));
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> secondsPerRun;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            secondsPerRun[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const Fixture& f = Code();
    // The two searches must agree, and each row must be found once, where it was put.
    const std::vector<const uint8_t*> fast = ResolveAll<false>(f);
    const std::vector<const uint8_t*> plain = ResolveAll<true>(f);
    if (fast != plain) {
        std::fprintf(stderr, "Pattern::Scan and the plain loop disagree\n");
        return 1;
    }
    for (size_t row = 0; row < SignatureTable::kRowCount; ++row) {
        if (plain[row * 2] != f.placed[row] || plain[row * 2 + 1] != nullptr) {
            std::fprintf(stderr, "%s is not found exactly once where it was put\n",
                         SignatureTable::kRows[row].name);
            return 1;
        }
    }

    benchmark::RegisterBenchmark("ResolveAll/Pattern::Scan", BenchResolveAll<false>)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("ResolveAll/plain loop", BenchResolveAll<true>)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double fastSeconds = reporter.secondsPerRun["ResolveAll/Pattern::Scan"];
    const double plainSeconds = reporter.secondsPerRun["ResolveAll/plain loop"];
    const double mebibytes = SignatureTable::kRowCount * (kCodeSize / 1048576.0);
    if (fastSeconds > 0 && plainSeconds > 0) {
        std::printf("78 rows over %zu MiB: Pattern::Scan %.1f us/MiB, plain loop %.1f us/MiB, "
                    "%.2fx faster\n",
                    kCodeSize >> 20, fastSeconds / mebibytes * 1e6, plainSeconds / mebibytes * 1e6,
                    plainSeconds / fastSeconds);
    }
    benchmark::Shutdown();
    return 0;
}
