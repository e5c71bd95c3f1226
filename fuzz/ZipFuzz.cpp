// Fuzz target of the archive reader: the input is written to a file in a memory-backed
// folder and opened as an archive, exactly as the loader opens a mod; when it opens, every
// entry is looked up by its stored name and extracted.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text/Text.h"
#include "modhost/archive/ZipArchive.h"

namespace {

// One file per fuzzing process, rewritten for every input.
const std::string& InputPath() {
    static const std::string path = [] {
        const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(folder) + "/vestrel-zip-fuzz-" + std::to_string(getpid()) + ".zip";
    }();
    static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)removedAtExit;
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size)) return 0;
    static const std::u16string path = Text::WideFromUtf8(InputPath());

    ZipArchive archive;
    std::string error;
    if (!archive.Open(path, error)) {
        if (error.empty()) __builtin_trap();  // every refusal has its reason
        return 0;
    }
    std::vector<uint8_t> bytes;
    for (const ZipEntry& entry : archive.Entries()) {
        const ZipEntry* found = archive.Find(entry.name);
        if (found != &entry) __builtin_trap();  // keys are unique, so a name finds its own entry
        error.clear();
        if (archive.Extract(entry, bytes, error)) {
            if (bytes.size() != entry.size) __builtin_trap();
        } else if (error.empty() || !bytes.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
