// What the loader may touch of the game, copied byte for byte, to be compared once the
// loader is gone: the whole module image (code, the game's tables and globals) and the
// Direct3D 8 function tables. The few bytes the game itself writes while it plays are left
// out of the comparison; anything else that differs afterwards is something the loader's
// teardown did not put back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

class GameSnapshot {
public:
    // Copies the image as it is now and the Direct3D tables (laid now when not yet).
    explicit GameSnapshot(const GameImage& image);

    // Each run of bytes that differs from the copy, as "0x00422F00-0x00422F04 (5 bytes, in
    // Package_OpenFile+0x0)" or "IDirect3DDevice8 slot 14"; empty when all is as it was.
    std::vector<std::string> Changes() const;

private:
    struct Region {
        std::string name;    // "image", or the function table's interface
        const uint8_t* live;
        std::vector<uint8_t> copy;
        uint32_t gameAddress;  // the image's first byte at the preferred base; 0 otherwise
    };

    std::vector<Region> regions_;
};

}  // namespace Standin
