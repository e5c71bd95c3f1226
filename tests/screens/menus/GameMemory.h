// Memory for records a game element points at. The game keeps its pointers in 32-bit words,
// so on a 64-bit build (the sanitizer runs) the records must lie below 4 GB.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

class GameMemory {
public:
    explicit GameMemory(size_t size) : size_(size) {
        int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_32BIT) && UINTPTR_MAX > 0xFFFFFFFFu
        flags |= MAP_32BIT;
#endif
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
        data_ = block == MAP_FAILED ? nullptr : static_cast<uint8_t*>(block);
    }
    ~GameMemory() {
        if (data_ != nullptr) munmap(data_, size_);
    }
    GameMemory(const GameMemory&) = delete;
    GameMemory& operator=(const GameMemory&) = delete;

    uint8_t* data() const { return data_; }
    uint8_t& operator[](size_t i) const { return data_[i]; }
    // The pointer as the game stores it.
    uint32_t Word() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data_)); }

private:
    size_t size_;
    uint8_t* data_;
};
