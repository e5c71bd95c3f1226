// The save slot readers on their largest inputs: the mods' section found in a 60 MiB slot of
// 1,000 sections (random data, so the magic's first byte turns up every 256 bytes), whole
// and with its last byte cut off (no head ends the file, so every byte is searched), and
// 15,000 level-change lines parsed; and a crafted 64 MiB slot whose sections each hold a
// head of their own with a count past the end, so that a search walking every head would
// walk to the end from each of them. Each beside memchr over the same bytes, the pace of one
// pass that looks at every byte. Reports MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "progress/sav/LevelChanges.h"
#include "progress/sav/SaveSectionFormat.h"

#include "BenchRandom.h"

namespace {

constexpr size_t kSlotSize = 60u << 20;
constexpr size_t kSections = 1000;
constexpr size_t kLines = 15000;
constexpr size_t kCraftedSize = 64u << 20;  // about 750 KB, within what a save holds

std::string Slot() {
    Random random{7};
    std::string file(2300, 'g');
    const size_t each = (kSlotSize - file.size()) / kSections - 68;
    SaveSectionFormat::Builder builder;
    std::string data(each, '\0');
    for (size_t s = 0; s < kSections; ++s) {
        for (char& c : data) c = static_cast<char>(random.Next());
        builder.Add("mod." + std::to_string(s % 37), reinterpret_cast<const uint8_t*>(data.data()),
                    data.size());
    }
    return file + builder.Bytes();
}

std::string Lines() {
    Random random{9};
    std::string text;
    for (size_t i = 0; i < kLines; ++i) {
        text += "mod." + std::to_string(random.Below(40)) + "\tlevels/level" +
                std::to_string(random.Below(300)) + ".lvl\tdoor_" + std::to_string(i) + "\t" +
                std::to_string(static_cast<int32_t>(random.Next())) + "\n";
    }
    return text;
}

// The game's bytes, then sections of 12 bytes of data each, the data a head ("OXELSAVE" and a
// count no walk reaches) that starts a walk at the next section; then the real head, whose
// one section ends the file. Just below the size a slot is read at.
std::string Crafted() {
    std::string file(2300, 'g');
    const std::string lookalike = std::string(SaveSectionFormat::kMagic, 8) + "\xFF\xFF\xFF\xFF";
    SaveSectionFormat::Builder real;
    real.Add("mod", reinterpret_cast<const uint8_t*>("kept"), 4);
    const size_t tail = real.Bytes().size();
    std::string unit(SaveSectionFormat::kSectionHeadSize, '\0');
    unit[SaveSectionFormat::kNameSize] = static_cast<char>(lookalike.size());
    unit += lookalike;
    file.reserve(kCraftedSize);
    while (file.size() + unit.size() + tail < kCraftedSize) file += unit;
    return file + real.Bytes();
}

const std::string& CraftedBytes() {
    static const std::string bytes = Crafted();
    return bytes;
}

const std::string& SlotBytes() {
    static const std::string bytes = Slot();
    return bytes;
}

const std::string& LineBytes() {
    static const std::string bytes = Lines();
    return bytes;
}

// Counts the bytes memchr finds, so the pass cannot be skipped.
size_t MemchrPass(const std::string& bytes, char wanted) {
    size_t found = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const void* hit = std::memchr(at, wanted, static_cast<size_t>(end - at));
        if (hit == nullptr) break;
        ++found;
        at = static_cast<const char*>(hit) + 1;
    }
    return found;
}

void SectionRead(benchmark::State& state) {
    const std::string& bytes = SlotBytes();
    for (auto _ : state) {
        const auto found = SaveSectionFormat::Find(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                   bytes.size());
        if (found.sections.size() != kSections) state.SkipWithError("sections lost");
        benchmark::DoNotOptimize(found.head);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SectionRead)->Unit(benchmark::kMillisecond);

void SectionReadDamaged(benchmark::State& state) {
    const std::string& bytes = SlotBytes();
    const size_t size = bytes.size() - 1;
    for (auto _ : state) {
        const auto found =
            SaveSectionFormat::Find(reinterpret_cast<const uint8_t*>(bytes.data()), size);
        if (found.sections.size() != kSections - 1) state.SkipWithError("sections lost");
        benchmark::DoNotOptimize(found.head);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(SectionReadDamaged)->Unit(benchmark::kMillisecond);

void SectionMemchr(benchmark::State& state) {
    const std::string& bytes = SlotBytes();
    for (auto _ : state) benchmark::DoNotOptimize(MemchrPass(bytes, 'O'));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SectionMemchr)->Unit(benchmark::kMillisecond);

void SectionReadCrafted(benchmark::State& state) {
    const std::string& bytes = CraftedBytes();
    for (auto _ : state) {
        const auto found = SaveSectionFormat::Find(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                   bytes.size());
        if (found.sections.size() != 1 || found.head + 12 + 68 + 4 != bytes.size()) {
            state.SkipWithError("the real head was not found");
        }
        benchmark::DoNotOptimize(found.head);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SectionReadCrafted)->Unit(benchmark::kMillisecond);

void SectionCraftedMemchr(benchmark::State& state) {
    const std::string& bytes = CraftedBytes();
    for (auto _ : state) benchmark::DoNotOptimize(MemchrPass(bytes, 'O'));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SectionCraftedMemchr)->Unit(benchmark::kMillisecond);

void LevelChangesParse(benchmark::State& state) {
    const std::string& text = LineBytes();
    for (auto _ : state) {
        LevelChanges::Parse(text.data(), text.size());
        if (LevelChanges::List().size() != kLines) state.SkipWithError("lines lost");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(LevelChangesParse)->Unit(benchmark::kMillisecond);

void LevelChangesMemchr(benchmark::State& state) {
    const std::string& text = LineBytes();
    for (auto _ : state) benchmark::DoNotOptimize(MemchrPass(text, '\n'));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(LevelChangesMemchr)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
