// The game's module image: mapped at a fixed base (0x400000 unless a test shifts it) with
// MZ/PE headers, a code section holding the game's routines (two, when a layout splits it)
// and a data section holding its globals, and registered as the host module the loader
// finds. One image per process; Unmap (or destruction) takes back everything Map did, so
// tests may map it again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameAddresses.h"
#include "Routine.h"

namespace Standin {

struct ImageLayout {
    uintptr_t base = kPreferredBase;
    // Every routine the stand-in offers; a test may move, drop or add routines.
    std::vector<Routine> routines;
    // 0: the code is one executable section. Else a page-aligned address inside the code
    // where the headers start a second executable section, as in a build whose code the
    // linker split.
    uint32_t secondCodeSectionStart = 0;

    ImageLayout();
};

class GameImage {
public:
    GameImage() = default;
    ~GameImage();
    GameImage(const GameImage&) = delete;
    GameImage& operator=(const GameImage&) = delete;

    // False, with Error() saying why, when the address range is taken, another image is
    // mapped, or a routine cannot be placed (nothing stays mapped then).
    bool Map(const ImageLayout& layout = ImageLayout());
    void Unmap();

    bool Mapped() const { return base_ != 0; }
    uintptr_t Base() const { return base_; }
    // The real base minus the preferred base, as the loader computes it.
    int32_t Delta() const { return static_cast<int32_t>(base_ - kPreferredBase); }
    // A game address (preferred base) where it is in this image.
    uintptr_t Address(uint32_t preferredAddress) const { return preferredAddress + Delta(); }
    template <typename T>
    T* At(uint32_t preferredAddress) const {
        return reinterpret_cast<T*>(Address(preferredAddress));
    }
    const std::string& Error() const { return error_; }

private:
    void WriteHeaders(const ImageLayout& layout);
    bool Protect();

    uintptr_t base_ = 0;
    std::string error_;
};

}  // namespace Standin
