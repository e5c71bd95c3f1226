// The game's scene light routines as tests and the game's frame call them, at their
// addresses, so the loader's detour on the sort runs where the game's would.
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;

struct SceneLightLedger {
    uint32_t sorts = 0;        // Scene_SortObjects runs
    uint32_t adds = 0;         // lights Scene_AddLight put up
    uint32_t refusedAdds = 0;  // calls that found the array full or no light to read
};

namespace SceneLightCalls {

// A freshly mapped image: the routines bound to it, the ledger emptied.
void SetUp(const GameImage& image);
// Scene_SortObjects on the scene.
void Sort(const GameImage& image);
// Scene_AddLight on the scene with the light's position, colour and radius.
void Add(const GameImage& image, const float position[3], const float colour[3], float radius);
const SceneLightLedger& Seen();

}  // namespace SceneLightCalls

}  // namespace Standin
