// ZipArchive::Extract and ExtractInto against Inflate and InflateInto alone, in one run, on
// one 26 MiB entry cut from the inflate benchmark's mix and deflated by zlib at level 9: what
// reading the entry from its archive and checking its CRC add to the inflate. All four
// outputs are checked against the data before anything is timed.
//
// build/native/bench/extract_bench [rounds]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "modhost/archive/Inflate.h"
#include "modhost/archive/ZipArchive.h"

#include "BenchArchive.h"
#include "BenchData.h"
#include "PeerRounds.h"

namespace {

using BenchData::Bytes;

constexpr size_t kEntrySize = 26u << 20;

// The four ways an entry is read, each into its own output made before timing.
enum Peer { kInflate, kExtract, kInflateInto, kExtractInto, kPeers };
const char* const kPeerNames[kPeers] = {"Inflate", "Extract", "InflateInto", "ExtractInto"};

bool Compare(ZipArchive& archive, const Bytes& stream, const Bytes& data, int rounds) {
    const ZipEntry& entry = archive.Entries().front();
    const uint32_t size = entry.size;
    std::vector<Bytes> outputs(kPeers, Bytes(size));
    std::string error;
    const auto run = [&](int peer) {
        Bytes& out = outputs[peer];
        switch (peer) {
            case kInflate: return Inflate(stream.data(), entry.compressedSize, size, out, error);
            case kExtract: return archive.Extract(entry, out, error);
            case kInflateInto: return InflateInto(stream.data(), entry.compressedSize, out.data(), size, error);
            default: return archive.ExtractInto(entry, out.data(), error);
        }
    };
    for (int peer = 0; peer < kPeers; ++peer) {
        if (!run(peer) || outputs[peer] != data) {
            std::fprintf(stderr, "%s does not reproduce the data: %s\n", kPeerNames[peer], error.c_str());
            return false;
        }
    }
    const std::vector<PeerTime> times = TimeRounds(kPeers, rounds, run);
    std::printf("one entry %u -> %u bytes, %d rounds\n", entry.compressedSize, size, rounds);
    PrintRates(kPeerNames, size, times);
    PrintTimeRatio("Extract", "Inflate", times[kExtract], times[kInflate]);
    PrintTimeRatio("ExtractInto", "InflateInto", times[kExtractInto], times[kInflateInto]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 15;
    const Bytes mix = BenchData::MakeMix();
    const Bytes data(mix.begin(), mix.begin() + kEntrySize);

    const std::string folder = BenchArchive::TemporaryFolder("vestrel-extract-bench");
    const std::string path = folder + "/entry.oxel";
    BenchArchive::WriteArchive(path, {{"entry.bin", std::string(data.begin(), data.end())}});
    ZipArchive archive;
    std::string error;
    uint64_t offset = 0;
    bool ok = archive.Open(BenchArchive::WindowsForm(path), error) && archive.Entries().size() == 1 &&
              archive.Locate(archive.Entries().front(), offset, error);
    if (!ok) std::fprintf(stderr, "the archive does not open: %s\n", error.c_str());
    if (ok) {
        // The entry's stream as the archive holds it, for the inflate alone.
        std::ifstream file(path, std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const Bytes stream(bytes.begin() + offset, bytes.begin() + offset + archive.Entries().front().compressedSize);
        ok = Compare(archive, stream, data, rounds);
    }
    archive.Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok ? 0 : 1;
}
