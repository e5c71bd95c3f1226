// A mod's mesh description from a stranger's bytes: the first 20 bytes are its frames,
// vertices, indices and triangles and the split of what follows between the vertex and the
// index buffer, the rest the buffers themselves, placed right before an inaccessible page so
// that a read past what the description may claim faults instead of passing unseen.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "graphics/mmd/MeshFrames.h"

namespace {

struct Guarded {
    uint8_t* base = nullptr;
    size_t length = 0;
    uint8_t* end = nullptr;  // the first byte of the inaccessible page

    explicit Guarded(size_t bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t pages = (bytes + page - 1) / page + 1;
        length = (pages + 1) * page;
        void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
        if (block == MAP_FAILED) return;
        base = static_cast<uint8_t*>(block);
        end = base + pages * page;
        mprotect(end, page, PROT_NONE);
    }
    ~Guarded() {
        if (base != nullptr) munmap(base, length);
    }
};

int32_t Word(const uint8_t* data, size_t at) {
    int32_t value;
    std::memcpy(&value, data + at, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 20) return 0;
    const size_t rest = size - 20;
    Guarded memory(rest + 2);
    if (memory.base == nullptr) return 0;
    uint8_t* buffers = memory.end - rest;
    std::memcpy(buffers, data + 20, rest);
    const size_t split = rest == 0 ? 0 : static_cast<uint32_t>(Word(data, 16)) % (rest + 1);
    MeshDesc desc{sizeof(MeshDesc), Word(data, 0), Word(data, 4), Word(data, 8), Word(data, 12),
                  reinterpret_cast<const MeshVertex*>(buffers),
                  reinterpret_cast<const uint16_t*>(buffers + split)};
    MeshFrames out;
    if (ReadMeshDesc(&desc, out)) {
        if (!out.Consistent()) __builtin_trap();
        for (const uint16_t index : out.indexList) {
            if (index >= out.vertices) __builtin_trap();
        }
    }
    return 0;
}
