// Inflate against zlib and libdeflate on the same raw DEFLATE streams, in one run: a 32 MiB
// mix of text, binary records and incompressible bytes (zlib levels 6 and 9), a corpus of
// real files (each its own stream, as in an archive), 10,000 entries of 2-20 KiB and of
// 100-400 B, and incompressible data (stored blocks), 32 MiB whole and in 2,000 entries of
// 2-20 KiB. All three outputs are checked against the data before anything is timed.
//
// Natively: build/native/bench/inflate_bench [rounds] [corpus folder...]
// As the 32-bit product's code runs (indicative only, emulated): the test build makes
// build/test/bench/inflate_bench_i386 when the i386 zlib and libdeflate are installed
// (scripts/install-tools.sh); run it with qemu-i386-static and the same arguments.
// The corpus defaults to /usr/include and /usr/bin, 16 MiB of each.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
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

#include "BenchData.h"
#include "PeerRounds.h"

namespace {

using BenchData::Bytes;
using BenchData::kMixSize;
using BenchData::MakeMix;
using BenchData::MakeNoise;

constexpr size_t kCorpusPerFolder = 16u << 20;
constexpr size_t kLargestCorpusFile = 4u << 20;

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

// Every peer's output is checked against the data before anything is timed.
bool Compare(Decoders& decoders, const Set& set, int rounds) {
    std::vector<std::vector<Bytes>> outputs(kPeers);
    for (int peer = 0; peer < kPeers; ++peer) {
        for (const Bytes& d : set.data) outputs[peer].emplace_back(d.size());
        if (!DecodeAll(decoders, static_cast<Peer>(peer), set, outputs[peer]) || outputs[peer] != set.data) {
            std::fprintf(stderr, "%s: %s does not reproduce the data\n", set.name.c_str(), kPeerNames[peer]);
            return false;
        }
    }
    const std::vector<PeerTime> times = TimeRounds(kPeers, rounds, [&](int peer) {
        DecodeAll(decoders, static_cast<Peer>(peer), set, outputs[peer]);
    });
    size_t compressed = 0;
    for (const Bytes& s : set.streams) compressed += s.size();
    std::printf("%-22s %6zu streams %10zu -> %10zu bytes\n", set.name.c_str(), set.streams.size(), compressed,
                set.bytes);
    PrintRates(kPeerNames, set.bytes, times);
    PrintSpeedRatio("ours", "zlib", times[kOurs], times[kZlib]);
    PrintSpeedRatio("ours", "libdeflate", times[kOurs], times[kLibdeflate]);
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

    const Bytes noise = MakeNoise(kMixSize, 3);
    Decoders decoders;
    const Set sets[] = {
        MakeSet("mix, level 6", {mix}, 6),
        MakeSet("mix, level 9", {mix}, 9),
        MakeSet("real files, level 6", corpus, 6),
        MakeSet("entries of 2-20 KiB", MakeEntries(mix, files, 10000, 2048, 20480, 1), 6),
        MakeSet("entries of 100-400 B", MakeEntries(mix, files, 10000, 100, 400, 2), 6),
        MakeSet("incompressible", {noise}, 6),
        MakeSet("incompressible entries", MakeEntries(noise, {&noise}, 2000, 2048, 20480, 4), 6),
    };
    for (const Set& set : sets) {
        if (!Compare(decoders, set, rounds)) return 1;
    }
    return 0;
}
