// Inflate against zlib and libdeflate on the same raw DEFLATE streams, in one run: a 32 MiB
// mix of text, binary records and incompressible bytes (zlib levels 6 and 9), a corpus of
// real files (each its own stream, as in an archive), and 10,000 entries of 2-20 KiB and of
// 100-400 B. All three outputs are checked against the data before anything is timed.
//
// Natively: build/native/bench/inflate_bench [rounds] [corpus folder...]
// As the 32-bit product's code runs (indicative only, emulated): the test build makes
// build/test/bench/inflate_bench_i386 when the i386 zlib and libdeflate are installed
// (scripts/install-tools.sh); run it with qemu-i386-static and the same arguments.
// The corpus defaults to /usr/include and /usr/bin, 16 MiB of each.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "modhost/archive/Inflate.h"
#include "modhost/archive/InflateFast.h"

#include "BenchRandom.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMixSize = 32u << 20;
constexpr size_t kCorpusPerFolder = 16u << 20;
constexpr size_t kLargestCorpusFile = 4u << 20;

// Words drawn with a skewed frequency, in lines of log-like and prose-like text.
void AppendText(Bytes& data, size_t size, Random& random, const std::vector<std::string>& words) {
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
void AppendRecords(Bytes& data, size_t size, Random& random) {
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
void AppendNoise(Bytes& data, size_t size, Random& random) {
    for (size_t i = 0; i < size; ++i) data.push_back(static_cast<uint8_t>(random.Next() >> 56));
}

Bytes MakeMix() {
    Random random{0x5EED};
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i) {
        std::string word;
        const uint32_t letters = 2 + random.Below(9);
        for (uint32_t j = 0; j < letters; ++j) word.push_back(static_cast<char>('a' + random.Below(26)));
        words.push_back(word);
    }
    Bytes data;
    data.reserve(kMixSize);
    while (data.size() < kMixSize) {
        const size_t chunk = std::min<size_t>(16384 + random.Below(262144), kMixSize - data.size());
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

// Regular files of a folder tree in name order, until the folder's share is taken.
std::vector<Bytes> ReadCorpus(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error)) paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> files;
    size_t total = 0;
    for (const fs::path& path : paths) {
        const uintmax_t size = fs::file_size(path, error);
        if (error || size == 0 || size > kLargestCorpusFile) continue;
        std::ifstream file(path, std::ios::binary);
        Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (bytes.size() != size) continue;
        total += bytes.size();
        files.push_back(std::move(bytes));
        if (total >= kCorpusPerFolder) break;
    }
    return files;
}

// Slices, half of the mix and half of real files, so that entries are as varied as the
// files they come from.
std::vector<Bytes> MakeEntries(const Bytes& mix, const std::vector<const Bytes*>& files, size_t count,
                               uint32_t smallest, uint32_t largest, uint64_t seed) {
    Random random{seed};
    std::vector<Bytes> entries;
    while (entries.size() < count) {
        const Bytes& source =
            entries.size() % 2 == 0 ? mix : *files[random.Below(static_cast<uint32_t>(files.size()))];
        const uint32_t size = smallest + random.Below(largest - smallest + 1);
        if (source.size() <= size) continue;
        const size_t start = random.Below(static_cast<uint32_t>(source.size() - size));
        entries.emplace_back(source.begin() + start, source.begin() + start + size);
    }
    return entries;
}

Bytes Deflate(const Bytes& data, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    Bytes out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<uint8_t*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// One workload: streams and the data each must give.
struct Set {
    std::string name;
    std::vector<Bytes> data;
    std::vector<Bytes> streams;
    size_t bytes = 0;
};

Set MakeSet(std::string name, std::vector<Bytes> data, int level) {
    Set set{std::move(name), std::move(data), {}, 0};
    for (const Bytes& d : set.data) {
        set.streams.push_back(Deflate(d, level));
        set.bytes += d.size();
    }
    return set;
}

// Each peer decodes at its best: a reused zlib state, one libdeflate decompressor, and
// output buffers (ours, a reused vector) of the right size made before timing.
class Decoders {
public:
    Decoders() : libdeflate_(libdeflate_alloc_decompressor()) {
        if (libdeflate_ == nullptr || inflateInit2(&zlib_, -15) != Z_OK) std::abort();
    }
    ~Decoders() {
        libdeflate_free_decompressor(libdeflate_);
        inflateEnd(&zlib_);
    }

    bool Ours(const Bytes& stream, uint32_t size, Bytes& out) {
        return Inflate(stream.data(), static_cast<uint32_t>(stream.size()), size, out, error_);
    }
    bool Zlib(const Bytes& stream, uint32_t size, Bytes& out) {
        if (inflateReset(&zlib_) != Z_OK) return false;
        zlib_.next_in = const_cast<uint8_t*>(stream.data());
        zlib_.avail_in = static_cast<uInt>(stream.size());
        zlib_.next_out = out.data();
        zlib_.avail_out = size;
        return inflate(&zlib_, Z_FINISH) == Z_STREAM_END && zlib_.total_out == size;
    }
    bool Libdeflate(const Bytes& stream, uint32_t size, Bytes& out) {
        return libdeflate_deflate_decompress(libdeflate_, stream.data(), stream.size(), out.data(), size,
                                             nullptr) == LIBDEFLATE_SUCCESS;
    }

private:
    libdeflate_decompressor* libdeflate_;
    z_stream zlib_{};
    std::string error_;
};

enum Peer { kOurs, kZlib, kLibdeflate, kPeers };
const char* const kPeerNames[kPeers] = {"Inflate", "zlib", "libdeflate"};

bool DecodeAll(Decoders& decoders, Peer peer, const Set& set, std::vector<Bytes>& outputs) {
    for (size_t i = 0; i < set.streams.size(); ++i) {
        const uint32_t size = static_cast<uint32_t>(set.data[i].size());
        bool ok = false;
        switch (peer) {
            case kOurs: ok = decoders.Ours(set.streams[i], size, outputs[i]); break;
            case kZlib: ok = decoders.Zlib(set.streams[i], size, outputs[i]); break;
            default: ok = decoders.Libdeflate(set.streams[i], size, outputs[i]); break;
        }
        if (!ok) return false;
    }
    return true;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The machine may be shared, so every round runs the three decoders one after another on
// the same streams: a burst of load elsewhere cannot favour one of them.
bool Compare(Decoders& decoders, const Set& set, int rounds) {
    std::vector<std::vector<Bytes>> outputs(kPeers);
    for (int peer = 0; peer < kPeers; ++peer) {
        for (const Bytes& d : set.data) outputs[peer].emplace_back(d.size());
        if (!DecodeAll(decoders, static_cast<Peer>(peer), set, outputs[peer]) || outputs[peer] != set.data) {
            std::fprintf(stderr, "%s: %s does not reproduce the data\n", set.name.c_str(), kPeerNames[peer]);
            return false;
        }
    }
    std::vector<double> times[kPeers];
    for (int round = 0; round < rounds; ++round) {
        for (int peer = 0; peer < kPeers; ++peer) {
            const auto start = std::chrono::steady_clock::now();
            DecodeAll(decoders, static_cast<Peer>(peer), set, outputs[peer]);
            times[peer].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    double best[kPeers], median[kPeers];
    for (int peer = 0; peer < kPeers; ++peer) {
        best[peer] = *std::min_element(times[peer].begin(), times[peer].end());
        median[peer] = Median(times[peer]);
    }
    size_t compressed = 0;
    for (const Bytes& s : set.streams) compressed += s.size();
    std::printf("%-22s %6zu streams %10zu -> %10zu bytes\n", set.name.c_str(), set.streams.size(), compressed,
                set.bytes);
    for (int peer = 0; peer < kPeers; ++peer) {
        std::printf("  %-10s best %8.1f MB/s  median %8.1f MB/s\n", kPeerNames[peer], set.bytes / best[peer] / 1e6,
                    set.bytes / median[peer] / 1e6);
    }
    std::printf("  ours/zlib best %.2fx median %.2fx; ours/libdeflate best %.2fx median %.2fx\n",
                best[kZlib] / best[kOurs], median[kZlib] / median[kOurs], best[kLibdeflate] / best[kOurs],
                median[kLibdeflate] / median[kOurs]);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        if (i == 1 && std::atoi(argv[i]) > 0) {
            rounds = std::atoi(argv[i]);
        } else {
            folders.push_back(argv[i]);
        }
    }
    if (folders.empty()) folders = {"/usr/include", "/usr/bin"};
    std::printf("%d rounds, %zu-bit build, inflate loops: the %s build\n", rounds, sizeof(void*) * 8,
                InflateFast::Best() == InflateFast::Instructions::Bmi2 ? "BMI2" : "generic");

    const Bytes mix = MakeMix();
    std::vector<Bytes> corpus;
    for (const std::string& folder : folders) {
        std::vector<Bytes> files = ReadCorpus(folder);
        std::move(files.begin(), files.end(), std::back_inserter(corpus));
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus files found\n");
        return 1;
    }
    std::vector<const Bytes*> files;
    for (const Bytes& file : corpus) {
        if (file.size() >= 32768) files.push_back(&file);
    }
    if (files.empty()) files.push_back(&mix);

    Decoders decoders;
    const Set sets[] = {
        MakeSet("mix, level 6", {mix}, 6),
        MakeSet("mix, level 9", {mix}, 9),
        MakeSet("real files, level 6", corpus, 6),
        MakeSet("entries of 2-20 KiB", MakeEntries(mix, files, 10000, 2048, 20480, 1), 6),
        MakeSet("entries of 100-400 B", MakeEntries(mix, files, 10000, 100, 400, 2), 6),
    };
    for (const Set& set : sets) {
        if (!Compare(decoders, set, rounds)) return 1;
    }
    return 0;
}
